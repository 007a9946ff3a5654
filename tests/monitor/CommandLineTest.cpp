// The command line: word splitting, the line editor's keys and history, and the dispatcher's
// answers to the commands it handles itself.
#include <gtest/gtest.h>

#include "monitor/InputLine.h"
#include "support/ProgramHarness.h"

using zam::monitor::SplitCommandLine;
using zam::testing::ProgramHarness;

namespace {

TEST(SplitCommandLine, WordsSeparatorsAndCase) {
  struct Case {
    const char* line;
    std::array<const char*, 4> words;
  };
  const Case cases[] = {
      {"f 100h,1ffh,ff", {"F", "100H", "1FFH", "FF"}},
      {"F 100H 1FFH FF", {"F", "100H", "1FFH", "FF"}},
      {"m 100-1FF", {"M", "100", "1FF", ""}},
      {"a b c d e", {"A", "B", "C", "D"}},
      {"  \t bp  $1F00;x", {"BP", "$1F00", "X", ""}},
      {"L prog.hex /h", {"L", "PROG.HEX", "/H", ""}},
      {"ed c:\\src\\t_1.zam", {"ED", "C:\\SRC\\T_1.ZAM", "", ""}},
      {"w? = ! ?", {"W?", "=", "!", "?"}},
      {"x(1)+2*3#4@5", {"X", "1", "2", "3"}},
      {"\x84"
       "rger \x81"
       "ber",
       {"RGER", "BER", "", ""}},  // umlauts separate words
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    const auto words = SplitCommandLine(c.line);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(words.word[static_cast<std::size_t>(i)], c.words[static_cast<std::size_t>(i)])
          << "line '" << c.line << "' word " << i;
  }
}

// The text of the command pane's row n (from 1).
std::string PaneRow(const zam::testing::ProgramRun& run, int n) {
  return run.CommandPane()[static_cast<std::size_t>(n - 1)];
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    const char* keys;
    const char* shown;  // the row after the prompt's Enter, as echoed
  };
  const Case cases[] = {
      {"zbc<Left><Left>X", ">zXc"},        // overwrite is the start mode
      {"zbc<Left><Left><Ins>X", ">zXbc"},  // insert
      {"zbc<Home>X", ">Xbc"},
      {"zbc<Home><End>X", ">zbcX"},
      {"zbc<BS>d", ">zbd"},
      {"zbc<Left><BS>", ">zc"},
      {"<BS><BS>z", ">z"},  // Backspace at the start does nothing
      {"zbc<Home><Del>", ">bc"},
      {"zbc<Del>", ">zbc"},
      {"zbc<Esc>de", ">de"},
      {"zb cd ef<C-Left>X", ">zb cd Xf"},
      {"zb cd ef<C-Left><C-Left>X", ">zb Xd ef"},
      {"zb<Home><C-Left>X", ">Xb"},  // Ctrl-Left at the start does nothing
      {"zb cd<Home><C-Right>X", ">zb Xd"},
      {"zb cd<Home><C-Right><C-Right>X", ">zb cdX"},
      {"zb<Home><Left>X", ">Xb"},   // Left stops at the start
      {"zb<Right>X", ">zbX"},       // Right stops at the end
      {"z<x01><x1F>b", ">zb"},      // control characters are ignored
      {"zb<F5><C-PgUp>c", ">zbc"},  // other extended keys too
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(c.keys) + "<Enter>");
    EXPECT_EQ(PaneRow(run, 3).substr(0, std::string(c.shown).size()), c.shown) << "keys " << c.keys;
  }
}

TEST(LineEditor, InsertCursorAndFreshCallStartsInOverwrite) {
  ProgramHarness harness;
  auto run = harness.Run("<Ins>");
  EXPECT_EQ(run.screen().cursorShape(), zam::platform::CursorShape::Block);
  run = harness.Run("<Ins>x<Enter>ab<Left>Y");
  EXPECT_EQ(run.screen().cursorShape(), zam::platform::CursorShape::Normal);
  EXPECT_EQ(PaneRow(run, 5), ">aY");
}

TEST(LineEditor, LineHoldsAtMost255Characters) {
  // 300 characters typed: the last 45 are dropped. Then one inserted at the start pushes the last
  // one out.
  zam::platform::ScriptedConsole console(
      zam::platform::ScriptedConsole::Parse(std::string(300, 'a') + "<Home><Ins>Z<Enter>"));
  console.screen().OpenWindow(1, 1, 80, 25);
  const std::string line = zam::monitor::ReadInputLine(console, nullptr, {});
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line, "Z" + std::string(254, 'a'));
}

TEST(LineEditor, HistoryUpAndDown) {
  ProgramHarness harness;
  // Empty history: Up gives an empty line.
  auto run = harness.Run("<Up><Enter>x");
  EXPECT_EQ(PaneRow(run, 3), ">");
  EXPECT_EQ(PaneRow(run, 4), ">x");
  // After A, B and C: Up shows C, then B, then A, then C again; Down after the first Up shows A.
  const std::string abc = "VER A<Enter>VER B<Enter>VER C<Enter>";
  const struct {
    const char* keys;
    const char* line;
  } cases[] = {
      {"<Up>", ">VER C"},       {"<Up><Up>", ">VER B"}, {"<Up><Up><Up>", ">VER A"},  {"<Up><Up><Up><Up>", ">VER C"},
      {"<Up><Down>", ">VER A"}, {"<Down>", ">VER A"},   {"<Up><Up><Down>", ">VER C"}};
  for (const auto& c : cases) {
    run = harness.Run(abc + c.keys);
    EXPECT_EQ(PaneRow(run, 8), c.line) << c.keys;
  }
  // Lines are stored as typed, empty lines are not stored, repeated lines are.
  run = harness.Run("ver x<Enter><Enter>ver x<Enter><Up><Up>");
  EXPECT_EQ(run.CommandPane()[7], ">ver x");
  // The memory-entry line has no history: Up does nothing there.
}

