// The run routines on their own, without the monitor: a machine, the breakpoints, the switches, a
// watchpoint list, keys from a script, a display and a message sink that record what they are
// given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/CpuTestSupport.h"
#include "debugger/RunControl.h"
#include "platform/Console.h"
#include "platform/ScriptedConsole.h"

namespace {

using zam::debugger::StopReason;

struct Recorder final : zam::debugger::RunDisplay, zam::common::MessageSink {
  void ShowStep() override { events.push_back("step"); }
  void ShowRunningPc(std::uint16_t) override {}
  void ListInstruction(std::uint16_t pc) override { events.push_back("list " + std::to_string(pc)); }
  void RedrawMachine() override {}
  void ShowMessage(bool, std::string_view text) override { events.emplace_back(text); }
  void WriteLine(std::string_view text) override {
    if (!text.empty()) events.emplace_back(text);
  }
  std::vector<std::string> events;
};

// 0100: MVI A,00 / INR A / JMP 0102 — counts A up forever.
zam::cpu::Machine Counter() {
  zam::cpu::Machine machine = cputest::MakeBaseMachine();
  cputest::PlaceBytes(machine, 0x0100, "3E 00 3C C3 02 01");
  return machine;
}

TEST(RunCore, StopReasonsInTheOrderOfTheReport) {
  struct Case {
    const char* name;
    std::uint16_t breakpoint1;  // 0: inactive
    std::uint16_t breakpoint2;
    const char* watch;  // a declaration, or ""
    const char* keys;
    bool halted;
    StopReason reason;
    std::uint16_t pc;
  };
  // clang-format off
  const Case cases[] = {
      {"breakpoint 1",                   0x0102, 0,      "",      "",           false, StopReason::Breakpoint1, 0x0102},
      {"breakpoint 2",                   0,      0x0103, "",      "",           false, StopReason::Breakpoint2, 0x0103},
      {"watchpoint",                     0,      0,      "A=3",   "",           false, StopReason::Watchpoint,  0x0103},
      {"watchpoint on a breakpoint",     0x0103, 0,      "A=1",   "",           false, StopReason::Breakpoint1, 0x0103},
      {"key",                            0,      0,      "",      "<Poll 4>x",  false, StopReason::UserBreak,   0x0102},
      {"5 with interrupts disabled",     0,      0,      "",      "<Poll 1>5<Poll 2>x", false, StopReason::UserBreak, 0x0102},
      {"halted: nothing runs",           0,      0,      "",      "",           true,  StopReason::Halted,      0x0100},
      {"halted on a breakpoint",         0x0100, 0,      "",      "",           true,  StopReason::Breakpoint1, 0x0100},
  };
  // clang-format on
  for (const Case& c : cases) {
    zam::cpu::Machine machine = Counter();
    machine.control.halted = c.halted ? 1 : 0;
    const std::array<zam::debugger::Breakpoint, 2> breakpoints = {
        {{c.breakpoint1, c.breakpoint1 != 0}, {c.breakpoint2, c.breakpoint2 != 0}}};
    zam::debugger::DebugSwitches switches;
    zam::debugger::WatchpointList watchpoints;
    if (*c.watch != '\0') {
      ASSERT_EQ(zam::debugger::AddWatchpoint(watchpoints, switches, c.watch, false), nullptr);
    }
    zam::platform::ScriptedConsole keys(zam::platform::ScriptedConsole::Parse(c.keys));
    Recorder recorder;
    const StopReason reason =
        zam::debugger::RunUntilStop(machine, {breakpoints, switches, watchpoints, keys, recorder, recorder});
    EXPECT_EQ(reason, c.reason) << c.name;
    EXPECT_EQ(machine.registers.PC(), c.pc) << c.name;
    EXPECT_FALSE(keys.KeysLeft()) << c.name;
  }
}

TEST(RunCore, AcceptedInterruptIsListedAndReported) {
  // 0100: EI / NOP / JMP 0101 with all interrupts unmasked and a RET at 003C.
  zam::cpu::Machine machine = cputest::MakeBaseMachine();
  machine.control.interruptMask = 0;
  cputest::PlaceBytes(machine, 0x0100, "FB 00 C3 01 01");
  cputest::PlaceBytes(machine, 0x003C, "C9");
  const std::array<zam::debugger::Breakpoint, 2> breakpoints{};
  zam::debugger::DebugSwitches switches;
  switches.traceListing = true;
  zam::debugger::WatchpointList watchpoints;
  zam::platform::ScriptedConsole keys(zam::platform::ScriptedConsole::Parse("<Poll 3>7<Poll 1>x"));
  Recorder recorder;
  EXPECT_EQ(zam::debugger::RunUntilStop(machine, {breakpoints, switches, watchpoints, keys, recorder, recorder}),
            StopReason::UserBreak);
  // EI, NOP, JMP, then the second NOP sees the 7: the next to run is the RET at 003C (60), not the
  // JMP at 0102 (258), which follows the RET; after it the x stops the run at 0101 (257).
  const std::vector<std::string> expected = {"list 257", "list 258", "list 257", "In Interrupt-Service-Routine",
                                             "list 60",  "list 258", "list 257"};
  EXPECT_EQ(recorder.events, expected);
  EXPECT_EQ(machine.registers.PC(), 0x0101);
  // EI 4, NOP 4, JMP 10, NOP 4, the interrupt's restart 12, RET 10, JMP 10.
  EXPECT_EQ(machine.cycles, 54u);
}

TEST(RunCore, TraceStepsStopAtTheCountAHaltOrAKey) {
  zam::cpu::Machine machine = Counter();
  zam::platform::ScriptedConsole none(zam::platform::ScriptedConsole::Parse(""));
  Recorder recorder;
  EXPECT_EQ(zam::debugger::TraceSteps(machine, 5, none, recorder), zam::debugger::TraceStop::CountDone);
  EXPECT_EQ(recorder.events.size(), 5u);
  EXPECT_EQ(machine.registers.Get(zam::cpu::RegisterIndex::A), 2);
  zam::platform::ScriptedConsole key(zam::platform::ScriptedConsole::Parse("<Poll 1>x"));
  EXPECT_EQ(zam::debugger::TraceSteps(machine, 100, key, recorder), zam::debugger::TraceStop::UserBreak);
  EXPECT_EQ(recorder.events.size(), 7u);  // the step of the turn that saw the key still ran
  cputest::PlaceBytes(machine, machine.registers.PC(), "76");
  EXPECT_EQ(zam::debugger::TraceSteps(machine, 100, none, recorder), zam::debugger::TraceStop::Halted);
  EXPECT_EQ(recorder.events.size(), 8u);
  EXPECT_FALSE(zam::debugger::StepOnce(machine));
}

}  // namespace

