// E, F, M, RAND, RESET and MEM from the prompt: what they store, what they report, what they redraw.
#include <gtest/gtest.h>

#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

// The cast keeps the low 16 bits, so a sum that runs past FFFF reads from 0000 on.
std::uint8_t Byte(const ProgramRun& run, unsigned address) {
  return run.monitor->machine().memory.Read(static_cast<std::uint16_t>(address));
}

// The command itself stands on pane[2], the row of the first prompt, so pane[3] is the first row E
// writes. Each data row starts with the address after the last stored byte: three bytes from 1000
// lead to 1003, one more to 1004. The empty row at 1004 ends E, and only then does the topic
// return to Hilfe.
TEST(EnterMemory, StoresLineByLineAndEndsOnAnEmptyLine) {
  ProgramHarness harness;
  const auto run = harness.Run("e 1000h<Enter>3E 0A C9<Enter>ff<Enter><Enter>");
  EXPECT_EQ(Byte(run, 0x1000), 0x3E);
  EXPECT_EQ(Byte(run, 0x1001), 0x0A);
  EXPECT_EQ(Byte(run, 0x1002), 0xC9);
  EXPECT_EQ(Byte(run, 0x1003), 0xFF);
  const auto pane = run.CommandPane();
  EXPECT_EQ(pane[3], "1000: 3E 0A C9");
  EXPECT_EQ(pane[4], "1003: ff");
  EXPECT_EQ(pane[5], "1004:");
  EXPECT_EQ(pane[6], ">");
  EXPECT_EQ(run.monitor->state().helpTopic, "Hilfe");
  EXPECT_EQ(run.console->beepCount(), 0);
}

// The keys run out while E still waits for its first data row, so the state is caught in the
// middle of the command.
TEST(EnterMemory, TopicIsEWhileItRuns) {
  ProgramHarness harness;
  const auto run = harness.Run("e 1000h<Enter>");
  EXPECT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.monitor->state().helpTopic, "E");
}

// Tokens are stored one by one as they are read, so those before a bad one stay in memory and the
// rest of the row is dropped. E goes on after the error: the first Enter sends the row, the
// second, on an empty row, ends the command.
TEST(EnterMemory, BadTokensStopTheLine) {
  struct Case {
    const char* line;
    std::vector<std::uint8_t> stored;  // from 2000 on
    bool error;
  };
  const Case cases[] = {
      {"10H", {}, true},               // data bytes take no suffix
      {"1,2", {0x01}, true},           // the comma makes an empty token
      {" 11", {}, true},               // a blank at the start too
      {"123 4", {0x23, 0x04}, false},  // only the low byte counts
      {"1  2   ", {0x01, 0x02}, false},
      {"a b zz c", {0x0A, 0x0B}, true},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string("E 2000H<Enter>") + c.line + "<Enter><Enter>");
    for (std::size_t i = 0; i < c.stored.size(); ++i)
      EXPECT_EQ(Byte(run, 0x2000 + static_cast<unsigned>(i)), c.stored[i]) << c.line;
    // Nothing may follow the stored bytes: in "a b zz c" neither zz nor the valid c reaches 2002.
    EXPECT_EQ(Byte(run, 0x2000 + static_cast<unsigned>(c.stored.size())), 0) << c.line;
    const auto pane = run.CommandPane();
    if (c.error) {
      EXPECT_EQ(pane[4], "numerischer Ausdruck erwartet") << c.line;
      EXPECT_EQ(run.console->beepCount(), 1) << c.line;
      char next[8];
      // E asks again at the first address not yet filled, which is 2002 after "a b zz c" and still
      // 2000 after "10H".
      std::snprintf(next, sizeof next, "%04X:", 0x2000 + static_cast<unsigned>(c.stored.size()));
      EXPECT_EQ(pane[5], next) << c.line;
    } else {
      EXPECT_EQ(run.console->beepCount(), 0) << c.line;
    }
  }
}

