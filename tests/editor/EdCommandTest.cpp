// ED at the monitor's prompt, through the whole program on the scripted console: the file is
// loaded and shown, Esc gives the monitor screen back, and the text stays for the next ED.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

// A row of the screen that the script's <Dump> wrote out, as UTF-8.
std::string DumpRow(const ProgramRun& run, int row) {
  const std::string& dump = run.console->dumps().at(0);
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
  return dump.substr(start, dump.find('\n', start) - start);
}

TEST(EdCommand, OpensTheFileAndEscGivesTheMonitorScreenBack) {
  ProgramHarness harness;
  harness.WriteFile("prog.zam", "\tMVI A,5\r\n\tHLT\r\n");
  const ProgramRun before = harness.Run("");
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><Down><End><Dump><Esc>");
  ASSERT_TRUE(run.keysRanOut);
  // In the editor: the status line with the name, the text with its tabs shown as I.
  EXPECT_EQ(DumpRow(run, 1).substr(0, 22), "   Zeile 2    Spalte 5");
  EXPECT_TRUE(DumpRow(run, 1).ends_with(" PROG.ZAM"));
  EXPECT_EQ(DumpRow(run, 2), "IMVI A,5");
  EXPECT_EQ(DumpRow(run, 3), "IHLT");
  // Back at the prompt, the monitor's screen is as it was, with the command line in the pane.
  for (int row = 1; row <= 25; ++row) {
    if (row >= 5 && row <= 12) continue;  // the panes beside the command pane are checked below
    EXPECT_EQ(run.Row(row), before.Row(row)) << "row " << row;
  }
  for (int row = 5; row <= 12; ++row) EXPECT_EQ(run.Cells(row, 1, 40), before.Cells(row, 1, 40)) << "row " << row;
  const std::vector<std::string> pane = run.CommandPane();
  EXPECT_NE(std::find(pane.begin(), pane.end(), ">ED PROG.ZAM"), pane.end());
}

TEST(EdCommand, UsesTheEditorColours) {
  ProgramHarness harness;
  harness.WriteFile("A.ZAM", "x\r\n");
  const ProgramRun run = harness.Run("ED A.ZAM<Enter>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.screen().CellAt(1, 2).attribute, 0x1E);   // text: yellow on blue
  EXPECT_EQ(run.screen().CellAt(4, 1).attribute, 0x74);   // status: red on light grey
  EXPECT_EQ(run.screen().CellAt(10, 1).attribute, 0x7C);  // its numbers in high intensity
}

TEST(EdCommand, EdWithoutANameResumesTheTextAtTheSameLineAndColumn) {
  ProgramHarness harness;
  harness.WriteFile("prog.zam", "one\r\ntwo\r\nthree\r\n");
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><Down><Down><Right>X<Esc>NED<Enter>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 3    Spalte 3");
  EXPECT_EQ(run.Row(4), "tXhree");
  EXPECT_EQ(harness.ReadFile("prog.zam"), "one\r\ntwo\r\nthree\r\n");  // nothing was saved
}

TEST(EdCommand, NewAndUnreadableFilesOpenAsAnEmptyText) {
  ProgramHarness harness;
  std::filesystem::create_directory(harness.directory() / "SRC");
  // clang-format off
  const struct { const char* keys; const char* name; } cases[] = {
      {"ED<Enter>",             "NONAME.ZAM"},
      {"ED MISSING.ZAM<Enter>", "MISSING.ZAM"},
      {"ED SRC<Enter>",         "SRC"},  // a directory
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const ProgramRun run = harness.Run(c.keys);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 1    Spalte 1");
    const int length = static_cast<int>(std::string(c.name).size());
    EXPECT_EQ(run.Cells(1, 79 - length, 78), c.name);  // its last character in column 78
    EXPECT_EQ(run.Row(2), "");
  }
}

TEST(EdCommand, ShortMemoryLoadsPartOfTheFileAndWarns) {
  ProgramHarness harness;
  std::string file;
  for (int i = 0; i < 100; ++i) file += "LINE " + std::to_string(i) + std::string(40, '.') + "\r\n";
  harness.WriteFile("BIG.ZAM", file);
  // The machine's 64 KiB and 2000 bytes more: the text stops loading at the reserve of 1000.
  const ProgramRun run = harness.Run("ED BIG.ZAM<Enter><C-PgDn>", {}, zam::platform::Heap{65536 + 2000});
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1).substr(0, 14), "Speicher Voll!");
  const int lines = run.monitor->editor().text().LineCount();
  EXPECT_GT(lines, 10);
  EXPECT_LT(lines, 100);
  EXPECT_TRUE(run.monitor->editor().text().loadedInPart());
  EXPECT_GT(run.console->beepCount(), 0);
}

}  // namespace
