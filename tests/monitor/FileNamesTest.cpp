// File names that the word splitter cannot carry: the command refuses them instead of reading or
// writing the file whose name is the part that got through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "monitor/FileNames.h"
#include "support/ProgramHarness.h"

using zam::monitor::CheckTypedFileName;
using zam::testing::ProgramHarness;

namespace {

TEST(TypedFileName, CutWhereTheLineHoldsMoreThanTheWord) {
  struct Case {
    const char* line;
    int argument, wordsAfter;
    bool cut;
    const char* typed;
  };
  // clang-format off
  const Case cases[] = {
      {"W 0 10 X.BIN",             3, 0, false, "X.BIN"},
      {"w 0,10,c:\\src\\x.bin  ",  3, 0, false, "c:\\src\\x.bin"},
      {"W 0 10",                   3, 0, false, ""},  // missing: the command says so itself
      {"W 0 10 \x8E\x99\x9A.BIN",  3, 0, true,  "\x8E\x99\x9A.BIN"},  // umlauts (code page 437)
      {"W 0 10 MY FILE.BIN",       3, 0, true,  "MY FILE.BIN"},
      {"W 0 10 X.BIN EXTRA",       3, 0, true,  "X.BIN EXTRA"},
      {"W 0 10 A-B.BIN",           3, 0, true,  "A-B.BIN"},
      {"W 0 10 (X).BIN",           3, 0, true,  "(X).BIN"},
      {"L X.BIN 100H",             1, 1, false, "X.BIN"},
      {"L PROG.HEX /H",            1, 1, false, "PROG.HEX"},
      {"L MY FILE.HEX /H",         1, 1, true,  "MY FILE.HEX"},
      {"L MY LONG FILE.BIN 100H",  1, 1, true,  "MY LONG FILE.BIN"},
      {"L X+Y.BIN 100H",           1, 1, true,  "X+Y.BIN"},
      {"L \x8E\x99 100H 200H",     1, 1, true,  "\x8E\x99"},  // would load the file 100H
      {"P 100H 4 \x8E\x99",        3, 0, true,  "\x8E\x99"},  // would go to the printer
      {"W 100H-10H X.BIN",         3, 0, false, "X.BIN"},  // a minus parts numbers as before
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto name = CheckTypedFileName(c.line, c.argument, c.wordsAfter);
    EXPECT_EQ(name.cut, c.cut) << c.line;
    EXPECT_EQ(name.typed, c.typed) << c.line;
  }
}

TEST(TypedFileName, CommandsRefuseACutNameAndTouchNoFile) {
  struct Case {
    const char* keys;
    const char* typed;  // as the command pane shows it
  };
  const Case cases[] = {
      {"W 0 10 ÄÖÜ.BIN", "ÄÖÜ.BIN"},          // would write .BIN
      {"W 0 10 MY FILE.BIN", "MY FILE.BIN"},  // would write MY
      {"P 0 10 MY LIST.TXT", "MY LIST.TXT"},
      {"L MY FILE.HEX /H", "MY FILE.HEX"},  // would load MY at the address FILE.HEX
      {"L ÄÖÜ.HEX /H", "ÄÖÜ.HEX"},          // would load .HEX
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    harness.WriteFile("MY", "\x11\x22");
    harness.WriteFile(".HEX", ":020100003E05BA\r\n");
    const auto run = harness.Run(std::string(c.keys) + "<Enter>");
    const auto rows = run.CommandPane();
    const auto command = std::find(rows.begin(), rows.end(), std::string(">") + c.keys);
    ASSERT_NE(command, rows.end()) << c.keys;
    ASSERT_GE(rows.end() - command, 3) << c.keys;
    EXPECT_EQ(command[1], "Ungültiger Dateiname:") << c.keys;
    EXPECT_EQ(command[2], c.typed) << c.keys;
    EXPECT_EQ(run.console->beepCount(), 1) << c.keys;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(harness.directory()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".HEX", "MY"})) << c.keys;
    EXPECT_EQ(harness.ReadFile("MY"), "\x11\x22") << c.keys;
    EXPECT_EQ(run.monitor->machine().memory.Read(0x0100), 0) << c.keys;
  }
}

// The assemblers name their output after the source, so a cut name would assemble another source
// and write over its listing and HEX file.
TEST(TypedFileName, TheAssemblersRefuseACutNameAndTouchNoFile) {
  const char* const lines[] = {"ASM ÜBUNG.ZAM", "TA ÜBUNG.ZAM", "ASM MEIN PROG.ZAM"};
  for (const char* line : lines) {
    ProgramHarness harness;
    // The external assembler would succeed; what got through of the name exists as a source.
    harness.WriteFile("CONFIG.ZAM", "TASM: /bin/true\r\n");
    harness.WriteFile("BUNG.ZAM", "  ORG 100H\r\n  MVI A,5\r\n  END\r\n");
    harness.WriteFile("BUNG.HEX", ":020100003E05BA\r\n:00000001FF\r\n");
    harness.WriteFile("MEIN", "  ORG 100H\r\n  MVI A,5\r\n  END\r\n");
    const auto run = harness.Run(std::string(line) + "<Enter>");
    const auto rows = run.CommandPane();
    const auto command = std::find(rows.begin(), rows.end(), std::string(">") + line);
    ASSERT_NE(command, rows.end()) << line;
    ASSERT_GE(rows.end() - command, 2) << line;
    EXPECT_EQ(command[1], "Ungültiger Dateiname:") << line;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(harness.directory()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BUNG.HEX", "BUNG.ZAM", "CONFIG.ZAM", "MEIN"})) << line;
    EXPECT_EQ(run.monitor->machine().memory.Read(0x0100), 0) << line;
  }
}

// The editor saves under the name it opened: a cut name would open and later write another file.
TEST(TypedFileName, TheEditorRefusesACutNameAndOpensNothing) {
  for (const char* line : {"ED MEIN PROG.ZAM",
                           "ED \xC3\x9C"
                           "BUNG.ZAM"}) {
    ProgramHarness harness;
    harness.WriteFile("MEIN", "NOP\r\n");
    harness.WriteFile("BUNG.ZAM", "NOP\r\n");
    // Were the editor opened, the typed X would change the file and J would save it.
    const auto run = harness.Run(std::string(line) + "<Enter>X<Esc>J<Dump>");
    const auto rows = run.CommandPane();
    const auto command = std::find(rows.begin(), rows.end(), std::string(">") + line);
    ASSERT_NE(command, rows.end()) << line << "\n" << run.Text();
    ASSERT_GE(rows.end() - command, 2) << line;
    EXPECT_EQ(command[1], "Ungültiger Dateiname:") << line;
    EXPECT_EQ(harness.ReadFile("MEIN"), "NOP\r\n") << line;
    EXPECT_EQ(harness.ReadFile("BUNG.ZAM"), "NOP\r\n") << line;
  }
}

}  // namespace
