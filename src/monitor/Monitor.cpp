#include "monitor/Monitor.h"

#include <algorithm>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "debugger/Disassembler.h"
#include "monitor/Dispatch.h"
#include "monitor/EditorCommands.h"
#include "monitor/HistoryCommands.h"
#include "monitor/StatusPanes.h"
#include "monitor/SymbolCommands.h"
#include "platform/Files.h"

namespace zam::monitor {

using platform::CursorShape;
namespace pane = screen::pane;

namespace {
constexpr std::string_view kTitle = "8 0 8 5 - S i m u l a t o r";
constexpr std::string_view kVersionLine = "Version 1.60e - M\x84rz '91";
constexpr std::string_view kHintLine = "  <Q> = Ende           <F1> = Hilfe";
}  // namespace

Monitor::Monitor(platform::Console& console, std::vector<std::string> arguments, platform::Heap heap)
    : console_(console),
      arguments_(std::move(arguments)),
      heap_(heap),
      panes_(console.screen()),
      popups_(console.screen()),
      criticalErrors_(console, popups_),
      keys_(console),
      help_(keys_, console.screen(), popups_),
      editor_(keys_, console.screen()),
      shell_(editor_, keys_, console.screen(), help_, assembler_, machine_.memory, state_.helpTopic,
             state_.protectedText) {
  helpRequest_ = [this](const std::string& commandWord) {
    helpWord_ = commandWord;
    keys_.RunFunctionKeyHook(1);
    helpWord_.clear();
  };
  InstallKeyHooks();
  wordJoiner_ = [this](std::string_view rest) { return JoinedAddressLength(*this, rest); };
  // F9 in the editor hands over the names of the program it assembled, as ASM does.
  shell_.SetAssemblyHook([this](std::string_view source, const assembler::AssemblyResult& result,
                                common::MessageSink& sink) { TakeAssembledNames(*this, source, result, sink); });
}

common::ParsedNumber Monitor::NumberArgument(int n) { return ReadAddress(*this, words_.argument(n)); }

// F1 shows help for the command word it was pressed on, or for the current context.
void Monitor::InstallKeyHooks() {
  keys_.InitKeyHooks();
  keys_.SetFunctionKeyHook(
      1, [this] { ShowHelpTopic(helpWord_.empty() ? state_.helpTopic : help::HelpTitleFor(helpWord_)); });
}

void Monitor::ShowHelpTopic(const std::string& topic) { help_.ShowHelp(topic); }

bool Monitor::HasSwitch(char letter) const {
  const char wanted = common::ToUpperAscii(letter);
  for (const std::string& argument : arguments_) {
    const std::string upper = common::ToUpperAscii(argument);
    if (upper.empty() || upper[0] != state_.switchChar) continue;
    const std::size_t at = upper.find(wanted);
    if (at == std::string::npos) continue;
    if (at + 1 < upper.size() && upper[at + 1] == '-') continue;
    return true;
  }
  return false;
}

void Monitor::ShowMessage(bool beep, std::string_view text) {
  if (beep) Beep();
  platform::Screen& screen = console_.screen();
  screen.SetTextColour(state_.colours.error);
  screen.Write(text.substr(0, common::kMaxLineLength));
  screen.SetTextColour(state_.colours.label);
  screen.WriteLine();
}

void Monitor::WriteLine(std::string_view text) { console_.screen().WriteLine(text); }

void Monitor::SelectCommandPane() { panes_.SelectPane(pane::kCommand); }

void Monitor::ReportMemoryShortage() {
  // The report names the heap as a segmented heap would; here the segment and offset are the high
  // and low halves of the low 32 bits of the program break.
  const std::uintptr_t brk = platform::ProgramBreak();
  const std::string pointer =
      common::HexWord(static_cast<unsigned>(brk >> 16)) + ":" + common::HexWord(static_cast<unsigned>(brk));
  const std::vector<std::string> lines = {
      "MaxAvail: " + std::to_string(heap_.MaxAvail()),
      "MemAvail: " + std::to_string(heap_.MemAvail()),
      "FreePtr: " + pointer,
      "HeapPtr: " + pointer,
      "Zu wenig Speicher im System!",
      "Programm wird abgebrochen",
      "",
  };
  for (const auto& line : lines) {
    console_.screen().WriteLine(line);
    exitReport_ += line + "\n";
  }
}

bool Monitor::StartUp() {
  platform::Screen& screen = console_.screen();
  // Subsystems: the screen, popups, helpers, the key reader with its function-key routines and
  // the history are ready from construction; the machine needs its memory block.
  if (!cpu::InitMachine(machine_, arguments_, heap_.MaxAvail())) {
    ReportMemoryShortage();
    return false;
  }
  // A heap smaller than the host's (a test's or a user's --heap-limit) also bounds the assembler's
  // tables: what the machine's memory leaves of it.
  if (heap_.limit != platform::Heap{}.limit)
    assembler_.SetRecordLimit(heap_.limit - std::min(heap_.limit, machine_.memory.Size()));
  // Clear the whole screen.
  screen.OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  screen.ClearWindow();
  // Defaults: number mode, colours and their attributes, paths, pane addresses.
  static_cast<Settings&>(state_) = Settings{};
  state_.attributes = DefaultAttributes(state_.colours);
  help_.SetHelpColours(state_.attributes.help);
  // The program's own directory.
  state_.homeDirectory = platform::ExecutableDirectory();
  // The configuration file in the current directory.
  const ConfigRead config = ReadConfig("CONFIG.ZAM", state_);
  help_.SetHelpColours(state_.attributes.help);
  assembler_.SetSyntax(state_.extendedSyntax ? assembler::Syntax::Extended : assembler::Syntax::Standard);
  assembler_.SetHexadecimalNumbers(state_.hexadecimalNumbers);
  assembler_.SetCodeListing(state_.codeListing);
  // With ZEICHENSATZ:UTF8 the host spells file names in UTF-8, and sources and listings are UTF-8.
  platform::SetFileNameEncoding(state_.textEncoding);
  assembler_.SetTextEncoding(state_.textEncoding);
  editor_.SetTextEncoding(state_.textEncoding);
  if (state_.programCounter) {
    machine_.registers.SetPC(*state_.programCounter);
    state_.listAddress = *state_.programCounter;
  } else {
    state_.listAddress = 0x1800;
  }
  // Documentation path and the start switch /H.
  state_.documentationPath = help::LocateProgramFile(state_.homeDirectory, "ZAM.DOC");
  if (HasSwitch('H')) {
    state_.protectedText = true;
    EditDocumentation(*this);
  }
  // No watchpoints, no quit request.
  watchpoints_.Clear();
  state_.debug.switches.watchpointsActive = false;
  state_.quitRequested = false;
  DrawMonitorScreen();
  // A configuration that could not be read to its end was not applied: the defaults are in force.
  if (config.status == ConfigRead::Status::ReadFailed) {
    ShowMessage(true, "Fehler beim Lesen der Datei:");
    ShowMessage(false, "CONFIG.ZAM (Voreinstellungen gelten)");
  }
  ReportEmergencyCopies(*this);
  return true;
}

void Monitor::DrawMonitorScreen() {
  platform::Screen& screen = console_.screen();
  const ColourScheme& colours = state_.colours;
  // Frame and title area.
  panes_.DrawFrame(colours.Attribute(colours.label));
  screen.OpenWindow(2, 2, 79, 3);
  screen.SetTextBackground(colours.background);
  screen.SetTextColour(colours.label);
  screen.ClearWindow();
  screen.GotoXY(2, 1);
  screen.Write(kTitle);
  screen.GotoXY(77 - static_cast<int>(kVersionLine.size()) + 1, 2);
  screen.Write(kVersionLine);
  // The retrace wait has no meaning on this display and stays off.
  state_.retraceWait = false;
  // Panes and register labels.
  panes_.DefineMonitorPanes(colours.background);
  panes_.SelectPane(pane::kRegisters);
  ShowRegisterLabels(*this);
  // Debugger state and the RET bytes at the restart and interrupt entries.
  cpu::PrepareMachine(machine_);
  state_.debug = debugger::DebugState{};
  // Help file and topic.
  state_.helpFilePath = help::LocateProgramFile(state_.homeDirectory, "ZAM.HLP");
  help_.SetHelpFile(state_.helpFilePath);
  state_.helpTopic = "Hilfe";
  // The instruction at PC in the trace pane.
  panes_.SelectPane(pane::kTrace);
  screen.SetTextColour(colours.label);
  screen.WriteLine(
      debugger::DisassembleInstruction(machine_.memory, machine_.registers.PC(), debugger::AddressField::Shown).text);
  // All status panes.
  ShowPortLabels(*this);
  ShowPorts(*this);
  ShowRegisters(*this);
  ShowMemoryLabels(*this);
  ShowMemory(*this);
  ShowStackLabels(*this);
  ShowStack(*this);
  // The hint line in the command pane.
  SelectCommandPane();
  screen.SetTextColour(colours.data);
  screen.WriteLine(kHintLine);
  screen.WriteLine();
  screen.SetTextColour(colours.label);
}

int Monitor::Run() {
  if (!StartUp()) return 8;
  try {
    CommandLoop();
  } catch (const assembler::SymbolShortage&) {
    ReportSymbolShortage();
    return 8;
  }
  ProgramEnd();
  return 0;
}

void Monitor::ReportSymbolShortage() {
  // The assembler found no memory for a table record: nothing can go on. The program ends with the
  // exit code of the other memory shortage, not with the 0 of a normal end.
  platform::Screen& screen = console_.screen();
  screen.OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  screen.ClearWindow();
  const std::string_view message = "Fehler in ZAM: nicht gen\x81gend Speicherplatz";
  screen.WriteLine();
  screen.WriteLine(message);
  screen.WriteLine();
  screen.WriteLine();
  exitReport_ = "\n" + std::string(message) + "\n\n\n";
  SetCursorShape(CursorShape::Normal);
  console_.Present();
}

void Monitor::CommandLoop() {
  platform::Screen& screen = console_.screen();
  while (!state_.quitRequested) {
    SelectCommandPane();
    screen.SetTextColour(state_.colours.label);
    screen.Write(">");
    SetCursorShape(CursorShape::Normal);
    const std::string line = ReadInputLine(console_, &history_, helpRequest_);
    SetCursorShape(CursorShape::Hidden);
    ExecuteCommandLine(line);
  }
}

void Monitor::ExecuteCommandLine(const std::string& line) {
  rawLine_ = line;
  words_ = SplitCommandLine(line, state_.textEncoding, wordJoiner_);
  if (words_.word[0].empty() && state_.debug.switches.stepOnEmptyLine) words_.word[0] = "T";
  if (words_.word[0].empty()) return;
  Dispatch();
}

void Monitor::Dispatch() {
  const CommandRow& row = FindCommandRow(words_);
  if (!row.topic.empty()) state_.helpTopic = row.topic;
  if (row.cursorShown) SetCursorShape(CursorShape::Normal);
  // A command that changes the machine outside the recorded steps ends the history (Z could not
  // take a step back across the change exactly).
  const bool guarded = !stepHistory_.Empty() && !KeepsHistory(row);
  const std::uint64_t before = guarded ? history::Fingerprint(machine_) : 0;
  if (row.action != nullptr) row.action(*this);
  if (guarded && history::Fingerprint(machine_) != before) stepHistory_.Clear();
  if (row.cursorShown) SetCursorShape(CursorShape::Hidden);
  if (row.after == TopicAfter::Reset) state_.helpTopic = "Hilfe";
}

void Monitor::ProgramEnd() {
  platform::Screen& screen = console_.screen();
  screen.OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  screen.SetTextColour(15);
  screen.SetTextBackground(0);
  screen.ClearWindow();
  SetCursorShape(CursorShape::Normal);
  console_.Present();
}

}  // namespace zam::monitor
