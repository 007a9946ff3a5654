#include "debugger/RunControl.h"

#include <string>

#include "common/Numbers.h"
#include "cpu/Execute.h"
#include "debugger/Disassembler.h"
#include "debugger/Watchpoints.h"
#include "monitor/Commands.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "screen/Format.h"

namespace zam::debugger {

using monitor::Monitor;
namespace pane = screen::pane;

namespace {

void RedrawMachinePanes(Monitor& monitor) {
  monitor::ShowRegisters(monitor);
  monitor::ShowStack(monitor);
  monitor::ShowMemory(monitor);
  monitor::ShowPorts(monitor);
}

// Reads one whole key and gives its first byte (0 for an extended key).
std::uint8_t TakeKey(platform::Console& console) { return console.ReadKeyCode().byte; }

void ReportHalt(Monitor& monitor) {
  monitor.SelectCommandPane();
  monitor.Beep();
  monitor.WriteLine("Prozessor im Halt-Zustand");
}

struct RunOutcome {
  bool userBreak = false;
  bool watchpointHit = false;
};

// The run loop of G. Every instruction shows its PC in the command pane; the PC is written there
// lazily, when the screen is about to be shown, before anything else is written into the command
// pane, and at the end, so that what the screen shows is the same as if it were written every time.
// With kShowEach (trace listing, live update or watchpoints on) the loop also does the extra work
// of each instruction; without it, it is one instruction, one key test and the stop tests.
template <bool kShowEach>
RunOutcome RunLoop(Monitor& monitor) {
  cpu::Machine& machine = monitor.machine();
  platform::Console& console = monitor.console();
  platform::Screen& screen = monitor.screen();
  const DebugState& debug = monitor.state().debug;
  // Breakpoint addresses as ints, -1 for an inactive one, so the stop test is two compares.
  const int breakpoint1 = debug.breakpoints[0].active ? debug.breakpoints[0].address : -1;
  const int breakpoint2 = debug.breakpoints[1].active ? debug.breakpoints[1].address : -1;
  const std::uint8_t* const bytes = machine.memory.Data();
  const unsigned mask = machine.memory.Mask();

  std::uint16_t pc = machine.registers.PC();
  std::uint16_t shownPc = pc;
  bool pcPending = false;
  auto flushPc = [&] {
    if (!pcPending) return;
    monitor.SelectCommandPane();
    screen.GotoXY(35, 8);
    screen.Write(screen::HexWord(shownPc));
    pcPending = false;
  };
  console.SetPresentHook(flushPc);

  RunOutcome outcome;
  for (;;) {
    shownPc = pc;
    pcPending = true;
    if (machine.control.enablePending != 0) [[unlikely]]
      cpu::ApplyPendingEnable(machine);
    pc = cpu::ExecuteAt(machine, bytes, mask, pc);
    machine.registers.SetPC(pc);
    if constexpr (kShowEach) {
      const DebugSwitches& switches = debug.switches;
      if (switches.traceListing) {
        monitor.panes().SelectPane(pane::kTrace);
        monitor.WriteLine(DisassembleInstruction(machine.memory, pc, AddressField::Shown).text);
      }
      if (switches.liveUpdate) {
        RedrawMachinePanes(monitor);
        monitor.SelectCommandPane();
      }
      if (switches.watchpointsActive) {
        if (const WatchpointEntry* hit = FindWatchpointHit(monitor)) {
          flushPc();
          ReportWatchpoint(monitor, *hit);
          outcome.watchpointHit = true;
        }
      }
    }
    if (console.KeyPressed()) [[unlikely]] {
      const std::uint8_t key = TakeKey(console);
      if (key >= '5' && key <= '7') {
        if (machine.control.interruptsEnabled && cpu::RequestInterrupt(machine, key - '0').accepted) {
          flushPc();
          monitor.SelectCommandPane();
          monitor.WriteLine();
          monitor.WriteLine("In Interrupt-Service-Routine");
          pc = machine.registers.PC();
        }
      } else {
        outcome.userBreak = true;
      }
    }
    if (pc == breakpoint1 || pc == breakpoint2 || machine.control.halted || outcome.userBreak || outcome.watchpointHit)
      break;
  }
  flushPc();
  console.SetPresentHook(nullptr);
  return outcome;
}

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
  cpu::Machine& machine = monitor.machine();
  if (machine.control.halted) {
    ReportHalt(monitor);
    return;
  }
  cpu::StepInstruction(machine);
  monitor::ShowInstructionAtPc(monitor);
  monitor::ShowRegisters(monitor);
  monitor::ShowPorts(monitor);
  monitor::ShowMemory(monitor);
  monitor::ShowStack(monitor);
}

void TraceCommand(Monitor& monitor) {
  const std::string& argument = monitor.words().argument(1);
  DebugSwitches& switches = monitor.state().debug.switches;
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
  const auto steps = static_cast<std::uint16_t>(wide);
  cpu::Machine& machine = monitor.machine();
  bool keyRead = false;
  for (std::uint16_t count = 0; !keyRead && count != steps && !machine.control.halted;) {
    if (monitor.console().KeyPressed()) {
      TakeKey(monitor.console());
      keyRead = true;
    }
    ++count;
    SingleStep(monitor);
  }
  if (machine.control.halted) {
    ReportHalt(monitor);
  } else if (keyRead) {
    monitor.SelectCommandPane();
    monitor.WriteLine("Unterbrechung durch Anwender");
  }
}

void RunProgram(Monitor& monitor) {
  cpu::Machine& machine = monitor.machine();
  DebugState& debug = monitor.state().debug;
  monitor.SelectCommandPane();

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
      debug.breakpoints[static_cast<std::size_t>(i)] = Breakpoint{value, true};
    else
      allowed = false;
  }
  if (!allowed) return;

