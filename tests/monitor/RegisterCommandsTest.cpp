// R, I, O, P1 and P2 from the prompt, and the register, stack, memory and port panes they redraw.
#include <gtest/gtest.h>

#include "support/ProgramHarness.h"

using zam::cpu::RegisterIndex;
using zam::testing::ProgramHarness;

namespace {

TEST(SetRegister, EveryTargetAndItsPane) {
  ProgramHarness harness;
  const auto run = harness.Run(
      "R A 12H<Enter>R B 34H<Enter>R C 56H<Enter>R D 78H<Enter>R E 9AH<Enter>R H BCH<Enter>R L DEH<Enter>"
      "R SP FFFEH<Enter>R PSW 0FFH<Enter>");
  const auto& registers = run.monitor->machine().registers;
  EXPECT_EQ(registers.Get(RegisterIndex::A), 0x12);
  EXPECT_EQ(registers.Pair(RegisterIndex::B), 0x3456);
  EXPECT_EQ(registers.Pair(RegisterIndex::D), 0x789A);
  EXPECT_EQ(registers.Pair(RegisterIndex::H), 0xBCDE);
  EXPECT_EQ(registers.SP(), 0xFFFE);
  EXPECT_EQ(registers.flags, 0xFF);
  EXPECT_EQ(run.Cells(5, 3, 11), "RegA:  12");
  EXPECT_EQ(run.Cells(6, 3, 25), "RegB:  34    RegC:   56");
  EXPECT_EQ(run.Cells(8, 3, 25), "RegH:  BC    RegL:   DE");
  EXPECT_EQ(run.Cells(9, 10, 13), "FFFE");
  EXPECT_EQ(run.Cells(11, 10, 17), "11x1x1x1");
  // The stack pane reads from FFFE: the word at FFFE, then 0000 (00C9 from the RET bytes) and so on.
  EXPECT_EQ(run.Cells(12, 30, 38), "+00: 0000");
  EXPECT_EQ(run.Cells(11, 30, 38), "+02: 00C9");
  EXPECT_EQ(run.Cells(8, 30, 38), "+08: 0000");
  EXPECT_EQ(run.Cells(7, 30, 38), "+0A: 00C9");
  EXPECT_EQ(run.console->beepCount(), 0);
}

TEST(SetRegister, PairsAndLongNames) {
  ProgramHarness harness;
  auto run = harness.Run("R HL 1234H<Enter>R de 5678H<Enter>R bc 9<Enter>R PSWX 2AH<Enter>R DEX 1<Enter>");
  const auto& registers = run.monitor->machine().registers;
  EXPECT_EQ(registers.Get(RegisterIndex::H), 0x12);
  EXPECT_EQ(registers.Get(RegisterIndex::L), 0x34);
  EXPECT_EQ(registers.Pair(RegisterIndex::D), 0x5678);
  EXPECT_EQ(registers.Pair(RegisterIndex::B), 0x0009);
  EXPECT_EQ(registers.flags, 0x2A);  // bits 5, 3 and 1 are stored as given
  EXPECT_EQ(run.Cells(11, 10, 17), "00x0x0x0");
  EXPECT_EQ(run.LastAnswer(), "Keine Registerbezeichnung");  // DEX is cut to DEX, not DE
}

TEST(SetRegister, WarningsAndErrors) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      // clang-format off
      {"R A 1FFH", "Wert ist zu gro\xC3\x9F"}, {"R PSW 100H", "Wert ist zu gro\xC3\x9F"},
      {"R X 1", "Keine Registerbezeichnung"}, {"R M 1", "Keine Registerbezeichnung"},
      {"R A", "Fehler in neuem Wert"},        {"R A 1G", "Fehler in neuem Wert"},
      {"R", "Fehler in neuem Wert"},          {"R 5", "Fehler in neuem Wert"},
      // clang-format on
      {"R SP 1", ""},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(c.line) + "<Enter>");
    EXPECT_EQ(run.CommandPane()[3], *c.message ? c.message : ">") << c.line;
  }
  ProgramHarness harness;
  auto run = harness.Run("R A 1FFH<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.Get(RegisterIndex::A), 0xFF);
  EXPECT_EQ(run.Cells(5, 10, 11), "FF");
  run = harness.Run("R X 1<Enter>R B 1G<Enter>");
  EXPECT_EQ(run.monitor->machine().registers, zam::cpu::RegisterFile{});
  EXPECT_EQ(run.console->beepCount(), 2);
}