// DC puts FFF0 at the top of the memory pane first, so that both sides of the wrap are visible
// when E writes 11 to FFFF and 22 to 0000.
TEST(EnterMemory, WrapsAtFFFFAndRefreshesThePanes) {
  ProgramHarness harness;
  const auto run = harness.Run("DC FFF0H<Enter>E FFFFH<Enter>11 22<Enter><Enter>");
  EXPECT_EQ(Byte(run, 0xFFFF), 0x11);
  EXPECT_EQ(Byte(run, 0x0000), 0x22);
  EXPECT_EQ(run.CommandPane()[5], "0001:");
  // Memory pane from FFF0: the row FFF0 ends in 11, the row 0000 starts with 22 (then 00 from
  // the RET byte's neighbour).
  EXPECT_EQ(run.Cells(15, 41, 77), "FFF0 00000000000000000000000000000011");
  EXPECT_EQ(run.Cells(16, 41, 49), "0000 2200");
  // The stack pane shows the word at SP = 0000: 0022 now.
  EXPECT_EQ(run.Cells(12, 35, 38), "0022");
}

TEST(EnterMemory, BadAddress) {
  ProgramHarness harness;
  for (const char* line : {"E", "E XYZ", "E 1FG"}) {
    const auto run = harness.Run(std::string(line) + "<Enter>");
    EXPECT_EQ(run.CommandPane()[3], "Fehler in Adresse") << line;
    EXPECT_EQ(run.CommandPane()[4], ">") << line;
  }
}

// F takes start, count and value. The end is exclusive: 2000 with count 10H fills up to 200F, and
// the bytes on either side must stay 0. Each Run starts with fresh memory, which is why 2000 can
// be expected to be 0 again in the refused cases.
TEST(FillMemory, FillsWrapsAndRefuses) {
  ProgramHarness harness;
  auto run = harness.Run("F 2000H 10H FFH<Enter>");
  for (unsigned a = 0x2000; a < 0x2010; ++a) EXPECT_EQ(Byte(run, a), 0xFF);
  EXPECT_EQ(Byte(run, 0x1FFF), 0);
  EXPECT_EQ(Byte(run, 0x2010), 0);
  run = harness.Run("F FFFEH 4 7<Enter>");
  EXPECT_EQ(Byte(run, 0xFFFE), 7);
  EXPECT_EQ(Byte(run, 0xFFFF), 7);
  EXPECT_EQ(Byte(run, 0x0000), 7);  // the RET byte there is overwritten
  EXPECT_EQ(Byte(run, 0x0001), 7);
  EXPECT_EQ(Byte(run, 0x0002), 0);
  // A count of 0 is accepted and stores nothing; it does not stand for the whole 64K.
  run = harness.Run("F 1800H 0 5<Enter>");
  EXPECT_EQ(Byte(run, 0x1800), 0);
  // In order: a value that does not fit a byte, a missing value, a bad address, no arguments.
  for (const char* line : {"F 2000H 10H 100H", "F 2000H 10H", "F X 1 1", "F"}) {
    run = harness.Run(std::string(line) + "<Enter>");
    EXPECT_EQ(run.CommandPane()[3], "Fehler in Bereich oder Wert") << line;
    EXPECT_EQ(Byte(run, 0x2000), 0) << line;
  }
  run = harness.Run("F 1800H 3 AAH<Enter>");
  EXPECT_EQ(run.Cells(15, 46, 53), "AAAAAA00");  // the memory pane was redrawn
}