  monitor.WriteLine();
  RunOutcome outcome;
  if (!machine.control.halted) {
    const DebugSwitches& switches = debug.switches;
    if (switches.traceListing || switches.liveUpdate || switches.watchpointsActive)
      outcome = RunLoop<true>(monitor);
    else
      outcome = RunLoop<false>(monitor);
  }

  if (!debug.switches.traceListing) monitor::ShowInstructionAtPc(monitor);
  RedrawMachinePanes(monitor);
  monitor.SelectCommandPane();
  monitor.WriteLine();

  const std::uint16_t pc = machine.registers.PC();
  const auto& breakpoints = debug.breakpoints;
  if (breakpoints[0].active && pc == breakpoints[0].address)
    monitor.WriteLine("Breakpoint 1 erreicht");
  else if (breakpoints[1].active && pc == breakpoints[1].address)
    monitor.WriteLine("Breakpoint 2 erreicht");
  else if (machine.control.halted)
    monitor.WriteLine("CPU im Halt-Zustand");
  else if (outcome.userBreak)
    monitor.WriteLine("Unterbrechung durch Anwender");
}

void BreakpointCommand(Monitor& monitor) {
  auto& breakpoints = monitor.state().debug.breakpoints;
  monitor.SelectCommandPane();
  if (monitor.words().argument(1).empty()) {
    for (std::size_t i = 0; i < 2; ++i)
      if (breakpoints[i].active)
        monitor.WriteLine("BP" + std::to_string(i + 1) + ": " + screen::HexWord(breakpoints[i].address));
    return;
  }
  for (int i = 0; i < 2; ++i) {
    const common::ParsedNumber number = monitor.NumberArgument(1 + i);
    if (!number.error) breakpoints[static_cast<std::size_t>(i)] = Breakpoint{number.value, true};
  }
}

void ClearBreakpoints(Monitor& monitor) {
  for (Breakpoint& breakpoint : monitor.state().debug.breakpoints) breakpoint.active = false;
}

}  // namespace zam::debugger