TEST(SetRegister, PcShowsTheInstructionAndMovesTheListAddress) {
  ProgramHarness harness;
  const auto run = harness.Run("E 100H<Enter>3E 05<Enter><Enter>U 2000H<Enter>R PC 100H<Enter>U<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x100);
  const auto trace = run.TracePane();
  // R PC cleared the trace pane and wrote the instruction at 0100; U then listed ten lines from
  // 0100, and the last line end scrolled R PC's line away.
  EXPECT_EQ(trace[0], "0100: MVI  A,05");
  EXPECT_EQ(trace[1], "0102: NOP");
  EXPECT_EQ(trace[9], "010A: NOP");
  EXPECT_EQ(trace[10], "");
  EXPECT_EQ(run.Cells(10, 10, 13), "0100");
}

TEST(Ports, InputOutputAndTheirPanes) {
  ProgramHarness harness;
  auto run = harness.Run("O F0H 81H<Enter>O E1H 5AH<Enter>I F0H<Enter>I 0<Enter>");
  EXPECT_EQ(run.monitor->machine().ports.Read(0xF0), 0x81);
  const auto pane = run.CommandPane();
  // Nine rows were written into the eight-row pane, so the first has scrolled away.
  EXPECT_EQ(pane[3], ">I F0H");
  EXPECT_EQ(pane[4], "81");
  EXPECT_EQ(pane[5], ">I 0");
  EXPECT_EQ(pane[6], "00");
  EXPECT_EQ(pane[7], ">");
  EXPECT_EQ(run.Cells(21, 41, 49), "  E0 005A");
  EXPECT_EQ(run.Cells(22, 41, 47), "  F0 81");
  EXPECT_EQ(run.Cells(24, 52, 59), "10000001");
  struct Case {
    const char* line;
    const char* message;
  };
  // clang-format off
  for (const Case& c : {Case{"O 100H 1", "Fehler in Port-Adresse"}, {"O F0H 100H", "Fehler in neuem Wert"},
                        {"O", "Fehler in Port-Adresse"}, {"O 1", "Fehler in neuem Wert"},
                        {"I 100H", "Fehler in Port-Adresse"}, {"I", "Fehler in Port-Adresse"}}) {
    // clang-format on
    run = harness.Run(std::string("O F0H 7<Enter>") + c.line + "<Enter>");
    EXPECT_EQ(run.LastAnswer(), c.message) << c.line;
    EXPECT_EQ(run.monitor->machine().ports.Read(0xF0), 7) << c.line;
    EXPECT_EQ(run.monitor->machine().ports.Read(0x01), 0) << c.line;
  }
}

TEST(Ports, RefusedOutputStillRedrawsThePortPane) {
  // The ports change behind the panes' back (as a program's OUT would), then O is refused: the
  // port block and the binary pane show the new values all the same.
  for (const char* line : {"O 100H 1", "O F0H 100H", "O", "O F0H"}) {
    ProgramHarness harness;
    auto run = harness.Run("");
    ASSERT_TRUE(run.keysRanOut);
    ASSERT_EQ(run.Cells(22, 41, 49), "  F0 0000") << "the pane before";
    run.monitor->machine().ports.Write(0xF0, 0x81);
    run.monitor->machine().ports.Write(0xF1, 0x5A);
    run.monitor->ExecuteCommandLine(line);
    EXPECT_EQ(run.console->beepCount(), 1) << line;
    EXPECT_EQ(run.Cells(22, 41, 49), "  F0 815A") << line;
    EXPECT_EQ(run.Cells(24, 52, 59), "10000001") << line;
    EXPECT_EQ(run.Cells(24, 71, 78), "01011010") << line;
  }
}

TEST(DisplayPorts, P1AndP2ShowTheirPortsInBinary) {
  ProgramHarness harness;
  auto run = harness.Run("O 12H 0A5H<Enter>P1 12H<Enter>P2 1F0H<Enter>");
  EXPECT_EQ(run.Cells(24, 42, 59), "Port[12]: 10100101");
  EXPECT_EQ(run.Cells(24, 61, 78), "Port[F0]: 00000000");
}

// P1, P2, DI and DC from the start-up state: the answer (empty: none, and no beep) and the four
// pane addresses afterwards.
TEST(PaneAddresses, MessagesAndState) {
  struct Case {
    const char* line;
    const char* message;
    unsigned portPane, memoryPane, port1, port2;
  };
  const char* kTooLargeDi = "Wert ist zu gro\xC3\x9F";
  const char* kTooLargeP = "Wert zu gro\xC3\x9F";
  // clang-format off
  const Case cases[] = {
      {"P1 12H",   "",                              0xE0, 0x1800, 0x12, 0xF1},
      {"P2 0",     "",                              0xE0, 0x1800, 0xF0, 0x00},
      {"P2 1F0H",  kTooLargeP,                      0xE0, 0x1800, 0xF0, 0xF0},  // the low byte is used
      {"P1",       "numerischer Ausdruck erwartet", 0xE0, 0x1800, 0xF0, 0xF1},
      {"P2 XYZ",   "numerischer Ausdruck erwartet", 0xE0, 0x1800, 0xF0, 0xF1},
      {"DI F8H",   "",                              0xF8, 0x1800, 0xF0, 0xF1},
      {"DI 1E0H",  kTooLargeDi,                     0xE0, 0x1800, 0xF0, 0xF1},
      {"DI 1F8H",  kTooLargeDi,                     0xF8, 0x1800, 0xF0, 0xF1},  // the low byte is used
      {"DI XYZ",   "Fehler in Port-Adresse",        0xE0, 0x1800, 0xF0, 0xF1},
      {"DI",       "Fehler in Port-Adresse",        0xE0, 0x1800, 0xF0, 0xF1},
      {"DC 2000H", "",                              0xE0, 0x2000, 0xF0, 0xF1},
      {"DC FFFFH", "",                              0xE0, 0xFFFF, 0xF0, 0xF1},
      {"DC",       "Fehler in Adresse",             0xE0, 0x1800, 0xF0, 0xF1},
      {"DC 1G",    "Fehler in Adresse",             0xE0, 0x1800, 0xF0, 0xF1},
  };
  // clang-format on
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(c.line) + "<Enter>");
    const bool reported = *c.message != '\0';
    EXPECT_EQ(run.CommandPane()[3], reported ? c.message : ">") << c.line;
    EXPECT_EQ(run.console->beepCount(), reported ? 1 : 0) << c.line;
    const auto& state = run.monitor->state();
    EXPECT_EQ(state.portPaneStart, c.portPane) << c.line;
    EXPECT_EQ(state.memoryPaneStart, c.memoryPane) << c.line;
    EXPECT_EQ(state.displayPort1, c.port1) << c.line;
    EXPECT_EQ(state.displayPort2, c.port2) << c.line;
  }
}

