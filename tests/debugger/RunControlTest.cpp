// T, T n, G, BP and BC from the prompt, with programs entered as bytes. Keys that arrive during a
// run are placed with <Poll N>: the key becomes visible at the (N+1)th key test, that is after the
// (N+1)th instruction of the run. Keys typed after a G or T n are waiting while it runs and would
// break it, so the scripts hold them back with kAfterRun.
#include <gtest/gtest.h>

#include "support/ProgramHarness.h"

using zam::cpu::RegisterIndex;
using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

// 1000: MVI A,00 / 1002: INR A / 1003: JMP 1002 — counts A up forever.
const std::string kCounter = "E 1000H<Enter>3E 00 3C C3 02 10<Enter><Enter>";
// 2000: MVI A,05 / MVI B,03 / ADD B / DCR A / HLT — ends with A = 07 on a HLT.
const std::string kToHalt = "E 2000H<Enter>3E 05 06 03 80 3D 76<Enter><Enter>";

const std::string kAfterRun = "<Poll 1000000>";

std::uint16_t Pc(const ProgramRun& run) { return run.monitor->machine().registers.PC(); }
std::uint16_t A(const ProgramRun& run) { return run.monitor->machine().registers.Get(RegisterIndex::A); }

TEST(SingleStep, StepsShowsTheNextInstructionAndRedraws) {
  ProgramHarness harness;
  const auto run = harness.Run(kToHalt + "R PC 2000H<Enter>T<Enter>t<Enter>");
  EXPECT_EQ(Pc(run), 0x2004);
  EXPECT_EQ(run.monitor->machine().registers.Get(RegisterIndex::B), 3);
  const auto trace = run.TracePane();
  EXPECT_EQ(trace[0], "2000: MVI  A,05");  // written by R PC
  EXPECT_EQ(trace[1], "2002: MVI  B,03");
  EXPECT_EQ(trace[2], "2004: ADD  B");
  EXPECT_EQ(run.Cells(5, 10, 11), "05");
  EXPECT_EQ(run.Cells(6, 10, 11), "03");
  EXPECT_EQ(run.Cells(10, 10, 13), "2004");
}

TEST(SingleStep, HaltedCpuExecutesNothing) {
  ProgramHarness harness;
  const auto run = harness.Run(kToHalt + "G 2000H<Enter>" + kAfterRun + "T<Enter>");
  EXPECT_EQ(Pc(run), 0x2007);
  EXPECT_EQ(run.LastAnswer(), "Prozessor im Halt-Zustand");
  EXPECT_EQ(run.console->beepCount(), 1);
  const auto cleared = harness.Run(kToHalt + "G 2000H<Enter>" + kAfterRun + "C<Enter>T<Enter>");
  EXPECT_EQ(Pc(cleared), 0x2008);  // after C the CPU goes on behind the HLT
}

TEST(TraceCommand, CountsOnOffAndErrors) {
  ProgramHarness harness;
  auto run = harness.Run(kCounter + "R PC 1000H<Enter>T 0<Enter>");
  EXPECT_EQ(Pc(run), 0x1000);
  EXPECT_EQ(run.LastAnswer(), ">T 0");
  run = harness.Run(kCounter + "R PC 1000H<Enter>T $10<Enter>");
  // 16 steps: MVI, then 7 and a half INR/JMP pairs: A = 8 after the INR of the 16th step.
  EXPECT_EQ(A(run), 8);
  EXPECT_EQ(Pc(run), 0x1003);
  run = harness.Run(kCounter + "R PC 1000H<Enter>T 5<Enter>");
  EXPECT_EQ(A(run), 2);
  EXPECT_EQ(Pc(run), 0x1002);
  run = harness.Run("T XYZ<Enter>");
  EXPECT_EQ(run.LastAnswer(), "numerischer Ausdruck erwartet");
  run = harness.Run("T 10H<Enter>");  // the step count takes no suffix
  EXPECT_EQ(run.LastAnswer(), "numerischer Ausdruck erwartet");
  EXPECT_EQ(Pc(run), 0);
  run = harness.Run(kCounter + "R PC 1000H<Enter>T ON<Enter><Enter><Enter>T OFF<Enter><Enter>");
  EXPECT_EQ(Pc(run), 0x1003);  // two empty lines made two steps, the one after T OFF none
  EXPECT_NE(run.Text().find("Trace EIN"), std::string::npos);
  EXPECT_EQ(run.LastAnswer(), ">");
  EXPECT_FALSE(run.monitor->state().debug.switches.stepOnEmptyLine);
}