TEST(LineEditor, HistoryKeepsThirtyTwoLines) {
  ProgramHarness harness;
  std::string keys;
  for (int i = 0; i < 33; ++i) keys += "cls " + std::to_string(i) + "<Enter>";
  // 33 lines stored: the first one was overwritten, so 32 Ups from the newest come back to it.
  std::string ups;
  for (int i = 0; i < 32; ++i) ups += "<Up>";
  auto run = harness.Run(keys + ups);
  EXPECT_EQ(run.CommandPane()[0], ">cls 1");
  run = harness.Run(keys + ups + "<Up>");
  EXPECT_EQ(run.CommandPane()[0], ">cls 32");
}

TEST(Dispatcher, UnknownCommandsAndSilentRows) {
  struct Case {
    const char* line;
    bool unknown;
  };
  const Case cases[] = {
      {"XYZ", true},  {"B", true},     {"BX", true},  {"RX", true},  {"VERS", true}, {"V", true},    {"WX", true},
      {"D", true},    {"DX", true},    {"ZAP", true}, {"$1", true},  {"1", true},    {"CL", false},  {"CX", false},
      {"EX", false},  {"AX", false},   {"KX", false}, {"PX", false}, {"ASM", false}, {"DIS", false}, {"DIS X", false},
      {"REG", false}, {"UP X", false}, {"8", true},   {"/H", true},  {".", true},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(c.line) + "<Enter>");
    const std::string answer = PaneRow(run, 4);
    if (c.unknown) {
      EXPECT_EQ(answer, "Befehl nicht bekannt") << c.line;
      EXPECT_EQ(run.screen().CellAt(41, 8).attribute, 0x1D) << c.line;  // error colour
      EXPECT_EQ(run.console->beepCount(), 1) << c.line;
      EXPECT_EQ(PaneRow(run, 5), ">") << c.line;
    } else {
      EXPECT_EQ(answer, ">") << c.line;
      EXPECT_EQ(run.console->beepCount(), 0) << c.line;
    }
  }
}

TEST(Dispatcher, SwitchCommandsAndTheirLines) {
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"VER", "ZAM - Version 1.60e"},
      {"dis on", "Disassembler ein"},
      {"DIS OFF", "Disassembler aus"},
      {"REG ON", "Register-Update EIN"},
      {"REG OFF", "Register-Update AUS"},
      {"UP ON", "Register-Update ein"},
      {"UPDATE OFF", "Register-Update aus"},
      {"c", "Halt-Zustand gel\xC3\xB6scht"},
      {"KOMPATVAL", "Hex-Format"},
      {"P", "Bereich und Dateiname fehlen"},
      {"TA", "Dateiname fehlt"},
      {"TASM", "Dateiname fehlt"},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(c.line) + "<Enter>");
    EXPECT_EQ(PaneRow(run, 4), c.answer) << c.line;
  }
}

TEST(Dispatcher, SwitchesChangeTheState) {
  ProgramHarness harness;
  auto run = harness.Run("dis on<Enter>reg on<Enter>");
  EXPECT_TRUE(run.monitor->state().debug.switches.traceListing);
  EXPECT_TRUE(run.monitor->state().debug.switches.liveUpdate);
  run = harness.Run("dis on<Enter>dis off<Enter>up on<Enter>reg off<Enter>");
  EXPECT_FALSE(run.monitor->state().debug.switches.traceListing);
  EXPECT_FALSE(run.monitor->state().debug.switches.liveUpdate);
}

TEST(Dispatcher, KompatvalTwiceReturnsToTheStartMode) {
  ProgramHarness harness;
  const auto run = harness.Run("kompatval<Enter>KOMPATVAL<Enter>");
  EXPECT_EQ(PaneRow(run, 4), "Hex-Format");
  EXPECT_EQ(PaneRow(run, 6), "Alle Formate");
  EXPECT_FALSE(run.monitor->state().hexOnlyMode);
}

TEST(Dispatcher, ClsClearsTheCommandPane) {
  for (const char* line : {"CLS", "clsx", "CLS 12"}) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string("ver<Enter>") + line + "<Enter>");
    EXPECT_EQ(PaneRow(run, 1), ">") << line;
    EXPECT_EQ(PaneRow(run, 2), "") << line;
  }
}

TEST(Dispatcher, EmptyLineDoesNothingAndAsmSetsTheTopic) {
  ProgramHarness harness;
  auto run = harness.Run("<Enter><Enter>");
  EXPECT_EQ(PaneRow(run, 5), ">");
  EXPECT_EQ(run.console->beepCount(), 0);
  run = harness.Run("asm prog.zam<Enter>");
  EXPECT_EQ(run.monitor->state().helpTopic, "ASM");
  run = harness.Run("e 100h<Enter>");
  EXPECT_EQ(run.monitor->state().helpTopic, "E");
}

TEST(Dispatcher, CommandPaneScrollsWhenFull) {
  ProgramHarness harness;
  const auto run = harness.Run("ver<Enter>ver<Enter>ver<Enter>ver<Enter>");
  // 2 hint rows, 4 x 2 rows and the prompt make 11 rows in an 8-row pane: three have scrolled away.
  EXPECT_EQ(PaneRow(run, 1), "ZAM - Version 1.60e");
  EXPECT_EQ(PaneRow(run, 2), ">ver");
  EXPECT_EQ(PaneRow(run, 8), ">");
}

}  // namespace
