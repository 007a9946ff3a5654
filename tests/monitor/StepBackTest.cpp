// Stepping back at the prompt: Z after T, after a recorded G, over the interrupt commands, its
// messages, and the history's end when a command changes the machine outside the recorded steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cpu/Execute.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

// A count-down loop: START 1000 MVI B,5; SCHLEIFE 1002 DCR B; 1003 JNZ SCHLEIFE; then the byte
// at 2000 counted up (a memory write) and OUT to port F0 in the loop, HLT at the end.
constexpr const char* kProgram =
    "\tORG 1000H\r\n"
    "START:\tMVI B,5\r\n"
    "\tLXI H,2000H\r\n"
    "SCHLEIFE: DCR B\r\n"
    "\tINR M\r\n"
    "\tMOV A,B\r\n"
    "\tOUT 0F0H\r\n"
    "\tJNZ SCHLEIFE\r\n"
    "\tHLT\r\n"
    "\tEND\r\n";

bool Contains(const std::vector<std::string>& rows, const std::string& text) {
  return std::find(rows.begin(), rows.end(), text) != rows.end();
}

std::string LastTraceLine(const ProgramRun& run) {
  const std::vector<std::string> rows = run.TracePane();
  for (std::size_t i = rows.size(); i-- > 0;)
    if (!rows[i].empty()) return rows[i];
  return "";
}

// The register pane's rows (screen rows 5 to 11, columns 2 to 27).
std::vector<std::string> RegisterPane(const ProgramRun& run) {
  std::vector<std::string> rows;
  for (int row = 5; row <= 11; ++row) rows.push_back(run.Cells(row, 2, 27));
  return rows;
}

TEST(StepBack, TheStudentStepsBackThreeInstructions) {
  ProgramHarness harness;
  harness.WriteFile("prog", kProgram);
  // As the student types it: breakpoint 2 at SCHLEIFE (BP sets breakpoint 1 at 0001), a run from
  // START, three single steps and three steps back.
  const std::string session = "ASM PROG<Enter>SYM ON<Enter>BP 1 SCHLEIFE<Enter>G START<Enter><Poll 10000>";
  const ProgramRun atStop = harness.Run(session);
  EXPECT_TRUE(Contains(atStop.TracePane(), "1005: SCHLEIFE: DCR  B"));
  const ProgramRun stepped = harness.Run(session + "T<Enter>T<Enter>T<Enter>T<Enter>T<Enter>");
  EXPECT_EQ(LastTraceLine(stepped), "1005: SCHLEIFE: DCR  B");
  EXPECT_TRUE(Contains(stepped.TracePane(), "100A:           JNZ  SCHLEIFE"));
  const ProgramRun back = harness.Run(session + "T<Enter>T<Enter>T<Enter>T<Enter>T<Enter>Z 5<Enter>");
  EXPECT_EQ(RegisterPane(back), RegisterPane(atStop));
  EXPECT_TRUE(back.monitor->machine() == atStop.monitor->machine());
  EXPECT_EQ(LastTraceLine(back), "1005: SCHLEIFE: DCR  B");
  // Three of the five back: the registers of three steps earlier, the memory byte counted back too.
  const ProgramRun two = harness.Run(session + "T<Enter>T<Enter>");
  const ProgramRun threeBack = harness.Run(session + "T<Enter>T<Enter>T<Enter>T<Enter>T<Enter>Z 3<Enter>");
  EXPECT_EQ(RegisterPane(threeBack), RegisterPane(two));
  EXPECT_TRUE(threeBack.monitor->machine() == two.monitor->machine());
  // T goes forward again from there.
  const ProgramRun again =
      harness.Run(session + "T<Enter>T<Enter>T<Enter>T<Enter>T<Enter>Z 3<Enter>T<Enter>T<Enter>T<Enter>");
  EXPECT_TRUE(again.monitor->machine() == stepped.monitor->machine());
}