TEST(MoveMemory, OverlapSafeBothWays) {
  ProgramHarness harness;
  // 1000..100F hold 01..10; moved up by one without repeating the first byte.
  std::string enter = "E 1000H<Enter>1 2 3 4 5 6 7 8 9 A B C D E F 10<Enter><Enter>";
  // M takes source, count and destination. Copying upwards from 1000 would overwrite 1001 before
  // it was read and spread 01 over the whole range.
  auto run = harness.Run(enter + "M 1000H 10H 1001H<Enter>");
  EXPECT_EQ(Byte(run, 0x1000), 0x01);
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(Byte(run, 0x1001 + i), i + 1) << i;
  // The opposite overlap: here copying from the top down would spread the last byte, 10.
  run = harness.Run(enter + "M 1001H 0FH 1000H<Enter>");
  for (unsigned i = 0; i < 15; ++i) EXPECT_EQ(Byte(run, 0x1000 + i), i + 2) << i;
  EXPECT_EQ(Byte(run, 0x100F), 0x10);
  run = harness.Run(enter + "M 1000H 2 FFFFH<Enter>");
  EXPECT_EQ(Byte(run, 0xFFFF), 0x01);
  EXPECT_EQ(Byte(run, 0x0000), 0x02);
  // MV without a destination gets the range error, not the answer for an unknown command.
  run = harness.Run(enter + "MV 1000H 2<Enter>");
  EXPECT_EQ(run.CommandPane().back(), ">");
  EXPECT_NE(run.Text().find("Fehler in Bereich"), std::string::npos);
}

TEST(RandomMemory, SixteenDotsAndTheSameSequenceEveryRun) {
  ProgramHarness harness;
  const auto first = harness.Run("RAND<Enter>");
  EXPECT_EQ(first.CommandPane()[3], std::string(16, '.'));
  EXPECT_EQ(first.CommandPane()[4], ">");
  const auto second = harness.Run("RAND<Enter>");
  // These refer to memory inside the two runs, so both runs must stay alive for the comparisons
  // below.
  const auto& a = first.monitor->machine().memory;
  const auto& b = second.monitor->machine().memory;
  EXPECT_TRUE(a == b);
  // Not a constant fill: the bytes vary and all 256 values appear.
  std::array<bool, 256> seen{};
  // The counter is wider than 16 bits because a 16-bit one would wrap to 0 and never reach the
  // end.
  for (unsigned address = 0; address < 0x10000; ++address) seen[a.Read(static_cast<std::uint16_t>(address))] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  const auto twice = harness.Run("RAND<Enter>RAND<Enter>");
  EXPECT_FALSE(twice.monitor->machine().memory == a);  // a second RAND continues the sequence
}

TEST(ResetAndMem, ResetClearsRegistersOnly) {
  ProgramHarness harness;
  // Registers, memory and a port all get nonzero values first, so that both what RESET clears and
  // what it leaves alone can be told apart.
  const auto run = harness.Run(
      "E 0<Enter>34 12<Enter><Enter>R A 12<Enter>R SP 1234H<Enter>R PSW FFH<Enter>F 1800H 1 5<Enter>O 10H 9<Enter>"
      "RESET<Enter>");
  const auto& machine = run.monitor->machine();
  EXPECT_EQ(machine.registers, zam::cpu::RegisterFile{});
  EXPECT_EQ(machine.memory.Read(0x1800), 5);
  // The stack pane follows SP to 0000: its bottom row shows the word stored there (34 12).
  EXPECT_EQ(run.Cells(12, 35, 38), "1234");
  EXPECT_EQ(machine.ports.Read(0x10), 9);
  EXPECT_EQ(run.Cells(5, 10, 11), "00");
  EXPECT_EQ(run.Cells(9, 10, 13), "0000");
  EXPECT_EQ(run.Cells(11, 10, 17), "00x0x0x0");
}

TEST(ResetAndMem, MemShowsFreeBytes) {
  ProgramHarness harness;
  zam::platform::Heap heap;
  // With the limit given here the expected figure does not depend on the computer running the
  // test.
  heap.limit = 123456;
  const auto run = harness.Run("MEM<Enter>", {}, heap);
  EXPECT_EQ(run.CommandPane()[3], "123456");
}

}  // namespace