TEST(StatusPanes, MemoryPaneWrapsAndRotatesItsHeads) {
  ProgramHarness harness;
  auto run = harness.Run("DC FFF0H<Enter>");
  EXPECT_EQ(run.Cells(15, 41, 44), "FFF0");
  EXPECT_EQ(run.Cells(16, 41, 44), "0000");
  EXPECT_EQ(run.Cells(17, 41, 44), "0010");
  EXPECT_EQ(run.Cells(18, 41, 44), "0020");
  EXPECT_EQ(run.Cells(16, 46, 61), "C900000000000000");
  run = harness.Run("DC 1805H<Enter>");
  EXPECT_EQ(run.Cells(14, 46, 77), " 5 6 7 8 9 A B C D E F 0 1 2 3 4");
  EXPECT_EQ(run.Cells(18, 41, 44), "1835");
}

TEST(StatusPanes, PortPaneWrapsAndDiShowsTheLowByte) {
  ProgramHarness harness;
  auto run = harness.Run("O 8 77H<Enter>DI F8H<Enter>");
  EXPECT_EQ(run.Cells(20, 46, 77), " 8 9 A B C D E F 0 1 2 3 4 5 6 7");
  EXPECT_EQ(run.Cells(21, 41, 44), "  F8");
  EXPECT_EQ(run.Cells(22, 41, 47), "  08 77");
  // Above FF the low byte is shown, with the warning.
  run = harness.Run("DI 1F8H<Enter>");
  EXPECT_EQ(run.Cells(21, 41, 44), "  F8");
}

TEST(StatusPanes, StackAtFFFFReadsItsHighByteFromZero) {
  ProgramHarness harness;
  const auto run = harness.Run("E FFFFH<Enter>34<Enter><Enter>R SP FFFFH<Enter>");
  EXPECT_EQ(run.Cells(12, 35, 38), "C934");  // low byte 34 at FFFF, high byte C9 at 0000
}

}  // namespace
