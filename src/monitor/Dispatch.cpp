/*
 * Picks the routine for a typed command line and holds the small commands that need little more
 * than the monitor's own state. FindCommandRow walks kCommands from the top and returns the first
 * row that Matches accepts, so the order of the rows is part of the logic: a narrow rule has to
 * stand above a wider one for the same letter. The final row accepts every word, so a lookup
 * cannot fail. The commands take their arguments from the monitor's current words and leave their
 * results in its state. Some of them rely on the row that selected them for the shape of the
 * command word.
 */
#include "monitor/Dispatch.h"

#include "monitor/AssemblerCommands.h"
#include "monitor/Commands.h"
#include "monitor/DebugCommands.h"
#include "monitor/EditorCommands.h"
#include "monitor/ExternalPrograms.h"
#include "monitor/HistoryCommands.h"
#include "monitor/Monitor.h"
#include "monitor/ProgramFileCommands.h"
#include "monitor/RunCommands.h"
#include "monitor/SymbolCommands.h"

namespace zam::monitor {

namespace {

using enum Rule;
constexpr TopicAfter kReset = TopicAfter::Reset;
// Equal to the default of CommandRow::after, so a row that leaves the column out behaves like one
// that names kKeep.
constexpr TopicAfter kKeep = TopicAfter::Keep;

// clang-format off
constexpr CommandRow kCommands[] = {
  // first  rule              text         action                                 topic     after   cursor
  {"!",     Any,              "",          SystemCommand},
  {"567",   Any,              "",          InterruptKeyCommand},
  {"?H",    Any,              "",          HelpCommand},
  {"A",     WordIs,           "A",         LineAssemblerCommand,                  "A",      kReset},
  {"A",     WordWithArgument, "ASM",       AssembleFileCommand,                   "ASM",    kKeep},
  {"A",     Any,              "",          nullptr},
  {"B",     SecondIs,         "C",         ClearBreakpoints},
  {"B",     SecondIs,         "P",         BreakpointCommand},
  {"B",     Any,              "",          UnknownCommand},
  {"C",     SecondThirdAre,   "LS",        ClearCommandPane},
  {"C",     WordIs,           "C",         ClearHaltState},
  {"C",     Any,              "",          nullptr},
  {"D",     WordIs,           "DIS",       TraceListingSwitch},
  {"D",     SecondIs,         "I",         DisplayPortsCommand},
  {"D",     SecondIs,         "C",         DisplayMemoryCommand},
  {"D",     Any,              "",          UnknownCommand},
  {"E",     WordIs,           "E",         EnterMemory,                           "E",      kReset, true},
  {"E",     SecondIs,         "D",         EditorCommand,                         "Editor", kReset, true},
  {"E",     Any,              "",          nullptr,                               "",       kReset, true},
  {"F",     Any,              "",          FillMemory},
  {"G",     Any,              "",          RunProgram},
  {"I",     Any,              "",          InputPort},
  {"K",     WordIs,           "KOMPATVAL", ToggleNumberMode},
  {"K",     Any,              "",          nullptr},
  {"L",     Argument2Is,      "/H",        LoadHexCommand},
  {"L",     Any,              "",          LoadBinaryCommand},
  {"M",     WordIs,           "MEM",       FreeMemory},
  {"M",     Any,              "",          MoveMemory},
  {"O",     Any,              "",          OutputPort},
  {"P",     SecondIs,         "1",         DisplayPortCommand},
  {"P",     SecondIs,         "2",         DisplayPortCommand},
  {"P",     WordWithArgument, "P",         PrintMemoryCommand},
  {"P",     WordIs,           "P",         MissingPrintRange},
  {"P",     Any,              "",          nullptr},
  {"Q",     Any,              "",          QuitCommand,                           "Q",      kReset, true},
  {"R",     WordIs,           "RESET",     ResetCommand},
  {"R",     WordIs,           "REG",       RegisterUpdateSwitch},
  {"R",     WordIs,           "RAND",      RandomMemory},
  {"R",     WordIs,           "R",         SetRegister},
  {"R",     Any,              "",          UnknownCommand},
  {"S",     WordIs,           "SIMTAKT",   PaceCommand},
  {"S",     WordIs,           "SYM",       SymbolCommand},
  {"T",     SecondIs,         "A",         ExternalAssemblerCommand},
  {"T",     WordNoArgument,   "T",         SingleStep},
  {"T",     Any,              "",          TraceCommand},
  {"U",     SecondIs,         "P",         LiveUpdateSwitch},
  {"U",     Any,              "",          ListCommand},
  {"V",     WordIs,           "VER",       VersionCommand},
  {"V",     WordIs,           "VERLAUF",   HistorySwitch},
  {"V",     Any,              "",          UnknownCommand},
  {"W",     SecondIs,         "P",         DeclareWatchpoint},
  {"W",     SecondIs,         "C",         ClearWatchpoint},
  {"W",     SecondIs,         "?",         ListWatchpoints},
  {"W",     WordIs,           "W",         WriteBinaryCommand},
  {"W",     Any,              "",          UnknownCommand},
  {"Z",     WordIs,           "Z",         StepBackCommand},
  {"",      Any,              "",          UnknownCommand},
};
// clang-format on

bool Matches(const CommandRow& row, const CommandWords& words) {
  const std::string_view word = words.command();
  // The text in `first` is a set of characters: "567" takes a word that begins with 5, 6 or 7. An
  // empty word passes only a row whose `first` is empty, which is the last row.
  if (!row.first.empty() && (word.empty() || row.first.find(word[0]) == std::string_view::npos)) return false;
  switch (row.rule) {
    case Any: return true;
    case WordIs: return word == row.text;
    case WordWithArgument: return word == row.text && !words.argument(1).empty();
    case WordNoArgument: return word == row.text && words.argument(1).empty();
    case SecondIs:
    // The word must be longer than the text, because its first character is not part of the
    // comparison. With the text "LS", CLS and CLSX match, while CL, two characters long, does not.
    // Whatever follows the compared characters is ignored.
    case SecondThirdAre: return word.size() > row.text.size() && word.substr(1, row.text.size()) == row.text;
    case Argument2Is: return words.argument(2) == row.text;
  }
  // Reached only with a value outside Rule, since each case above returns.
  return false;
}

// ON and OFF in argument 1 set and clear a switch and say so; any other argument does nothing.
void Switch(Monitor& monitor, bool& flag, std::string_view onText, std::string_view offText) {
  const std::string& argument = monitor.words().argument(1);
  if (argument == "ON") {
    // The flag refers into the monitor's state, so the setting outlasts the command.
    flag = true;
    monitor.WriteLine(onText);
  } else if (argument == "OFF") {
    flag = false;
    monitor.WriteLine(offText);
  }
}

}  // namespace

// The span views a constant array and stays valid for the whole run. It includes rows with a null
// action, so a caller must test the action before calling it.
std::span<const CommandRow> CommandTable() { return kCommands; }

const CommandRow& FindCommandRow(const CommandWords& words) {
  // T alone stops at the WordNoArgument row and steps once, while T with an argument passes it and
  // reaches TraceCommand. SIM matches neither S row and runs on to the last row, because S has no
  // Any row of its own.
  for (const CommandRow& row : kCommands)
    if (Matches(row, words)) return row;
  // The last row already matches inside the loop, so this return only gives the function an end.
  // It names the same row, which must therefore stay last.
  return kCommands[std::size(kCommands) - 1];
}

void HelpCommand(Monitor& monitor) {
  monitor.ShowHelpTopic("Hilfe");
  monitor.screen().SetTextBackground(monitor.state().colours.background);
}

// The row "567" guarantees a first character from 5 to 7, so '6' - '0' gives 6. Later characters
// of the word are not looked at.
void InterruptKeyCommand(Monitor& monitor) { InterruptCommand(monitor, monitor.words().command()[0] - '0'); }

void ClearCommandPane(Monitor& monitor) {
  // The pane is selected first because ClearWindow acts on the current window.
  monitor.SelectCommandPane();
  monitor.screen().ClearWindow();
}

void ClearHaltState(Monitor& monitor) {
  monitor.machine().control.halted = 0;
  // \x94 is ö in code page 437. The escape ends before the s, which is no hex digit, so the
  // literal needs no split.
  monitor.WriteLine("Halt-Zustand gel\x94scht");
}

// The DIS row must stay above the row for DI: that one compares only the second character and
// would take DIS as well.
void TraceListingSwitch(Monitor& monitor) {
  Switch(monitor, monitor.state().debug.switches.traceListing, "Disassembler ein", "Disassembler aus");
}

void EditorCommand(Monitor& monitor) {
  const std::string& name = monitor.words().argument(1);
  // Set before the editor runs. EditedTextUnsaved reports nothing for a protected text, so Q does
  // not warn about it. Without a name the flag stays, since the editor may go on with the text it
  // already holds.
  if (name == "ZAM.HLP" || name == "ZAM.DOC")
    monitor.state().protectedText = true;
  else if (!name.empty())
    monitor.state().protectedText = false;
  EditFileCommand(monitor);
}

void ToggleNumberMode(Monitor& monitor) {
  bool& hexOnly = monitor.state().hexOnlyMode;
  hexOnly = !hexOnly;
  monitor.WriteLine(hexOnly ? "Hex-Format" : "Alle Formate");
}

// Only the two P rows with '1' or '2' in second place lead here, so the index is within the word
// and P2 gives port 2.
void DisplayPortCommand(Monitor& monitor) { SetDisplayPort(monitor, monitor.words().command()[1] - '0'); }

// Reached by P alone, because the row above it takes P with an argument.
void MissingPrintRange(Monitor& monitor) {
  monitor.SelectCommandPane();
  monitor.ShowMessage(true, "Bereich und Dateiname fehlen");
}

// The answer to the quit question: a plain line read with echo, as the console reads one, where F1
// shows the help on quitting (the topic "Q") and the question then goes on.
std::string ReadQuitAnswer(Monitor& monitor) {
  constexpr std::size_t kMaxLength = 255;
  std::string answer;
  for (;;) {
    const platform::KeyCode code = monitor.console().ReadKeyCode();
    // Handled before the byte tests, so that function and arrow keys never enter the answer.
    if (code.IsExtended()) {
      if (code.scanCode == platform::scan::kF1) monitor.ShowHelpTopic(monitor.state().helpTopic);
      continue;
    }
    if (code.byte == 13) break;
    if (code.byte == 8) {
      if (!answer.empty()) {
        answer.pop_back();
        // Steps back, overwrites the character with a blank and steps back again. The test for an
        // empty answer keeps this from eating into the question.
        monitor.screen().Write("\b \b");
      }
      continue;
    }
    // Enter and Backspace lie below 32 too, so they have to be handled above. Other control codes,
    // Escape included, are dropped without echo, as are characters beyond the limit.
    if (code.byte < 32 || answer.size() >= kMaxLength) continue;
    answer.push_back(static_cast<char>(code.byte));
    monitor.screen().WriteChar(code.byte);
  }
  // Enter was not echoed, so the line is ended here.
  monitor.screen().WriteLine();
  return answer;
}

// Only requests the end by setting quitRequested; the routine itself returns normally either way.
void QuitCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  // A text in the editor that its file does not hold is lost with the program: said first, and
  // offered for saving (S).
  const bool unsaved = EditedTextUnsaved(monitor);
  if (unsaved) monitor.screen().WriteLine("Text im Editor nicht gespeichert!");
  monitor.screen().Write(unsaved ? "ZAM beenden ? (J/N, S=Speichern) " : "ZAM beenden ? (J/N) ");
  const std::string answer = ReadQuitAnswer(monitor);
  // Enter alone yields '\0', which matches no letter and so counts as no.
  const char first = answer.empty() ? '\0' : answer[0];
  // The order of the tests matters: SaveEditedText runs only after S was answered to the question
  // that offers it, and a failed save leaves the program running. J quits without saving.
  if (first == 'J' || first == 'j' || (unsaved && (first == 'S' || first == 's') && SaveEditedText(monitor)))
    monitor.state().quitRequested = true;
}

void RegisterUpdateSwitch(Monitor& monitor) {
  Switch(monitor, monitor.state().debug.switches.liveUpdate, "Register-Update EIN", "Register-Update AUS");
}

// UP and REG set the same liveUpdate flag, so the later of the two commands decides.
void LiveUpdateSwitch(Monitor& monitor) {
  Switch(monitor, monitor.state().debug.switches.liveUpdate, "Register-Update ein", "Register-Update aus");
}

void VersionCommand(Monitor& monitor) { monitor.WriteLine(std::string("ZAM - Version ") + std::string(kVersion)); }

void UnknownCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  monitor.ShowMessage(true, "Befehl nicht bekannt");
}

}  // namespace zam::monitor
