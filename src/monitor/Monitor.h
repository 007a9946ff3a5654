// The monitor: the program's main line. It owns every subsystem's state for one run of the
// program, brings them up in a fixed order, draws the monitor screen and runs the command loop
// until the quit prompt is answered with J.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/Assembler.h"
#include "common/MessageSink.h"
#include "common/Numbers.h"
#include "cpu/Machine.h"
#include "debugger/DebugState.h"
#include "debugger/Watchpoints.h"
#include "editor/Editor.h"
#include "editor/EditorShell.h"
#include "help/HelpViewer.h"
#include "history/History.h"
#include "keys/KeyReader.h"
#include "monitor/Config.h"
#include "monitor/InputLine.h"
#include "platform/Console.h"
#include "platform/Environment.h"
#include "screen/CriticalError.h"
#include "screen/Panes.h"
#include "screen/Popups.h"
#include "symbols/ProgramSymbols.h"

namespace zam::monitor {

inline constexpr std::string_view kVersion = "1.60e";

struct MonitorState : Settings {
  bool quitRequested = false;
  std::string helpTopic = "Hilfe";
  std::string helpFilePath;
  std::string documentationPath;
  std::string homeDirectory;
  bool protectedText = false;
  char switchChar = platform::kSwitchChar;
  std::uint16_t listAddress = 0x1800;
  debugger::DebugState debug;
  bool recordRuns = false;  // VERLAUF ON: G records its steps for stepping back too
};

class Monitor : public common::MessageSink {
 public:
  Monitor(platform::Console& console, std::vector<std::string> arguments, platform::Heap heap = {});

  // Runs the whole program: start-up, command loop, end. Returns the exit code.
  int Run();
  // The report written when the program had to end during start-up (empty otherwise); the entry
  // point repeats it on the normal terminal after the screen has been given back.
  const std::string& exitReport() const { return exitReport_; }

  // Writes text at the cursor of the current pane in the error colour, then ends the line in the
  // label colour. With beep set, sounds the beep first.
  void ShowMessage(bool beep, std::string_view text) override;
  // An ordinary output line in the label colour.
  void WriteLine(std::string_view text) override;
  void WriteLine() { WriteLine({}); }
  void SelectCommandPane();
  void Beep() { console_.Beep(); }
  void SetCursorShape(platform::CursorShape shape) { console_.screen().SetCursorShape(shape); }
  // True when some argument starts with the switch character and holds the letter, not followed
  // by '-'.
  bool HasSwitch(char letter) const;

  platform::Console& console() { return console_; }
  // The one key reader of the run, with the function-key routines.
  keys::KeyReader& keys() { return keys_; }
  help::HelpViewer& helpViewer() { return help_; }
  // The editor with the text it holds for the whole run.
  editor::Editor& editor() { return editor_; }
  // The editor's files, saving and function keys around it.
  editor::EditorShell& editorShell() { return shell_; }
  platform::Screen& screen() { return console_.screen(); }
  screen::Panes& panes() { return panes_; }
  const screen::Panes& panes() const { return panes_; }
  screen::PopupStack& popups() { return popups_; }
  cpu::Machine& machine() { return machine_; }
  const cpu::Machine& machine() const { return machine_; }
  assembler::Assembler& assembler() { return assembler_; }
  MonitorState& state() { return state_; }
  const MonitorState& state() const { return state_; }
  CommandHistory& history() { return history_; }
  debugger::WatchpointList& watchpoints() { return watchpoints_; }
  const CommandWords& words() const { return words_; }
  // Argument n (1..3) of the current command read as a number, in the number mode in force, or as
  // names of the loaded program (SymbolCommands.h; a name it does not have is reported).
  common::ParsedNumber NumberArgument(int n);
  // The names of the program in memory.
  symbols::ProgramSymbols& programSymbols() { return programSymbols_; }
  const symbols::ProgramSymbols& programSymbols() const { return programSymbols_; }
  // What single steps, interrupt commands and recorded runs did, for stepping back (Z).
  history::History& stepHistory() { return stepHistory_; }
  // Where the word splitter keeps an address in names ("START+3") as one word.
  const WordJoiner& wordJoiner() const { return wordJoiner_; }
  const std::string& rawLine() const { return rawLine_; }
  platform::Heap& heap() { return heap_; }
  // The next byte of RAND's sequence: the generator is never seeded from the clock, so every run of
  // the program fills memory with the same sequence.
  std::uint8_t NextRandomByte() { return static_cast<std::uint8_t>(random_() >> 24); }
  // The F1 handler of the line editor: it runs the routine of F1 for the word typed.
  const HelpRequest& helpRequest() const { return helpRequest_; }

  // Opens the help viewer on a topic.
  void ShowHelpTopic(const std::string& topic);

  // Runs one command line as if typed at the prompt (used by the loop and by tests).
  void ExecuteCommandLine(const std::string& line);

 private:
  bool StartUp();
  void DrawMonitorScreen();
  void CommandLoop();
  void Dispatch();
  void ProgramEnd();
  void ReportMemoryShortage();
  void ReportSymbolShortage();
  void InstallKeyHooks();

  platform::Console& console_;
  std::vector<std::string> arguments_;
  platform::Heap heap_;
  screen::Panes panes_;
  screen::PopupStack popups_;
  screen::CriticalErrorHandler criticalErrors_;  // installed for the whole run
  cpu::Machine machine_;
  keys::KeyReader keys_;
  help::HelpViewer help_;
  editor::Editor editor_;
  assembler::Assembler assembler_;
  MonitorState state_;
  CommandHistory history_;
  debugger::WatchpointList watchpoints_;
  symbols::ProgramSymbols programSymbols_;
  history::History stepHistory_;
  WordJoiner wordJoiner_;
  editor::EditorShell shell_;  // after the editor, the assembler, the machine and the state it is handed
  CommandWords words_;
  std::string rawLine_;
  HelpRequest helpRequest_;
  std::string helpWord_;  // the command word F1 was pressed on, for the F1 routine
  std::string exitReport_;
  std::mt19937 random_;
};

}  // namespace zam::monitor