TEST(TraceCommand, StopsAfterAHaltOrAKey) {
  ProgramHarness harness;
  auto run = harness.Run(kToHalt + "R PC 2000H<Enter>T 100<Enter>");
  EXPECT_EQ(Pc(run), 0x2007);
  EXPECT_EQ(run.LastAnswer(), "Prozessor im Halt-Zustand");
  EXPECT_EQ(run.console->beepCount(), 1);
  // A key noticed at the third key test still lets that step run: three steps in all.
  run = harness.Run(kCounter + "R PC 1000H<Enter>T 1000<Enter><Poll 2>x");
  EXPECT_EQ(Pc(run), 0x1002);
  EXPECT_EQ(A(run), 1);
  EXPECT_EQ(run.LastAnswer(), "Unterbrechung durch Anwender");
  EXPECT_FALSE(run.console->KeysLeft());  // the key was consumed
}

TEST(RunProgram, UserBreakAndThePcInTheCommandPane) {
  ProgramHarness harness;
  const auto run = harness.Run(kCounter + "G 1000H<Enter><Poll 10>x");
  // Eleven instructions: MVI and five INR/JMP pairs.
  EXPECT_EQ(A(run), 5);
  EXPECT_EQ(Pc(run), 0x1002);
  const auto pane = run.CommandPane();
  EXPECT_EQ(pane[3], ">G 1000H");
  // The PC of the last instruction started (the JMP at 1003) stood in column 35 of the last row,
  // and the two line ends after the run scrolled it up.
  EXPECT_EQ(pane[4], "");
  EXPECT_EQ(pane[5], std::string(34, ' ') + "1003");
  EXPECT_EQ(pane[6], "Unterbrechung durch Anwender");
  EXPECT_EQ(pane[7], ">");
  EXPECT_EQ(run.TracePane()[1], "1002: INR  A");
  EXPECT_EQ(run.Cells(5, 10, 11), "05");
}

TEST(RunProgram, BreakpointThenOnToTheHalt) {
  ProgramHarness harness;
  auto run = harness.Run(kToHalt + "G 2000H 2004H<Enter>");
  EXPECT_EQ(Pc(run), 0x2004);
  EXPECT_EQ(A(run), 5);
  EXPECT_EQ(run.LastAnswer(), "Breakpoint 1 erreicht");
  run = harness.Run(kToHalt + "G 2000H 2004H<Enter>" + kAfterRun + "G<Enter>");
  EXPECT_EQ(Pc(run), 0x2007);
  EXPECT_EQ(A(run), 7);
  EXPECT_EQ(run.LastAnswer(), "CPU im Halt-Zustand");
  run = harness.Run(kToHalt + "G 2000H 0 2005H<Enter>");
  EXPECT_EQ(run.LastAnswer(), "Breakpoint 2 erreicht");
  // Halted already: nothing runs, the same message.
  run = harness.Run(kToHalt + "G 2000H<Enter>" + kAfterRun + "G<Enter>");
  EXPECT_EQ(Pc(run), 0x2007);
  EXPECT_EQ(run.LastAnswer(), "CPU im Halt-Zustand");
}

TEST(RunProgram, BreakpointAtTheStartDoesNotStopAtOnce) {
  ProgramHarness harness;
  const auto run = harness.Run(kCounter + "G 1002H 1002H<Enter>");
  EXPECT_EQ(Pc(run), 0x1002);
  EXPECT_EQ(A(run), 1);  // one INR and one JMP back
  EXPECT_EQ(run.LastAnswer(), "Breakpoint 1 erreicht");
}

