// File names with umlauts under ZEICHENSATZ:UTF8, through every command that takes one: the name
// typed (code page 437 on the keyboard) opens or makes the file that the host spells in UTF-8.
// Without the key such names stay refused, or stay their code page 437 bytes, as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "monitor/FileNames.h"
#include "monitor/InputLine.h"
#include "support/ProgramHarness.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

constexpr const char* kUtf8Config = "ZEICHENSATZ: UTF8\r\n";

std::set<std::string> FilesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

using zam::platform::TextEncoding;

TEST(Utf8Names, UmlautsAreWordCharactersOfTheSplitter) {
  // Code page 437 as typed: Ü 9A, ä 84, ö 94, ß E1, é 82.
  const auto words = zam::monitor::SplitCommandLine(
      "ed \x9A"
      "bung-\x84\x94\xE1\x82,x",
      TextEncoding::Utf8);
  EXPECT_EQ(words.word[0], "ED");
  EXPECT_EQ(words.word[1],
            "\x9A"
            "BUNG");
  EXPECT_EQ(words.word[2], "\x8E\x99\xE1\x90");  // capitals where the code page has them
  EXPECT_EQ(words.word[3], "X");
  // Box drawing, Greek and the like still part words.
  EXPECT_EQ(zam::monitor::SplitCommandLine("A\xC4"
                                           "B\xE3"
                                           "C",
                                           TextEncoding::Utf8)
                .word[2],
            "C");
  EXPECT_EQ(zam::monitor::SplitCommandLine("ed \x9A"
                                           "bung")
                .word[1],
            "BUNG");  // without the key
  // clang-format off
  const struct { const char* line; int argument, wordsAfter; bool cut; } cases[] = {
      {"W 0 10 \x8E\x99\x9A.BIN",  3, 0, false},
      {"L PR\x9A" "F.HEX /H",      1, 1, false},
      {"ED \x9A" "BUNG-1.ZAM",     1, 0, true},
      {"ED \xC4\xC4.ZAM",          1, 0, true},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(zam::monitor::CheckTypedFileName(c.line, c.argument, c.wordsAfter, TextEncoding::Utf8).cut, c.cut)
        << c.line;
}

TEST(Utf8Names, EveryCommandThatTakesAFileNameFindsTheHostsUtf8Name) {
  struct Case {
    const char* what;
    std::string keys;
    std::string existing;  // a file there before (UTF-8 name), with `content`
    std::string content;
    std::string written;  // the file the command leaves (UTF-8 name), with `expected`
    std::string expected;
  };
  const std::string source = "\tORG 1000H\r\n\tMVI A,5\r\n\tHLT\r\n\tEND\r\n";
  // clang-format off
  const Case cases[] = {
      {"ED and F2",  "ED Übung.zam<Enter>X<F2><Esc>",             "Übung.zam", "NOP\r\n", "Übung.zam", "XNOP\r\n"},
      {"F3",         "ED A.ZAM<Enter><F3>übung.zam<Enter>X<F2><Esc>", "Übung.zam", "NOP\r\n", "Übung.zam", "XNOP\r\n"},
      {"^K W",       "ED A.ZAM<Enter>NOP<Enter>HLT<Up><C-K>L<C-K>WBlöcke.zam<Enter><Esc>N", "", "", "Blöcke.zam", "NOP\n"},
      {"^K R",       "ED Neu.zam<Enter><C-K>RStück.zam<Enter><F2><Esc>", "Stück.zam", "HLT\r\n", "NEU.ZAM", "HLT\n"},
      {"ASM",        "ASM Zähler.zam<Enter>",                         "Zähler.zam", source, "ZÄHLER.HEX",
       ":031000003E057634\r\n"},
      {"L /H",       "L Prüf.hex /H<Enter>W 1000H 1 A.BIN<Enter>",   "Prüf.hex", ":021000003E05AB\r\n:00000001FF\r\n",
       "A.BIN", "\x3E\x05"},
      {"L address",  "L Prüf.bin 1000H<Enter>W 1000H 1 A.BIN<Enter>", "Prüf.bin", std::string("\x76\x00", 2), "A.BIN",
       std::string("\x76\x00", 2)},
      {"W",          "E 1000H<Enter>3E 05<Enter><Enter>W 1000H 1 Wärme.bin<Enter>", "", "", "WÄRME.BIN", "\x3E\x05"},
      {"P",          "E 1000H<Enter>76<Enter><Enter>P 1000H 0 Drück.txt<Enter>", "", "", "DRÜCK.TXT", "1000: 76"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramHarness harness;
    harness.WriteFile("CONFIG.ZAM", kUtf8Config);
    if (!c.existing.empty()) harness.WriteFile(c.existing, c.content);
    const ProgramRun run = harness.Run(c.keys);
    // (A block file ends as the block does: here in an empty line after the marked one. New texts
    // and block files end their lines with LF.)
    EXPECT_EQ(harness.ReadFile(c.written).substr(0, c.expected.size()), c.expected);
    // No file of the name's code page 437 bytes beside it.
    for (const std::string& name : FilesIn(harness.directory()))
      EXPECT_TRUE(name.find_first_of("\x81\x84\x94\x9A\x8E\x99") == std::string::npos ||
                  name.find('\xC3') != std::string::npos)
          << name;
  }
}

TEST(Utf8Names, TheScreenShowsTheNameAsTyped) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  harness.WriteFile("Übung.zam", "NOP\r\n");
  const ProgramRun edit = harness.Run("ED Übung.zam<Enter>");
  ASSERT_TRUE(edit.keysRanOut);
  EXPECT_TRUE(edit.Row(1).ends_with(" ÜBUNG.ZAM")) << edit.Row(1);
  EXPECT_EQ(edit.Row(2), "NOP");
  // Characters that no name can hold stay refused.
  const ProgramRun refused = harness.Run("W 0 10 Grün-Blau.bin<Enter>");
  EXPECT_EQ(refused.CommandPane().at(3), "Ungültiger Dateiname:");
  EXPECT_EQ(refused.CommandPane().at(4), "Grün-Blau.bin");
}

// The names that the program finds on the disk, not typed: the emergency copies named at start-up.
TEST(Utf8Names, ANameFoundOnTheDiskShowsAsItsGlyphs) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  harness.WriteFile("Übung.zam.RET", "NOP\n");
  const ProgramRun run = harness.Run("");
  const std::vector<std::string> pane = run.CommandPane();
  EXPECT_NE(std::find(pane.begin(), pane.end(), "Notkopie vorhanden: Übung.zam.RET"), pane.end())
      << ::testing::PrintToString(pane);
}

