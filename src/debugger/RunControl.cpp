#include "debugger/RunControl.h"

#include "cpu/Execute.h"

namespace zam::debugger {

namespace {

// The stop reason for the machine as it stands, first match first.
StopReason ReasonFor(const cpu::Machine& machine, const std::array<Breakpoint, 2>& breakpoints, bool userBreak) {
  const std::uint16_t pc = machine.registers.PC();
  if (breakpoints[0].active && pc == breakpoints[0].address) return StopReason::Breakpoint1;
  if (breakpoints[1].active && pc == breakpoints[1].address) return StopReason::Breakpoint2;
  if (machine.control.halted != 0) return StopReason::Halted;
  if (userBreak) return StopReason::UserBreak;
  return StopReason::Watchpoint;
}

// The run loop. Every instruction shows its PC through the display; the PC is handed over lazily,
// when the screen is about to be shown, before any message, and at the end, so that what the
// screen shows is the same as if it were written every time. With kShowEach (trace listing, live
// update or watchpoints on) the loop also does the extra work of each instruction; without it, it
// is one instruction, one key test and the stop tests.
template <bool kShowEach>
StopReason RunLoop(cpu::Machine& machine, const RunTools& tools) {
  platform::KeySource& keys = tools.keys;
  const DebugSwitches& switches = tools.switches;
  // Breakpoint addresses as ints, -1 for an inactive one, so the stop test is two compares.
  const int breakpoint1 = tools.breakpoints[0].active ? tools.breakpoints[0].address : -1;
  const int breakpoint2 = tools.breakpoints[1].active ? tools.breakpoints[1].address : -1;
  const std::uint8_t* const bytes = machine.memory.Data();
  const unsigned mask = machine.memory.Mask();

  std::uint16_t pc = machine.registers.PC();
  std::uint16_t shownPc = pc;
  bool pcPending = false;
  auto flushPc = [&] {
    if (!pcPending) return;
    tools.display.ShowRunningPc(shownPc);
    pcPending = false;
  };
  const platform::PresentHookScope hook(keys, flushPc);

  bool userBreak = false;
  bool watchpointHit = false;
  std::uint64_t cycles = 0;            // added to the machine's count when the run stops
  int stretch = keys.QuietKeyTests();  // the quiet key tests when they were last asked for
  int quiet = stretch;                 // of them, the ones not yet made
  for (;;) {
    shownPc = pc;
    pcPending = true;
    if (machine.control.enablePending != 0) [[unlikely]]
      cpu::ApplyPendingEnable(machine);
    pc = cpu::ExecuteAt(machine, bytes, mask, pc, cycles);
    machine.registers.SetPC(pc);
    if constexpr (kShowEach) {
      if (switches.liveUpdate) tools.display.RedrawMachine();
      if (switches.watchpointsActive) {
        if (const WatchpointEntry* hit = FindWatchpointHit(machine, tools.watchpoints)) {
          flushPc();
          ReportWatchpoint(tools.messages, *hit);
          watchpointHit = true;
        }
      }
    }
    // The key tests that are sure to say "no" are counted here and handed over in one go.
    if (quiet > 0) [[likely]] {
      --quiet;
    } else {
      keys.SkipKeyTests(stretch);
      if (keys.KeyPressed()) {
        const std::uint8_t key = TakeKey(keys);
        if (key >= '5' && key <= '7') {
          if (machine.control.interruptsEnabled && cpu::RequestInterrupt(machine, key - '0').accepted) {
            flushPc();
            tools.messages.WriteLine({});
            tools.messages.WriteLine("In Interrupt-Service-Routine");
            pc = machine.registers.PC();
          }
        } else {
          userBreak = true;
        }
      }
      quiet = stretch = keys.QuietKeyTests();
    }
    // The listing names the instruction that runs next, so it comes after an accepted interrupt
    // has moved PC to the service routine.
    if constexpr (kShowEach) {
      if (switches.traceListing) tools.display.ListInstruction(pc);
    }
    if (pc == breakpoint1 || pc == breakpoint2 || machine.control.halted || userBreak || watchpointHit) break;
  }
  keys.SkipKeyTests(stretch - quiet);
  machine.cycles += cycles;
  flushPc();
  return ReasonFor(machine, tools.breakpoints, userBreak);
}

}  // namespace

std::uint8_t TakeKey(platform::KeySource& keys) { return keys.ReadKeyCode().byte; }

bool StepOnce(cpu::Machine& machine) {
  if (machine.control.halted != 0) return false;
  cpu::StepInstruction(machine);
  return true;
}

TraceStop TraceSteps(cpu::Machine& machine, std::uint16_t steps, platform::KeySource& keys, RunDisplay& display) {
  bool keyRead = false;
  for (std::uint16_t count = 0; !keyRead && count != steps && machine.control.halted == 0;) {
    if (keys.KeyPressed()) {
      TakeKey(keys);
      keyRead = true;
    }
    ++count;
    StepOnce(machine);
    display.ShowStep();
  }
  if (machine.control.halted != 0) return TraceStop::Halted;
  return keyRead ? TraceStop::UserBreak : TraceStop::CountDone;
}

StopReason RunUntilStop(cpu::Machine& machine, const RunTools& tools) {
  if (machine.control.halted != 0) return ReasonFor(machine, tools.breakpoints, false);
  const DebugSwitches& switches = tools.switches;
  if (switches.traceListing || switches.liveUpdate || switches.watchpointsActive) return RunLoop<true>(machine, tools);
  return RunLoop<false>(machine, tools);
}

const char* StopMessage(StopReason reason) {
  switch (reason) {
    case StopReason::Breakpoint1: return "Breakpoint 1 erreicht";
    case StopReason::Breakpoint2: return "Breakpoint 2 erreicht";
    case StopReason::Halted: return "CPU im Halt-Zustand";
    case StopReason::UserBreak: return "Unterbrechung durch Anwender";
    case StopReason::Watchpoint: break;
  }
  return "";
}

}  // namespace zam::debugger