TEST(RunProgram, BadArgumentsRunNothing) {
  struct Case {
    const char* line;
    const char* message;
    std::uint16_t pc;
  };
  for (const Case& c : {Case{"G 1000H 10X", "Fehler in Breakpoint 1", 0x1000},
                        {"G X", "Fehler in Startadresse", 0},
                        {"G 1000H 1 Z", "Fehler in Breakpoint 2", 0x1000}}) {
    ProgramHarness harness;
    const auto run = harness.Run(kCounter + c.line + "<Enter>");
    EXPECT_EQ(run.LastAnswer(), c.message) << c.line;
    EXPECT_EQ(Pc(run), c.pc) << c.line;
    EXPECT_EQ(A(run), 0) << c.line;
  }
  ProgramHarness harness;
  const auto run = harness.Run(kCounter + "G 1000H 1 Z<Enter>BP<Enter>");
  EXPECT_EQ(run.LastAnswer(), "BP1: 0001");  // the good breakpoint stays set
}

TEST(RunProgram, BadBreakpointShowsTheNewPc) {
  ProgramHarness harness;
  // The start address was good and stays in PC: the register pane and the trace pane show it, so
  // the T that follows runs the instruction the screen names.
  auto run = harness.Run(kCounter + "G 1000H 10X<Enter>");
  EXPECT_EQ(run.Cells(10, 10, 13), "1000");
  EXPECT_EQ(run.TracePane()[1], "1000: MVI  A,00");
  run = harness.Run(kCounter + "G 1000H 10X<Enter>T<Enter>");
  EXPECT_EQ(run.TracePane()[2], "1002: INR  A");
  EXPECT_EQ(A(run), 0);
  // A bad start address changes nothing, and nothing more is written into the trace pane.
  run = harness.Run(kCounter + "G X<Enter>");
  EXPECT_EQ(run.Cells(10, 10, 13), "0000");
  EXPECT_EQ(run.TracePane()[1], "");
}

TEST(RunProgram, ClearedBreakpointReportsTheUserBreak) {
  ProgramHarness harness;
  // Stopped by the key exactly on the old breakpoint address 1002.
  const auto run = harness.Run(kCounter + "BP 1002H<Enter>BC<Enter>G 1000H<Enter><Poll 2>x");
  EXPECT_EQ(Pc(run), 0x1002);
  EXPECT_EQ(run.LastAnswer(), "Unterbrechung durch Anwender");
}

TEST(Breakpoints, SetListAndClear) {
  ProgramHarness harness;
  auto run = harness.Run("BP 1234H 5678H<Enter>BP<Enter>");
  auto pane = run.CommandPane();
  EXPECT_EQ(pane[4], "BP1: 1234");
  EXPECT_EQ(pane[5], "BP2: 5678");
  run = harness.Run("BP 1234H 5678H<Enter>BP X 9<Enter>BC<Enter>BP<Enter>");
  EXPECT_EQ(run.LastAnswer(), ">BP");
  EXPECT_EQ(run.monitor->state().debug.breakpoints[0].address, 0x1234);  // a bad address is silent
  EXPECT_EQ(run.monitor->state().debug.breakpoints[1].address, 9);
  EXPECT_FALSE(run.monitor->state().debug.breakpoints[1].active);
  run = harness.Run("bp 1234h<Enter>bp<Enter>");
  EXPECT_EQ(run.LastAnswer(), "BP1: 1234");
}

// 1000: MVI A,08 / SIM / EI / NOP / JMP 1004 — unmasks all interrupts and enables them.
const std::string kInterrupts = "E 1000H<Enter>3E 08 30 FB 00 C3 04 10<Enter><Enter>R SP 3000H<Enter>";

