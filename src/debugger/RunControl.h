// Running the program on the machine: one single step, a counted trace that a key breaks, and the
// free run with two breakpoints, the watchpoints, HLT, a user break and the interrupt keys 5, 6
// and 7. The routines here know nothing of the screen: what a step or a run shows on its way goes
// through a RunDisplay, messages through a MessageSink, and keys come from a KeySource (the console's key test and key
// read).
#pragma once

#include <array>
#include <cstdint>

#include "common/MessageSink.h"
#include "cpu/Execute.h"
#include "cpu/Machine.h"
#include "debugger/DebugState.h"
#include "debugger/Watchpoints.h"
#include "history/History.h"
#include "platform/KeySource.h"

namespace zam::debugger {

// Why a run ended, in the order in which the end report looks at them: a run that is stopped by a
// watchpoint or a key on an active breakpoint's address reports the breakpoint.
enum class StopReason : std::uint8_t {
  Breakpoint1,
  Breakpoint2,
  Halted,      // a HLT ran, or the CPU was halted already and nothing ran
  UserBreak,   // a key other than 5, 6 and 7
  Watchpoint,  // the watchpoint wrote its own message
};

// Why a counted trace ended.
enum class TraceStop : std::uint8_t { CountDone, Halted, UserBreak };

// What single steps and runs show while they go. The monitor draws it; tests may record it.
class RunDisplay {
 public:
  virtual ~RunDisplay() = default;
  // After one single step: the instruction now at PC and the machine's panes.
  virtual void ShowStep() = 0;
  // During a run: the PC of the instruction being run. Called lazily, only when the screen is
  // about to be shown and at the end, with the last PC that would have been written.
  virtual void ShowRunningPc(std::uint16_t pc) = 0;
  // During a run with the trace listing on: the instruction at `pc`, the next one to run.
  virtual void ListInstruction(std::uint16_t pc) = 0;
  // The same for an instruction that was reached in the middle of a block, with the bytes that
  // stood at `pc` then. By default, the instruction as memory holds it now.
  virtual void ListReached(const cpu::TrailEntry& reached) { ListInstruction(reached.pc); }
  // During a run with live update on: the machine's panes.
  virtual void RedrawMachine() = 0;
};

// Reads one whole key; an extended key's scan code is read too, so that nothing of it is left over.
// Returns the first byte (0 for an extended key).
std::uint8_t TakeKey(platform::KeySource& keys);

// One single step: the pending enable, then one instruction. Returns false, executing nothing, while
// the CPU is halted. With a history the step is recorded there.
bool StepOnce(cpu::Machine& machine, history::History* history = nullptr);

// Up to `steps` single steps, each shown through the display; a key that is noticed still lets the
// step of its turn run, then the trace ends. The count is 16-bit: 0 runs nothing.
TraceStop TraceSteps(cpu::Machine& machine, std::uint16_t steps, platform::KeySource& keys, RunDisplay& display,
                     history::History* history = nullptr);

// What a run works with besides the machine.
struct RunTools {
  const std::array<Breakpoint, 2>& breakpoints;
  const DebugSwitches& switches;
  const WatchpointList& watchpoints;
  platform::KeySource& keys;  // the key test before every instruction, and the key read
  RunDisplay& display;
  common::MessageSink& messages;  // the watchpoint and interrupt lines of the command pane
  // The pace in kHz of the 8085's clock: the run takes as long as its clock cycles would take at
  // that frequency, sleeping between slices of it. 0: as fast as the host can.
  unsigned paceKilohertz = 0;
  // Where every step of the run is recorded for stepping back (VERLAUF ON); none: the run as fast
  // as the core goes.
  history::History* history = nullptr;
};

// The free run from PC until a stop condition holds after an instruction. While the CPU is halted
// nothing runs and the result is Halted.
StopReason RunUntilStop(cpu::Machine& machine, const RunTools& tools);

// The text of the line that reports a stop, empty for a watchpoint (which reported itself).
const char* StopMessage(StopReason reason);

}  // namespace zam::debugger