namespace {

// Keys whose input ends in the middle of a run: the key test says yes, the read finds nothing.
class EndingKeys final : public zam::platform::KeySource {
 public:
  bool KeyPressed() override { return ++tests > 3; }
  int QuietKeyTests() const override { return 0; }
  void SkipKeyTests(int) override {}
  zam::platform::KeyCode ReadKeyCode() override { throw zam::platform::InputExhausted{}; }
  std::chrono::nanoseconds Now() override { return {}; }
  void Pause(std::chrono::nanoseconds) override {}
  void SetPresentHook(std::function<void()> newHook) override { hook = std::move(newHook); }
  int tests = 0;
  std::function<void()> hook;
};

TEST(RunCore, ThePresentHookDoesNotOutliveARunThatEndsByAnException) {
  zam::cpu::Machine machine = Counter();
  const std::array<zam::debugger::Breakpoint, 2> breakpoints{};
  zam::debugger::DebugSwitches switches;
  zam::debugger::WatchpointList watchpoints;
  EndingKeys keys;
  Recorder recorder;
  EXPECT_THROW(zam::debugger::RunUntilStop(machine, {breakpoints, switches, watchpoints, keys, recorder, recorder}),
               zam::platform::InputExhausted);
  EXPECT_EQ(keys.tests, 4);
  EXPECT_FALSE(keys.hook) << "the hook still refers to the run's locals";
}

}  // namespace