TEST(RunProgram, InterruptKeys) {
  ProgramHarness harness;
  // Seen after the NOP (the fourth instruction), when the enable is in force: accepted. The RET
  // at 002C returns at once.
  auto run = harness.Run(kInterrupts + "G 1000H<Enter><Poll 3>5<Poll 3>x");
  EXPECT_NE(run.Text().find("In Interrupt-Service-Routine"), std::string::npos);
  EXPECT_EQ(run.monitor->machine().memory.ReadWord(0x2FFE), 0x1005);
  EXPECT_EQ(run.monitor->machine().registers.SP(), 0x3000);
  EXPECT_EQ(run.monitor->machine().control.interruptsEnabled, 0);
  EXPECT_EQ(run.LastAnswer(), "Unterbrechung durch Anwender");
  // Seen right after the EI: the enable is still pending, the key is dropped, the run goes on.
  run = harness.Run(kInterrupts + "G 1000H<Enter><Poll 2>5<Poll 3>x");
  EXPECT_EQ(run.Text().find("In Interrupt-Service-Routine"), std::string::npos);
  EXPECT_EQ(run.monitor->machine().memory.ReadWord(0x2FFE), 0);
  EXPECT_EQ(run.monitor->machine().control.interruptsEnabled, 1);
  EXPECT_EQ(run.LastAnswer(), "Unterbrechung durch Anwender");
  EXPECT_FALSE(run.console->KeysLeft());
  // With the start-up mask (no SIM) the key is consumed without a message.
  run = harness.Run("E 1000H<Enter>FB 00 C3 01 10<Enter><Enter>G 1000H<Enter><Poll 3>7<Poll 3><F3>");
  EXPECT_EQ(run.Text().find("In Interrupt-Service-Routine"), std::string::npos);
  EXPECT_EQ(run.LastAnswer(), "Unterbrechung durch Anwender");
  EXPECT_FALSE(run.console->KeysLeft());  // the F3 that broke the run was read whole
}

TEST(RunProgram, TraceListingFollowsAnAcceptedInterrupt) {
  ProgramHarness harness;
  // The 5 is seen after the NOP at 1004; the service routine's RET at 002C runs next, then the
  // JMP at 1005 that the interrupt put off. The x stops the run after the second JMP.
  const auto run = harness.Run(kInterrupts + "DIS ON<Enter>G 1000H<Enter><Poll 3>5<Poll 3>x");
  // clang-format off
  const std::vector<std::string> expected = {"0000: RET",       "1000: MVI  A,08", "1002: SIM",
                                             "1003: EI",        "1004: NOP",       "002C: RET",
                                             "1005: JMP  1004", "1004: NOP",       "1005: JMP  1004",
                                             "1004: NOP",       ""};
  // clang-format on
  EXPECT_EQ(run.TracePane(), expected);
  EXPECT_EQ(Pc(run), 0x1004);
  EXPECT_EQ(run.LastAnswer(), "Unterbrechung durch Anwender");
}

TEST(RunProgram, TraceListingShowsEveryInstructionOnce) {
  ProgramHarness harness;
  const auto run = harness.Run(kToHalt + "DIS ON<Enter>G 2000H<Enter>");
  // clang-format off
  // The start-up line, then every instruction that ran from 2000 on, then the one at the stop.
  const std::vector<std::string> expected = {"0000: RET",       "2000: MVI  A,05", "2002: MVI  B,03", "2004: ADD  B",
                                             "2005: DCR  A",    "2006: HLT",       "2007: NOP",       "",
                                             "",                "",                ""};
  // clang-format on
  EXPECT_EQ(run.TracePane(), expected);
  EXPECT_EQ(run.LastAnswer(), "CPU im Halt-Zustand");
}

TEST(RunProgram, LiveUpdateRedrawsDuringTheRun) {
  ProgramHarness harness;
  const auto run = harness.Run(kToHalt + "REG ON<Enter>G 2000H<Enter>");
  EXPECT_EQ(run.Cells(5, 10, 11), "07");
  EXPECT_EQ(run.LastAnswer(), "CPU im Halt-Zustand");
}

}  // namespace