// The program's own path, the host's spelling: /H shows the manual under it in the status line.
TEST(Utf8Names, TheProgramsOwnPathShowsAsItsGlyphs) {
  const zam::testing::ScratchFolder folder("zam-utf8-");
  const fs::path home = folder / "J\xC3\xBCrgen";
  fs::create_directory(home);
  fs::copy_file(ZAM_BINARY, home / "zam");
  fs::copy_file(fs::path(ZAM_BINARY).parent_path() / "ZAM.DOC", home / "ZAM.DOC");
  fs::permissions(home / "zam", fs::perms::owner_exec, fs::perm_options::add);
  folder.Write("CONFIG.ZAM", kUtf8Config);
  folder.Write("keys.txt", "<Dump>");
  const std::string command =
      "cd '" + folder.path().string() + "' && './J\xC3\xBCrgen/zam' /H --script keys.txt " + ">out.txt 2>err.txt";
  ASSERT_EQ(std::system(command.c_str()) >> 8, 3) << folder.Read("err.txt");
  const std::string dump = folder.Read("out.txt");
  const std::string row = dump.substr(0, dump.find('\n'));
  EXPECT_TRUE(row.ends_with("J\xC3\xBCrgen/ZAM.DOC")) << row;
}

TEST(Utf8Names, WithoutTheKeyAnUmlautIsNoPartOfAName) {
  ProgramHarness harness;
  harness.WriteFile("Übung.zam", "NOP\r\n");
  const ProgramRun refused = harness.Run("ED Übung.zam<Enter>");
  EXPECT_EQ(refused.CommandPane().at(3), "Ungültiger Dateiname:");
  // F3 takes the name's bytes as they are: the code page 437 byte of Ü.
  const ProgramRun f3 = harness.Run("ED A.ZAM<Enter><F3>Übung.zam<Enter>X<F2><Esc>");
  EXPECT_EQ(harness.ReadFile("\x9A"
                             "bung.zam"),
            "X\r\n");
  EXPECT_EQ(harness.ReadFile("Übung.zam"), "NOP\r\n");
}

}  // namespace
