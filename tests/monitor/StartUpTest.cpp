// The whole program on the scripted console: the start-up screen cell for cell, the quit prompt,
// and the start-up failures.
#include <gtest/gtest.h>

#include "support/ExpectedScreen.h"
#include "support/ProgramHarness.h"

using zam::testing::ExpectedScreen;
using zam::testing::ProgramHarness;

namespace {

// The monitor screen right after start-up, with the machine as start-up leaves it: registers 0,
// memory 0 except RET (C9) at the restart and interrupt entries, ports 0.
ExpectedScreen StartUpScreen() {
  ExpectedScreen e;
  e.Frame();
  e.Put(3, 2, "8 0 8 5 - S i m u l a t o r");
  e.Put(55, 3, "Version 1.60e - M\x84rz '91");  // ends in column 78
  // Registers (pane 1 from column 2, row 5).
  e.Put(3, 5, "RegA:  00");
  e.Put(3, 6, "RegB:  00    RegC:   00");
  e.Put(3, 7, "RegD:  00    RegE:   00");
  e.Put(3, 8, "RegH:  00    RegL:   00");
  e.Put(3, 9, "  SP:  0000");
  e.Put(3, 10, "  PC:  0000");
  e.Put(3, 11, " PSW:  00x0x0x0");
  e.Put(10, 12, "SZ A P C");
  // Stack (pane 7 from column 29): +00 at the bottom; the word at 0000 is 00C9, at 0008 too.
  const char* stack[8] = {"+0E: 0000", "+0C: 0000", "+0A: 0000", "+08: 00C9",
                          "+06: 0000", "+04: 0000", "+02: 0000", "+00: 00C9"};
  for (int i = 0; i < 8; ++i) e.Put(30, 5 + i, stack[i]);
  // Command pane (column 41, row 5): the hint line, an empty line, the prompt.
  e.Put(41, 5, "  <Q> = Ende           <F1> = Hilfe");
  e.Put(41, 7, ">");
  // Trace pane (column 2, row 14): the instruction at PC 0000, a RET.
  e.Put(2, 14, "0000: RET");
  // Memory pane (column 41, row 14): heads, then 1800 to 1830, all bytes 00.
  e.Put(46, 14, " 0 1 2 3 4 5 6 7 8 9 A B C D E F");
  for (int i = 0; i < 4; ++i) {
    const char* address[4] = {"1800", "1810", "1820", "1830"};
    e.Put(41, 15 + i, address[i]);
    e.Put(46, 15 + i, std::string(32, '0'));
  }
  // Port block (column 41, row 20) and the two display ports (row 24).
  e.Put(46, 20, " 0 1 2 3 4 5 6 7 8 9 A B C D E F");
  e.Put(41, 21, "  E0 " + std::string(32, '0'));
  e.Put(41, 22, "  F0 " + std::string(32, '0'));
  e.Put(42, 24, "Port[F0]: 00000000");
  e.Put(61, 24, "Port[F1]: 00000000");
  return e;
}

TEST(StartUp, ScreenMatchesCellForCell) {
  ProgramHarness harness;
  const auto run = harness.Run("");
  ASSERT_TRUE(run.keysRanOut);
  const ExpectedScreen expected = StartUpScreen();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(run.screen().CellAt(column, row).character, static_cast<std::uint8_t>(expected.At(column, row)))
          << "column " << column << " row " << row << "\n" << run.Text();
}

TEST(StartUp, ColoursOfFrameLabelsValuesAndHint) {
  ProgramHarness harness;
  const auto run = harness.Run("");
  const auto attribute = [&](int column, int row) { return run.screen().CellAt(column, row).attribute; };
  constexpr std::uint8_t kLabel = 0x17, kData = 0x1E;
  for (auto [column, row] : {std::pair{1, 1}, {40, 13}, {4, 4}, {80, 25}, {3, 2}, {60, 3}, {3, 5}, {10, 12}, {30, 5},
                             {41, 15}, {42, 24}, {10, 12}, {2, 14}, {41, 7}, {12, 11}, {14, 11}})
    EXPECT_EQ(attribute(column, row), kLabel) << "label/frame cell " << column << "," << row;
  for (auto [column, row] : {std::pair{10, 5}, {24, 6}, {10, 10}, {35, 12}, {46, 15}, {46, 21}, {52, 24}, {41, 5},
                             {75, 5}, {10, 11}, {11, 11}, {13, 11}})
    EXPECT_EQ(attribute(column, row), kData) << "data cell " << column << "," << row;
  EXPECT_EQ(attribute(50, 9), 0x17);  // the inside of a pane is cleared in the background colour
}

TEST(StartUp, QuitPromptAnswers) {
  struct Case {
    const char* answer;
    bool ends;
  };
  for (const Case c : {Case{"j", true}, {"J", true}, {"ja", true}, {"N", false}, {"x", false}, {"", false}, {" j", false}}) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string("q<Enter>") + c.answer + "<Enter>");
    if (c.ends) {
      EXPECT_FALSE(run.keysRanOut) << "answer '" << c.answer << "'";
      EXPECT_EQ(run.exitCode, 0);
      // The program ends on a cleared white-on-black screen.
      EXPECT_EQ(run.Text(), std::string(25, '\n'));
      EXPECT_EQ(run.screen().CellAt(1, 1).attribute, 0x0F);
    } else {
      EXPECT_TRUE(run.keysRanOut) << "answer '" << c.answer << "'";
      const auto pane = run.CommandPane();
      EXPECT_EQ(pane[2], std::string(">q"));
      std::string prompt = std::string("ZAM beenden ? (J/N) ") + c.answer;
      prompt.erase(prompt.find_last_not_of(' ') + 1);  // the pane rows come without trailing blanks
      EXPECT_EQ(pane[3], prompt);
      EXPECT_EQ(pane[4], ">");
    }
  }
}

