#include "debugger/RunControl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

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

// The pace of a run: its clock cycles are divided into slices of kSlice of the 8085's time, and
// after each slice the run waits until the host's clock has caught up with the cycles so far. The
// schedule is kept from the start of the run, so that no error adds up; a run that falls far behind
// (a host too slow for the pace, or a program stopped by the terminal) starts a new schedule from
// where it is instead of racing to catch up.
class Pacer {
 public:
  Pacer(platform::KeySource& clock, const cpu::Machine& machine, unsigned kilohertz)
      : clock_(clock), machine_(machine), kilohertz_(kilohertz) {
    if (kilohertz_ != 0) Restart();
  }

  bool Active() const { return kilohertz_ != 0; }

  // This many instructions surely fit into what is left of the slice (none takes more than 18
  // cycles), so that a slice ends at most one instruction late.
  std::uint64_t InstructionLimit() const {
    const std::uint64_t done = machine_.cycles - startCycles_;
    return done >= sliceEnd_ ? 1 : std::max<std::uint64_t>(1, (sliceEnd_ - done) / 18);
  }

  // After a block: when the slice is used up, waits for the time that the cycles so far take.
  void AfterBlock() {
    const std::uint64_t done = machine_.cycles - startCycles_;
    if (done < sliceEnd_) return;
    const std::chrono::nanoseconds due = startTime_ + Duration(done);
    const std::chrono::nanoseconds now = clock_.Now();
    if (now < due)
      clock_.Pause(due - now);
    else if (now - due > kLagLimit)
      Restart();
    sliceEnd_ = (machine_.cycles - startCycles_) + SliceCycles();
  }

 private:
  static constexpr std::chrono::milliseconds kSlice{5};
  static constexpr std::chrono::milliseconds kLagLimit{100};

  std::uint64_t SliceCycles() const { return std::uint64_t{kilohertz_} * kSlice.count(); }
  // The time that `cycles` take at the pace: cycles / kHz milliseconds, without overflow.
  std::chrono::nanoseconds Duration(std::uint64_t cycles) const {
    const std::uint64_t whole = cycles / kilohertz_, part = cycles % kilohertz_;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(whole * 1'000'000 + part * 1'000'000 / kilohertz_));
  }
  void Restart() {
    startTime_ = clock_.Now();
    startCycles_ = machine_.cycles;
    sliceEnd_ = SliceCycles();
  }

  platform::KeySource& clock_;
  const cpu::Machine& machine_;
  const unsigned kilohertz_;
  std::chrono::nanoseconds startTime_{};
  std::uint64_t startCycles_ = 0;
  std::uint64_t sliceEnd_ = 0;  // cycles since the start at which the slice is used up
};

// The run loop, in blocks of instructions. A block runs as many instructions as the key source can
// answer "no" for without looking, and one more, whose key test is made for real; it stops early at
// a breakpoint, a HLT or an EI. With kShowEach (trace listing or watchpoints on) the run also does
// the extra work of each instruction: the watchpoints' test after every instruction, inside the
// block, which ends after the instruction at whose end one holds; and the listing, written from the
// block's trail for all but the last instruction (as memory held it right after each) and for the
// last one as before.
//
// What the screen shows of the run only as it stands (the PC of the instruction being run, and with
// live update the machine's panes) is drawn lazily: when the screen is about to be shown, before any
// message and any key is acted on, and at the end, so that what the screen shows is the same as if
// it were drawn after every instruction.
constexpr std::size_t kTrailLength = 256;