namespace {

TEST(InterruptCommandsAtThePrompt, EnableDelayMaskAndHalt) {
  ProgramHarness harness;
  // MVI A,08 / SIM / EI / HLT single-stepped, then 5: the halt ends, the address after the HLT is
  // pushed, the RET at 002C runs at once, so PC is back after the HLT and SP as before.
  // clang-format off
  auto run = harness.Run("E 1000H<Enter>3E 08 30 FB 76<Enter><Enter>R SP 3000H<Enter>R PC 1000H<Enter>"
                         "T<Enter>T<Enter>T<Enter>T<Enter>5<Enter>");
  // clang-format on
  const auto& machine = run.monitor->machine();
  EXPECT_EQ(machine.control.halted, 0);
  EXPECT_EQ(machine.registers.PC(), 0x1005);
  EXPECT_EQ(machine.registers.SP(), 0x3000);
  EXPECT_EQ(machine.memory.ReadWord(0x2FFE), 0x1005);
  const auto trace = run.TracePane();
  EXPECT_EQ(trace[5], "002C: RET");
  EXPECT_EQ(trace[6], "1005: NOP");
  // EI executed by T, then 5 at once: the enable is still pending, nothing happens.
  run = harness.Run("E 1000H<Enter>3E 08 30 FB 00<Enter><Enter>R PC 1000H<Enter>T<Enter>T<Enter>T<Enter>5<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1004);
  EXPECT_EQ(run.TracePane()[4], "");
  // With the start-up mask: EI, one more step, then 5: not accepted; the instruction at PC runs.
  run = harness.Run("E 1000H<Enter>FB 00 00 00<Enter><Enter>R PC 1000H<Enter>T<Enter>T<Enter>5<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1003);
  EXPECT_EQ(run.TracePane()[3], "1002: NOP");
  EXPECT_EQ(run.TracePane()[4], "1003: NOP");
}

TEST(InterruptCommandsAtThePrompt, MaskedWhileHaltedRunsNothing) {
  ProgramHarness harness;
  // EI / NOP / HLT / MVI B,05 with the start-up mask: interrupts are enabled, the CPU halts at
  // 1003, and a masked 5 must not run the MVI behind the HLT.
  const auto run =
      harness.Run("E 1000H<Enter>FB 00 76 06 05<Enter><Enter>R PC 1000H<Enter>T<Enter>T<Enter>T<Enter>5<Enter>");
  const auto& machine = run.monitor->machine();
  EXPECT_EQ(machine.control.halted, 1);
  EXPECT_EQ(machine.registers.PC(), 0x1003);
  EXPECT_EQ(machine.registers.Get(RegisterIndex::B), 0);
  EXPECT_EQ(run.TracePane()[4], "");  // nothing listed after the three steps
  EXPECT_EQ(run.LastAnswer(), "Prozessor im Halt-Zustand");
}

}  // namespace

namespace {

// SIMTAKT sets the pace in kHz and says which is in force; CONFIG.ZAM sets it with TAKT:.
TEST(Pace, SimtaktSetsAndShowsThePace) {
  ProgramHarness harness;
  struct Case {
    const char* keys;
    const char* answer;
    unsigned pace;
  };
  const Case cases[] = {
      {"SIMTAKT<Enter>", "Takt: so schnell wie möglich", 0},
      {"SIMTAKT 3072<Enter>", "Takt: 3072 kHz", 3072},
      {"SIMTAKT 3072<Enter>SIMTAKT<Enter>", "Takt: 3072 kHz", 3072},
      {"SIMTAKT $C00<Enter>", "Takt: 3072 kHz", 3072},
      {"SIMTAKT 3072<Enter>SIMTAKT 0<Enter>", "Takt: so schnell wie möglich", 0},
      {"SIMTAKT 3072<Enter>SIMTAKT 3072X<Enter>", "numerischer Ausdruck erwartet", 3072},
      {"SIMTAKT 3072<Enter>SIMTAKT 65536<Enter>", "Wert ist zu groß", 3072},
  };
  for (const Case& c : cases) {
    const auto run = harness.Run(c.keys);
    EXPECT_EQ(run.LastAnswer(), c.answer) << c.keys;
    EXPECT_EQ(run.monitor->state().clockKilohertz, c.pace) << c.keys;
  }
  harness.WriteFile("CONFIG.ZAM", "; the trainer kit's pace\r\ntakt: 3072\r\n");
  EXPECT_EQ(harness.Run("SIMTAKT<Enter>").LastAnswer(), "Takt: 3072 kHz");
  harness.WriteFile("CONFIG.ZAM", "TAKT: schnell\r\n");
  EXPECT_EQ(harness.Run("SIMTAKT<Enter>").LastAnswer(), "Takt: so schnell wie möglich");
}

// 1000: LXI B,0000 / loop: DCX B / MOV A,B / ORA C / JNZ loop / HLT: 10 + 65,535 × 24 + 21 + 5
// cycles, 1.572876 s at 1 MHz. On the scripted console the run takes no real time; its clock moves only by
// the pauses of the pace, so the time that the run waited is the time its cycles take, less what
// is left of the last slice of 5 ms.
const std::string kDelayLoop = "E 1000H<Enter>01 00 00 0B 78 B1 C2 03 10 76<Enter><Enter>";

TEST(Pace, GRunsAtThePaceOfItsClockCycles) {
  ProgramHarness harness;
  for (unsigned kilohertz : {1000u, 3072u}) {
    const auto run =
        harness.Run(kDelayLoop + "SIMTAKT " + std::to_string(kilohertz) + "<Enter>G 1000H<Enter>" + kAfterRun);
    const zam::cpu::Machine& machine = run.monitor->machine();
    ASSERT_EQ(machine.control.halted, 1);
    const std::uint64_t cycles = 10 + 65535ull * 24 + 21 + 5;
    EXPECT_EQ(machine.cycles, cycles);
    const double due = static_cast<double>(cycles) / kilohertz * 1e6;  // nanoseconds
    const auto waited = static_cast<double>(run.console->Now().count());
    EXPECT_LE(waited, due) << kilohertz;
    EXPECT_GE(waited, due - 5e6 - 18e6 / kilohertz) << kilohertz;
  }
  // As fast as possible: no pause at all.
  EXPECT_EQ(harness.Run(kDelayLoop + "G 1000H<Enter>" + kAfterRun).console->Now().count(), 0);
}

// The pace changes nothing of what the run does: a key after N key tests stops it after N + 1
// instructions, breakpoints stop it where they stand.
TEST(Pace, KeysAndBreakpointsStopAPacedRunExactly) {
  ProgramHarness harness;
  for (const char* pace : {"", "SIMTAKT 3072<Enter>"}) {
    auto run = harness.Run(kCounter + pace + "G 1000H<Enter><Poll 200000>x");
    EXPECT_EQ(A(run), 100000 % 256) << pace;  // MVI, then 100,000 pairs of INR and JMP
    EXPECT_EQ(run.monitor->machine().cycles, 7u + 100000u * 14u) << pace;
    run = harness.Run(kCounter + pace + "G 1000H 1003H<Enter>" + kAfterRun);
    EXPECT_EQ(Pc(run), 0x1003) << pace;
    EXPECT_EQ(run.LastAnswer(), "Breakpoint 1 erreicht") << pace;
  }
}

}  // namespace

namespace {

// The trace listing names each instruction as memory held it when it was reached: an instruction
// that overwrites its own opcode is listed as it was before it ran.
TEST(TraceListing, ListsEachInstructionAsItWasWhenReached) {
  ProgramHarness harness;
  // 1000: NOP / 1001: MVI A,76 / 1003: STA 1003 (puts a HLT over itself) / 1006: HLT. The run's
  // first block is the NOP (its key test is made for real), the second the rest.
  const auto run =
      harness.Run("E 1000H<Enter>00 3E 76 32 03 10 76<Enter><Enter>DIS ON<Enter>G 1000H<Enter>" + kAfterRun);
  const auto trace = run.TracePane();
  ASSERT_GE(trace.size(), 6u);
  EXPECT_EQ(trace[0], "0000: RET");  // from the start-up
  EXPECT_EQ(trace[1], "1000: NOP");
  EXPECT_EQ(trace[2], "1001: MVI  A,76");
  EXPECT_EQ(trace[3], "1003: STA  1003");
  EXPECT_EQ(trace[4], "1006: HLT");
  EXPECT_EQ(trace[5], "1007: NOP");
  EXPECT_EQ(run.monitor->machine().memory.Read(0x1003), 0x76);
}

}  // namespace