TEST(StartUp, TooLittleMemoryEndsWithCodeEightAndTheReport) {
  ProgramHarness harness;
  zam::platform::Heap heap;
  heap.limit = 1000;
  const auto run = harness.Run("", {}, heap);
  EXPECT_FALSE(run.keysRanOut);
  EXPECT_EQ(run.exitCode, 8);
  EXPECT_EQ(run.Row(1), "MaxAvail: 1000");
  EXPECT_EQ(run.Row(2), "MemAvail: 1000");
  EXPECT_EQ(run.Row(3).rfind("FreePtr: ", 0), 0u);
  EXPECT_EQ(run.Row(3).size(), 18u);  // segment:offset, four digits each
  EXPECT_EQ(run.Row(4).rfind("HeapPtr: ", 0), 0u);
  EXPECT_EQ(run.Row(5), "Zu wenig Speicher im System!");
  EXPECT_EQ(run.Row(6), "Programm wird abgebrochen");
  EXPECT_EQ(run.monitor->exitReport().substr(0, 15), "MaxAvail: 1000\n");

  // The reduced memory mode needs only 4,096 bytes, and only the exact upper-case /L selects it.
  heap.limit = 5000;
  EXPECT_TRUE(harness.Run("", {"/L"}, heap).keysRanOut);
  EXPECT_EQ(harness.Run("", {"/x", "/L"}, heap).monitor->machine().memory.Size(), 4096u);
  EXPECT_EQ(harness.Run("", {"/l"}, heap).exitCode, 8);
}

TEST(StartUp, HasSwitch) {
  struct Case {
    std::vector<std::string> arguments;
    bool h;
  };
  const Case cases[] = {{{}, false},           {{"/H"}, true},        {{"/h"}, true},  {{"/XH"}, true},
                        {{"/H-"}, false},      {{"H"}, false},        {{"-H"}, false}, {{"x", "/ah"}, true},
                        {{"/H-", "/H"}, true}, {{"/HH-"}, true},      {{"/"}, false}};
  for (const Case& c : cases) {
    zam::platform::ScriptedConsole console({});
    zam::monitor::Monitor monitor(console, c.arguments);
    EXPECT_EQ(monitor.HasSwitch('H'), c.h) << ::testing::PrintToString(c.arguments);
  }
  zam::platform::ScriptedConsole console({});
  EXPECT_TRUE(zam::monitor::Monitor(console, {"/L"}).HasSwitch('/'));  // the switch character counts
}

TEST(StartUp, ConfigurationChangesTheScreen) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "MEM: 1805H\r\nINOUT:F8H\r\nP1:1F0H\r\nP2:7\r\nPC:100H\r\nDATEN:WHITE\r\n");
  const auto run = harness.Run("");
  EXPECT_EQ(run.Cells(14, 46, 77), " 5 6 7 8 9 A B C D E F 0 1 2 3 4");
  EXPECT_EQ(run.Cells(15, 41, 44), "1805");
  EXPECT_EQ(run.Cells(21, 41, 44), "  F8");
  EXPECT_EQ(run.Cells(22, 41, 44), "  08");
  EXPECT_EQ(run.Cells(24, 42, 50), "Port[F0]:");
  EXPECT_EQ(run.Cells(24, 61, 69), "Port[07]:");
  EXPECT_EQ(run.Cells(10, 10, 13), "0100");
  EXPECT_EQ(run.Cells(14, 2, 6), "0100:");
  EXPECT_EQ(run.screen().CellAt(10, 10).attribute, 0x1F);
  EXPECT_EQ(run.monitor->state().listAddress, 0x100);
}

}  // namespace
