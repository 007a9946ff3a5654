#include "monitor/RunCommands.h"

#include <string>

#include "common/Format.h"
#include "common/Numbers.h"
#include "debugger/Disassembler.h"
#include "debugger/RunControl.h"
#include "monitor/Commands.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "monitor/SymbolCommands.h"
#include "platform/Console.h"

namespace zam::monitor {

namespace pane = screen::pane;
using debugger::StopReason;
using debugger::TraceStop;

namespace {

void RedrawMachinePanes(Monitor& monitor) {
  ShowRegisters(monitor);
  ShowStack(monitor);
  ShowMemory(monitor);
  ShowPorts(monitor);
}

void ReportHalt(Monitor& monitor) {
  monitor.SelectCommandPane();
  monitor.Beep();
  monitor.WriteLine("Prozessor im Halt-Zustand");
}

// The monitor screen as single steps and runs show themselves on it.
class MonitorRunDisplay final : public debugger::RunDisplay {
 public:
  explicit MonitorRunDisplay(Monitor& monitor) : monitor_(monitor) {}

  void ShowStep() override {
    ShowInstructionAtPc(monitor_);
    ShowRegisters(monitor_);
    ShowPorts(monitor_);
    ShowMemory(monitor_);
    ShowStack(monitor_);
  }
  void ShowRunningPc(std::uint16_t pc) override {
    monitor_.SelectCommandPane();
    platform::Screen& screen = monitor_.screen();
    screen.GotoXY(35, 8);
    screen.Write(common::HexWord(pc));
  }
  void ListInstruction(std::uint16_t pc) override {
    monitor_.panes().SelectPane(pane::kTrace);
    if (monitor_.state().symbolsShown) {
      monitor_.WriteLine(TracePaneLine(monitor_, pc).text);
      ShowSourceLine(monitor_);
      return;
    }
    monitor_.WriteLine(
        debugger::FormatInstruction(monitor_.machine().memory, pc, debugger::AddressField::Shown).View());
  }
  void ListReached(const cpu::TrailEntry& reached) override {
    monitor_.panes().SelectPane(pane::kTrace);
    if (monitor_.state().symbolsShown) {
      monitor_.WriteLine(TracePaneLine(monitor_, reached.pc, reached.bytes).text);
      return;
    }
    monitor_.WriteLine(debugger::FormatInstruction(reached.pc, reached.bytes, debugger::AddressField::Shown).View());
  }
  void RedrawMachine() override {
    RedrawMachinePanes(monitor_);
    monitor_.SelectCommandPane();
  }

 private:
  Monitor& monitor_;
};

// Lines that a run reports go to the command pane, wherever the run last wrote.
class CommandPaneLines final : public common::MessageSink {
 public:
  explicit CommandPaneLines(Monitor& monitor) : monitor_(monitor) {}
  void ShowMessage(bool beep, std::string_view text) override {
    monitor_.SelectCommandPane();
    monitor_.ShowMessage(beep, text);
  }
  void WriteLine(std::string_view text) override {
    monitor_.SelectCommandPane();
    monitor_.WriteLine(text);
  }