TEST(StepBack, ARecordedRunStepsBackToWhereSingleStepsWere) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  // With VERLAUF ON the run to HLT is recorded: Z 4 goes back to where single steps from START were
  // four steps before the end, the port and the counted byte included.
  const ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>VERLAUF ON<Enter>G START<Enter><Poll 10000>Z 4<Enter>");
  EXPECT_TRUE(Contains(run.CommandPane(), "Verlauf ein"));
  EXPECT_TRUE(Contains(run.CommandPane(), "CPU im Halt-Zustand"));
  zam::cpu::Machine machine = harness.Run("ASM PROG.ZAM<Enter>R PC START<Enter>").monitor->machine();
  std::vector<zam::cpu::Machine> states{machine};
  while (machine.control.halted == 0) {
    zam::cpu::StepInstruction(machine);
    states.push_back(machine);
  }
  ASSERT_GE(states.size(), 5u);
  EXPECT_TRUE(run.monitor->machine() == states[states.size() - 5]);
  EXPECT_EQ(run.monitor->machine().control.halted, 0);
  // The whole run back: the state at START, memory and port as before.
  const ProgramRun all = harness.Run("ASM PROG.ZAM<Enter>VERLAUF ON<Enter>G START<Enter><Poll 10000>Z 2000<Enter>");
  EXPECT_TRUE(all.monitor->machine() == states.front());
  EXPECT_EQ(all.LastAnswer(), "Nur " + std::to_string(states.size() - 1) + " Schritte im Verlauf");
  // Without VERLAUF ON a run is not recorded, and the steps before it are gone.
  const ProgramRun plain = harness.Run("ASM PROG.ZAM<Enter>R PC START<Enter>T<Enter>G<Enter><Poll 10000>Z<Enter>");
  EXPECT_EQ(plain.LastAnswer(), "Kein Schritt im Verlauf");
}

TEST(StepBack, InterruptCommandsAndHaltStepBackExactly) {
  ProgramHarness harness;
  // SIM with 08 unmasks all three, EI, then HLT: the command 5 ends the halt, pushes the PC, and
  // runs the RET at 002C. (Single T's: keys typed after T n would end it after one step.) Z 2 undoes the RET and the
  // interrupt; Z 1 more undoes the HLT.
  const std::string setup = "E 1000H<Enter>3E 08 30 FB 76 00<Enter><Enter>R PC 1000H<Enter>R SP 2000H<Enter>";
  const ProgramRun halted = harness.Run(setup + "T<Enter>T<Enter>T<Enter>T<Enter>");
  EXPECT_EQ(halted.monitor->machine().control.halted, 1);
  const ProgramRun served = harness.Run(setup + "T<Enter>T<Enter>T<Enter>T<Enter>5<Enter>");
  EXPECT_EQ(served.monitor->machine().control.halted, 0);
  EXPECT_EQ(served.monitor->machine().registers.PC(), 0x1005);
  const ProgramRun back = harness.Run(setup + "T<Enter>T<Enter>T<Enter>T<Enter>5<Enter>Z 2<Enter>");
  EXPECT_TRUE(back.monitor->machine() == halted.monitor->machine());
  const ProgramRun beforeHalt = harness.Run(setup + "T<Enter>T<Enter>T<Enter>");
  EXPECT_TRUE(harness.Run(setup + "T<Enter>T<Enter>T<Enter>T<Enter>5<Enter>Z 3<Enter>").monitor->machine() ==
              beforeHalt.monitor->machine());
}