template <bool kShowEach>
StopReason RunLoop(cpu::Machine& machine, const RunTools& tools) {
  platform::KeySource& keys = tools.keys;
  const DebugSwitches& switches = tools.switches;
  const int breakpoint1 = tools.breakpoints[0].active ? tools.breakpoints[0].address : -1;
  const int breakpoint2 = tools.breakpoints[1].active ? tools.breakpoints[1].address : -1;

  std::uint16_t shownPc = machine.registers.PC();
  bool pcPending = false;
  bool redrawPending = false;
  auto flush = [&] {
    if (redrawPending) {
      tools.display.RedrawMachine();
      redrawPending = false;
    }
    if (pcPending) {
      tools.display.ShowRunningPc(shownPc);
      pcPending = false;
    }
  };
  const platform::PresentHookScope hook(keys, flush);

  // Blocks keep a trail of what each instruction reached, and the listing is written from it after
  // the block; with watchpoints the block ends after the instruction at whose end one holds.
  std::array<cpu::TrailEntry, kTrailLength> trail;
  const std::vector<cpu::StopCondition> conditions =
      switches.watchpointsActive ? StopConditions(tools.watchpoints) : std::vector<cpu::StopCondition>{};
  Pacer pacer(keys, machine, tools.paceKilohertz);
  bool userBreak = false;
  bool watchpointHit = false;
  // With a history every step is recorded, the pending enable included.
  history::History* const history = tools.history;
  for (;;) {
    if (history == nullptr) cpu::ApplyPendingEnable(machine);
    const int quiet = keys.QuietKeyTests();
    std::uint64_t budget = static_cast<std::uint64_t>(quiet) + 1;
    if constexpr (kShowEach) budget = std::min<std::uint64_t>(budget, kTrailLength);
    if (pacer.Active()) budget = std::min(budget, pacer.InstructionLimit());
    cpu::BlockResult block;
    if constexpr (kShowEach) {
      cpu::TrailEntry* const reached = switches.traceListing ? trail.data() : nullptr;
      block = history != nullptr ? history->RunBlock(machine, budget, breakpoint1, breakpoint2, reached,
                                                     conditions.data(), conditions.size())
                                 : cpu::RunBlockWithTrail(machine, budget, breakpoint1, breakpoint2, reached,
                                                          conditions.data(), conditions.size());
      if (switches.traceListing)
        for (std::uint64_t i = 0; i + 1 < block.instructions; ++i)
          tools.display.ListReached(trail[static_cast<std::size_t>(i)]);
    } else {
      block = history != nullptr ? history->RunBlock(machine, budget, breakpoint1, breakpoint2, nullptr, nullptr, 0)
                                 : cpu::RunBlock(machine, budget, breakpoint1, breakpoint2);
    }
    shownPc = block.lastPc;
    pcPending = true;
    redrawPending = switches.liveUpdate;
    if constexpr (kShowEach) {
      if (switches.watchpointsActive) {
        if (const WatchpointEntry* hit = FindWatchpointHit(machine, tools.watchpoints)) {
          flush();
          ReportWatchpoint(tools.messages, *hit);
          watchpointHit = true;
        }
      }
    }
    // The key tests of the block: those that are sure to say "no" in one go, then the last one for
    // real if the block got that far.
    if (block.instructions <= static_cast<std::uint64_t>(quiet)) {
      keys.SkipKeyTests(static_cast<int>(block.instructions));
    } else {
      keys.SkipKeyTests(quiet);
      if (keys.KeyPressed()) {
        flush();
        const std::uint8_t key = TakeKey(keys);
        if (key >= '5' && key <= '7') {
          const auto request = [&](int number) {
            return history != nullptr ? history->RequestInterrupt(machine, number)
                                      : cpu::RequestInterrupt(machine, number);
          };
          if (machine.control.interruptsEnabled && request(key - '0').accepted) {
            tools.messages.WriteLine({});
            tools.messages.WriteLine("In Interrupt-Service-Routine");
          }
        } else {
          userBreak = true;
        }
      }
    }
    // The listing names the instruction that runs next, so it comes after an accepted interrupt
    // has moved PC to the service routine.
    const int pc = machine.registers.PC();
    if constexpr (kShowEach) {
      if (switches.traceListing) tools.display.ListInstruction(static_cast<std::uint16_t>(pc));
    }
    if (pc == breakpoint1 || pc == breakpoint2 || machine.control.halted || userBreak || watchpointHit) break;
    if (pacer.Active()) pacer.AfterBlock();
  }
  flush();
  return ReasonFor(machine, tools.breakpoints, userBreak);
}

}  // namespace

std::uint8_t TakeKey(platform::KeySource& keys) { return keys.ReadKeyCode().byte; }

bool StepOnce(cpu::Machine& machine, history::History* history) {
  if (machine.control.halted != 0) return false;
  if (history != nullptr)
    history->Step(machine);
  else
    cpu::StepInstruction(machine);
  return true;
}

TraceStop TraceSteps(cpu::Machine& machine, std::uint16_t steps, platform::KeySource& keys, RunDisplay& display,
                     history::History* history) {
  bool keyRead = false;
  for (std::uint16_t count = 0; !keyRead && count != steps && machine.control.halted == 0;) {
    if (keys.KeyPressed()) {
      TakeKey(keys);
      keyRead = true;
    }
    ++count;
    StepOnce(machine, history);
    display.ShowStep();
  }
  if (machine.control.halted != 0) return TraceStop::Halted;
  return keyRead ? TraceStop::UserBreak : TraceStop::CountDone;
}

StopReason RunUntilStop(cpu::Machine& machine, const RunTools& tools) {
  if (machine.control.halted != 0) return ReasonFor(machine, tools.breakpoints, false);
  const DebugSwitches& switches = tools.switches;
  if (switches.traceListing || switches.watchpointsActive) return RunLoop<true>(machine, tools);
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