 private:
  Monitor& monitor_;
};

// Parses one G argument into `target`; reports `message` on failure.
bool ParseArgument(Monitor& monitor, int n, const char* message, std::uint16_t& target) {
  const common::ParsedNumber number = monitor.NumberArgument(n);
  if (number.error) {
    monitor.ShowMessage(true, message);
    return false;
  }
  target = number.value;
  return true;
}

}  // namespace

void SingleStep(Monitor& monitor) {
  if (!debugger::StepOnce(monitor.machine(), &monitor.stepHistory())) {
    ReportHalt(monitor);
    return;
  }
  MonitorRunDisplay(monitor).ShowStep();
}

void TraceCommand(Monitor& monitor) {
  const std::string& argument = monitor.words().argument(1);
  debugger::DebugSwitches& switches = monitor.state().debug.switches;
  monitor.SelectCommandPane();
  if (argument == "ON") {
    switches.stepOnEmptyLine = true;
    monitor.WriteLine("Trace EIN");
    return;
  }
  if (argument == "OFF") {
    switches.stepOnEmptyLine = false;
    monitor.WriteLine("Trace AUS");
    return;
  }
  std::uint32_t wide = 0;
  if (!common::ReadInteger(argument, wide)) {
    monitor.ShowMessage(true, "numerischer Ausdruck erwartet");
    return;
  }
  MonitorRunDisplay display(monitor);
  switch (debugger::TraceSteps(monitor.machine(), static_cast<std::uint16_t>(wide), monitor.console(), display,
                               &monitor.stepHistory())) {
    case TraceStop::Halted: ReportHalt(monitor); break;
    case TraceStop::UserBreak:
      monitor.SelectCommandPane();
      monitor.WriteLine("Unterbrechung durch Anwender");
      break;
    case TraceStop::CountDone: break;
  }
}

void RunProgram(Monitor& monitor) {
  cpu::Machine& machine = monitor.machine();
  debugger::DebugState& debug = monitor.state().debug;
  monitor.SelectCommandPane();

  const std::uint16_t pcBefore = machine.registers.PC();
  bool allowed = true;
  std::uint16_t value = 0;
  if (!monitor.words().argument(1).empty()) {
    if (ParseArgument(monitor, 1, "Fehler in Startadresse", value))
      machine.registers.SetPC(value);
    else
      allowed = false;
  }
  const char* breakpointMessages[2] = {"Fehler in Breakpoint 1", "Fehler in Breakpoint 2"};
  for (int i = 0; i < 2; ++i) {
    if (monitor.words().argument(2 + i).empty()) continue;
    if (ParseArgument(monitor, 2 + i, breakpointMessages[i], value))
      debug.breakpoints[static_cast<std::size_t>(i)] = debugger::Breakpoint{value, true};
    else
      allowed = false;
  }
  // A start address that G sets is the user's change, not a step of the program: the steps before
  // it cannot be taken back across it.
  if (machine.registers.PC() != pcBefore) monitor.stepHistory().Clear();
  if (!allowed) {
    // A good start address stays in PC although nothing runs: show the instruction that the next
    // T or G will run.
    if (machine.registers.PC() != pcBefore) {
      ShowRegisters(monitor);
      ShowInstructionAtPc(monitor);
    }
    return;
  }
  // The listing names each instruction as it is reached; the one at a new start address is reached
  // by G itself, so it opens the listing.
  if (debug.switches.traceListing && machine.registers.PC() != pcBefore) {
    ShowInstructionAtPc(monitor);
    monitor.SelectCommandPane();
  }

  monitor.WriteLine();
  MonitorRunDisplay display(monitor);
  CommandPaneLines lines(monitor);
  const std::uint64_t cyclesBefore = machine.cycles;
  StopReason reason = StopReason::UserBreak;
  try {
    reason = debugger::RunUntilStop(
        machine, {debug.breakpoints, debug.switches, monitor.watchpoints(), monitor.console(), display, lines,
                  monitor.state().clockKilohertz, monitor.state().recordRuns ? &monitor.stepHistory() : nullptr});
  } catch (const platform::InputExhausted&) {
    // A scripted run that its run limit ends (at a key test, between two instructions, before the
    // trace listing names the instruction that runs next): the last screen shows where the
    // program was, as after a key.
    ShowInstructionAtPc(monitor);
    RedrawMachinePanes(monitor);
    throw;
  }
  // A run without the history leaves steps that cannot be taken back, nor those before them.
  if (!monitor.state().recordRuns && machine.cycles != cyclesBefore) monitor.stepHistory().Clear();

  if (!debug.switches.traceListing) ShowInstructionAtPc(monitor);
  RedrawMachinePanes(monitor);
  monitor.SelectCommandPane();
  monitor.WriteLine();
  if (reason != StopReason::Watchpoint) monitor.WriteLine(debugger::StopMessage(reason));
}

void PaceCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  std::uint16_t& pace = monitor.state().clockKilohertz;
  const std::string& argument = monitor.words().argument(1);
  if (!argument.empty()) {
    std::uint32_t kilohertz = 0;
    if (!common::ReadInteger(argument, kilohertz)) {
      monitor.ShowMessage(true, "numerischer Ausdruck erwartet");
      return;
    }
    if (kilohertz > 0xFFFF) {
      monitor.ShowMessage(true, "Wert ist zu gro\xE1");
      return;
    }
    pace = static_cast<std::uint16_t>(kilohertz);
  }
  if (pace == 0)
    monitor.WriteLine("Takt: so schnell wie m\x94glich");
  else
    monitor.WriteLine("Takt: " + std::to_string(pace) + " kHz");
}

void BreakpointCommand(Monitor& monitor) {
  auto& breakpoints = monitor.state().debug.breakpoints;
  monitor.SelectCommandPane();
  if (monitor.words().argument(1).empty()) {
    for (std::size_t i = 0; i < 2; ++i)
      if (breakpoints[i].active)
        monitor.WriteLine("BP" + std::to_string(i + 1) + ": " + common::HexWord(breakpoints[i].address));
    return;
  }
  for (int i = 0; i < 2; ++i) {
    const common::ParsedNumber number = monitor.NumberArgument(1 + i);
    if (!number.error) breakpoints[static_cast<std::size_t>(i)] = debugger::Breakpoint{number.value, true};
  }
}

void ClearBreakpoints(Monitor& monitor) {
  for (debugger::Breakpoint& breakpoint : monitor.state().debug.breakpoints) breakpoint.active = false;
}

}  // namespace zam::monitor