TEST(StepBack, AChangeOutsideTheStepsEndsTheHistory) {
  ProgramHarness harness;
  const std::string setup = "E 1000H<Enter>04 04 04 04<Enter><Enter>R PC 1000H<Enter>";  // INR B four times
  // Commands that change nothing keep it: U, DC, BP, VERLAUF, SYM, I.
  ProgramRun run =
      harness.Run(setup + "T<Enter>T<Enter>U 1000H<Enter>DC 2000H<Enter>BP 1003H<Enter>I 10H<Enter>Z 2<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1000);
  // One that changes the machine ends it: R, E, O, RESET, C.
  for (const char* change : {"R A 5", "E 3000H<Enter>01<Enter>", "O 10H 1", "RESET"}) {
    run = harness.Run(setup + "T<Enter>T<Enter>" + change + "<Enter>Z<Enter>");
    EXPECT_EQ(run.LastAnswer(), "Kein Schritt im Verlauf") << change;
  }
  // A C while the CPU is not halted changes nothing.
  run = harness.Run(setup + "T<Enter>T<Enter>C<Enter>Z<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1001);
  // G on a halted CPU runs nothing and keeps it.
  run = harness.Run("E 1000H<Enter>04 76<Enter><Enter>R PC 1000H<Enter>T<Enter>T<Enter>G<Enter>Z 2<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1000);
  EXPECT_EQ(run.monitor->machine().control.halted, 0);
}

TEST(StepBack, TheSwitchAndTheMessages) {
  ProgramHarness harness;
  ProgramRun run = harness.Run("Z<Enter>");
  EXPECT_EQ(run.LastAnswer(), "Kein Schritt im Verlauf");
  EXPECT_EQ(run.console->beepCount(), 1);
  run = harness.Run("T<Enter>T<Enter>VERLAUF<Enter>VERLAUF ON<Enter>VERLAUF<Enter>VERLAUF OFF<Enter>");
  const auto command = run.CommandPane();
  EXPECT_TRUE(Contains(command, "Verlauf aus, 2 Schritte gemerkt"));
  EXPECT_TRUE(Contains(command, "Verlauf ein, 2 Schritte gemerkt"));
  EXPECT_EQ(run.LastAnswer(), "Verlauf aus");
  // With the ring full the answer still stands on one line of the command pane.
  EXPECT_EQ(harness
                .Run("E 1000H<Enter>C3 00 10<Enter><Enter>VERLAUF ON<Enter>G 1000H<Enter><Poll 300000>x"
                     "VERLAUF<Enter>")
                .LastAnswer(),
            "Verlauf ein, 262144 Schritte gemerkt");
  EXPECT_EQ(harness.Run("T<Enter>Z X<Enter>").LastAnswer(), "numerischer Ausdruck erwartet");
  // Z 0 takes nothing back; the count is read as T reads it ($ hexadecimal).
  EXPECT_EQ(harness.Run("R PC 100H<Enter>T 3<Enter><Poll 100>Z 0<Enter>").monitor->machine().registers.PC(), 0x103);
  EXPECT_EQ(harness.Run("R PC 100H<Enter>T 20<Enter><Poll 100>Z $10<Enter>").monitor->machine().registers.PC(), 0x104);
  // Words the table refused before stay refused, and the old commands stay what they were.
  EXPECT_EQ(harness.Run("ZZ<Enter>").LastAnswer(), "Befehl nicht bekannt");
  EXPECT_EQ(harness.Run("VERL<Enter>").LastAnswer(), "Befehl nicht bekannt");
  EXPECT_EQ(harness.Run("SY<Enter>").LastAnswer(), "Befehl nicht bekannt");
  EXPECT_EQ(harness.Run("R PC 100H<Enter>TB 3<Enter><Poll 100>").monitor->machine().registers.PC(), 0x103);
}

TEST(StepBack, F1AfterTheCommandWordsOpensTheirSections) {
  ProgramHarness harness;
  for (const auto& [keys, title] : {std::pair{"z<F1><Dump><Esc>", "Z  -  SCHRITTE ZURÜCK"},
                                    std::pair{"verlauf on<F1><Dump><Esc>", "VERLAUF  -  DIE SCHRITTE VON G MERKEN"}}) {
    const ProgramRun run = harness.Run(keys);
    ASSERT_FALSE(run.console->dumps().empty()) << keys;
    EXPECT_NE(run.console->dumps()[0].find(title), std::string::npos) << run.console->dumps()[0];
  }
}

}  // namespace
