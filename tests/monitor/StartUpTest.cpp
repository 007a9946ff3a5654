// The whole program on the scripted console: the start-up screen cell for cell, the quit prompt,
// and the start-up failures.
#include <gtest/gtest.h>

#include "support/ExpectedScreen.h"
#include "support/ProgramHarness.h"

using zam::testing::ExpectedScreen;
using zam::testing::ProgramHarness;

namespace {

// With no keys scripted, the run stops where the program first waits for input, so the screen
// holds exactly what start-up drew. The ASSERTs inside the loops end the test at the first
// differing cell instead of reporting up to 2,000 of them.
TEST(StartUp, ScreenMatchesCellForCell) {
  ProgramHarness harness;
  const auto run = harness.Run("");
  ASSERT_TRUE(run.keysRanOut);
  const ExpectedScreen expected = zam::testing::MonitorStartUpScreen();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // CellAt takes the column first, while Cells, used further down, takes the row first.
      const auto& cell = run.screen().CellAt(column, row);
      ASSERT_EQ(cell.character, static_cast<std::uint8_t>(expected.At(column, row)))
          << "column " << column << " row " << row << "\n"
          << run.Text();
      ASSERT_EQ(cell.attribute, expected.AttributeAt(column, row)) << "column " << column << " row " << row;
    }
}

// The cases pin down that the first character decides, in either case: "ja" quits, but " j" does
// not, because its leading blank counts.
TEST(StartUp, QuitPromptAnswers) {
  struct Case {
    const char* answer;
    bool ends;
  };
  for (const Case c :
       {Case{"j", true}, {"J", true}, {"ja", true}, {"N", false}, {"x", false}, {"", false}, {" j", false}}) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string("q<Enter>") + c.answer + "<Enter>");
    if (c.ends) {
      EXPECT_FALSE(run.keysRanOut) << "answer '" << c.answer << "'";
      // Text ends each of the 25 rows with a line feed, so 25 bare line feeds mean that every row
      // is blank.
      EXPECT_EQ(run.exitCode, 0);
      // The program ends on a cleared white-on-black screen.
      EXPECT_EQ(run.Text(), std::string(25, '\n'));
      EXPECT_EQ(run.screen().CellAt(1, 1).attribute, 0x0F);
    } else {
      EXPECT_TRUE(run.keysRanOut) << "answer '" << c.answer << "'";
      const auto pane = run.CommandPane();
      EXPECT_EQ(pane[2], std::string(">q"));
      std::string prompt = std::string("ZAM beenden ? (J/N) ") + c.answer;
      // Matters for the empty answer, where the blank after "(J/N)" would otherwise remain. The
      // prompt text itself guarantees that a non-blank is found.
      prompt.erase(prompt.find_last_not_of(' ') + 1);  // the pane rows come without trailing blanks
      EXPECT_EQ(pane[3], prompt);
      EXPECT_EQ(pane[4], ">");
    }
  }
}

// F1 at the quit question shows the help on quitting; Esc closes it and the question goes on.
TEST(StartUp, F1AtTheQuitPromptShowsItsHelp) {
  // Two runs are needed: the first runs out of keys with the help still open, so its text can be
  // searched; the second closes the help and answers.
  ProgramHarness harness;
  const auto shown = harness.Run("Q<Enter><F1>");
  EXPECT_NE(shown.Text().find("ZAM BEENDEN?"), std::string::npos) << shown.Text();
  const auto ended = harness.Run("Q<Enter><F1><Esc>j<Enter>");
  EXPECT_FALSE(ended.keysRanOut);
  EXPECT_EQ(ended.exitCode, 0);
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
  // "FreePtr: " has 9 characters, and 4 + 1 + 4 for the address make 18. Only the shape is
  // checked, not the address.
  EXPECT_EQ(run.Row(3).size(), 18u);  // segment:offset, four digits each
  EXPECT_EQ(run.Row(4).rfind("HeapPtr: ", 0), 0u);
  EXPECT_EQ(run.Row(5), "Zu wenig Speicher im System!");
  EXPECT_EQ(run.Row(6), "Programm wird abgebrochen");
  EXPECT_EQ(run.monitor->exitReport().substr(0, 15), "MaxAvail: 1000\n");

  // The reduced memory mode needs only 4,096 bytes, and only the exact upper-case /L selects it.
  heap.limit = 5000;
  // 5000 lies between the two requirements: enough for the reduced mode, yet still too little for
  // the normal one, as the "/l" run shows by ending with code 8.
  EXPECT_TRUE(harness.Run("", {"/L"}, heap).keysRanOut);
  EXPECT_EQ(harness.Run("", {"/x", "/L"}, heap).monitor->machine().memory.Size(), 4096u);
  EXPECT_EQ(harness.Run("", {"/l"}, heap).exitCode, 8);
}

// A letter counts anywhere in an argument that starts with '/', unless '-' follows it directly.
// "/HH-" is therefore on through its first H, and "/H-" does not cancel a separate "/H".
TEST(StartUp, HasSwitch) {
  struct Case {
    std::vector<std::string> arguments;
    bool h;
  };
  // clang-format off
  const Case cases[] = {{{}, false},           {{"/H"}, true},        {{"/h"}, true},  {{"/XH"}, true},
                        {{"/H-"}, false},      {{"H"}, false},        {{"-H"}, false}, {{"x", "/ah"}, true},
                        {{"/H-", "/H"}, true}, {{"/HH-"}, true},      {{"/"}, false}};
  // clang-format on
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
  // The second row starts 10H further on, and F8H + 10H = 108H keeps only its low byte, 08.
  EXPECT_EQ(run.Cells(22, 41, 44), "  08");
  EXPECT_EQ(run.Cells(24, 42, 50), "Port[F0]:");
  EXPECT_EQ(run.Cells(24, 61, 69), "Port[07]:");
  // PC:100H has to reach three places: the register pane, the instruction line on row 14 and the
  // address from which U lists.
  EXPECT_EQ(run.Cells(10, 10, 13), "0100");
  EXPECT_EQ(run.Cells(14, 2, 6), "0100:");
  EXPECT_EQ(run.screen().CellAt(10, 10).attribute, 0x1F);
  EXPECT_EQ(run.monitor->state().listAddress, 0x100);
}

}  // namespace
