// U from the prompt: where it starts, how it steps, and how a second U continues.
#include <gtest/gtest.h>

#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;

namespace {

TEST(ListCommand, StartsAt1800AfterStartUpAndContinues) {
  ProgramHarness harness;
  auto run = harness.Run("E 1800H<Enter>3E 05 21 00 20 77 DB 20 F5 C3 00 18 FF 00 08 CD<Enter><Enter>U<Enter>");
  auto trace = run.TracePane();
  // Eleven lines in an eleven-row pane: the start-up line scrolled away.
  // clang-format off
  const std::vector<std::string> expected = {"1800: MVI  A,05", "1802: LXI  H,2000", "1805: MOV  M,A",
                                             "1806: IN   20",    "1808: PUSH PSW",     "1809: JMP  1800",
                                             "180C: RST7",       "180D: NOP",          "180E: ----",
                                             "180F: CALL 0000",  ""};
  // clang-format on
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(run.monitor->state().listAddress, 0x1812);
  run = harness.Run("U<Enter>U<Enter>");
  EXPECT_EQ(run.TracePane()[0], "180A: NOP");
  EXPECT_EQ(run.TracePane()[9], "1813: NOP");
  run = harness.Run("U<Enter>U 100H<Enter>");
  EXPECT_EQ(run.TracePane()[0], "0100: NOP");
}

TEST(ListCommand, WrapsAtFFFF) {
  ProgramHarness harness;
  const auto run = harness.Run("E FFFEH<Enter>CD 34<Enter><Enter>U FFFEH<Enter>");
  // The CALL at FFFE takes its address from FFFF (34) and 0000 (C9); the next line is 0001.
  EXPECT_EQ(run.TracePane()[0], "FFFE: CALL C934");
  EXPECT_EQ(run.TracePane()[1], "0001: NOP");
}

TEST(ListCommand, BadAddress) {
  ProgramHarness harness;
  const auto run = harness.Run("U 12X<Enter>");
  EXPECT_EQ(run.LastAnswer(), "Fehler in Adresse");
  EXPECT_EQ(run.monitor->state().listAddress, 0x1800);
  EXPECT_EQ(run.console->beepCount(), 1);
}

TEST(InterruptCommands, NothingWhileDisabled) {
  ProgramHarness harness;
  const auto run = harness.Run("6<Enter>");
  EXPECT_EQ(run.TracePane()[1], "");
  EXPECT_EQ(run.LastAnswer(), ">6");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0);
}

TEST(InterruptCommands, AcceptedInterruptRunsTheServiceRoutine) {
  // Interrupts enabled by hand and RST 5.5 unmasked; PC at 1000 on a NOP, SP at 2000.
  auto prepare = [](zam::cpu::Machine& machine) {
    machine.control.interruptsEnabled = 1;
    machine.control.interruptMask = 0x06;
    machine.registers.SetPC(0x1000);
    machine.registers.SetSP(0x2000);
  };
  zam::platform::ScriptedConsole console(zam::platform::ScriptedConsole::Parse(""));
  zam::monitor::Monitor monitor(console, {});
  EXPECT_THROW(monitor.Run(), zam::platform::InputExhausted);
  prepare(monitor.machine());
  monitor.ExecuteCommandLine("5");
  const auto& machine = monitor.machine();
  // Accepted: PC 1000 pushed, PC 002C, and the RET there executed at once.
  EXPECT_EQ(machine.registers.PC(), 0x1000);
  EXPECT_EQ(machine.registers.SP(), 0x2000);
  EXPECT_EQ(machine.memory.ReadWord(0x1FFE), 0x1000);
  EXPECT_EQ(machine.control.interruptsEnabled, 0);
  // Trace pane rows 2 and 3 (screen rows 15 and 16, after the frame's three-byte vertical).
  EXPECT_EQ(zam::platform::ScreenRow(console.screen(), 15).substr(3, 9), "002C: RET");
  EXPECT_EQ(zam::platform::ScreenRow(console.screen(), 16).substr(3, 9), "1000: NOP");

  // Masked: the instruction at PC runs instead.
  prepare(monitor.machine());
  monitor.ExecuteCommandLine("6");
  EXPECT_EQ(machine.registers.PC(), 0x1001);
  EXPECT_EQ(machine.registers.SP(), 0x2000);
  EXPECT_EQ(machine.control.interruptsEnabled, 1);
}

}  // namespace
