// Help in the whole program: F1 on the command line for the typed command word or the current
// topic, the commands H, HELP and ?, the configured colours, and the monitor screen given back as
// it was. The program finds the help file built beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "help/HelpFile.h"
#include "help/HelpViewer.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;

namespace {

TEST(HelpInTheProgram, F1ShowsTheSectionOfTheTypedWordOrTheTopic) {
  struct Case {
    const char* keys;   // typed at the prompt before F1
    const char* shown;  // the head of the section shown
  };
  const Case cases[] = {
      {"", " HILFE "},
      {"bp 100", " BP, BC  -  BREAKPOINTS"},
      {"  bp 100", " BP, BC  -  BREAKPOINTS"},
      {"g 100h", " G  -  PROGRAMM AUSF\xC3\x9CHREN (Go)"},
      {"xyz", " KEIN HILFETEXT"},
      {"UPDATE", " UP, REG  -  ANZEIGE W\xC3\x84HREND G"},
      {"up on", " UP, REG  -  ANZEIGE W\xC3\x84HREND G"},
      {"!", " !  -  BEFEHL DES BETRIEBSSYSTEMS"},
      {"edit x.zam", " DER EDITOR "},
      {"asm", " ASM  -  DATEI ASSEMBLIEREN"},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(c.keys) + "<Dump><F1><Dump><Esc><Dump>");
    const auto& dumps = run.console->dumps();
    ASSERT_GE(dumps.size(), 3u) << c.keys;
    EXPECT_NE(dumps[1].find(c.shown), std::string::npos) << c.keys << "\n" << dumps[1];
    EXPECT_EQ(dumps[2], dumps[0]) << "the screen comes back after Esc: " << c.keys;
  }
}

TEST(HelpInTheProgram, HelpCommandsOpenTheOverview) {
  for (const char* command : {"H", "HELP", "?", "help", "Hx"}) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(command) + "<Enter><Dump><Esc><Dump>");
    const auto& dumps = run.console->dumps();
    ASSERT_GE(dumps.size(), 2u) << command;
    EXPECT_NE(dumps[0].find(" HILFE "), std::string::npos) << command << "\n" << dumps[0];
    EXPECT_EQ(dumps[1].find(" HILFE "), std::string::npos) << command;
    // Back at the prompt, below the command line as it was typed.
    EXPECT_EQ(run.CommandPane()[2], ">" + std::string(command));
    EXPECT_EQ(run.CommandPane()[3], ">");
  }
}

TEST(HelpInTheProgram, ContextTopics) {
  struct Case {
    const char* keys;
    const char* shown;
  };
  const Case cases[] = {
      // After ASM the topic stays "ASM" until a command resets it.
      {"ASM NICHTDA.ZAM<Enter><F1><Dump><Esc>", " ASM  -  DATEI ASSEMBLIEREN"},
      {"ASM NICHTDA.ZAM<Enter>E 1000H<Enter><Enter><F1><Dump><Esc>", " HILFE "},
      // While E reads bytes, and while A reads lines.
      {"E 1000H<Enter><F1><Dump><Esc><Enter>", " SPEICHER EINGEBEN"},
      {"A 1000H<Enter><F1><Dump><Esc>END<Enter>", " ZEILEN-ASSEMBLER"},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(c.keys);
    const auto& dumps = run.console->dumps();
    ASSERT_EQ(dumps.size(), 1u) << c.keys;
    EXPECT_NE(dumps[0].find(c.shown), std::string::npos) << c.keys << "\n" << dumps[0];
  }
}

TEST(HelpInTheProgram, ConfiguredColoursAndTopicChoice) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "HILFETEXT: WHITE\r\nHILFEHINTERGRUND: RED\r\n");
  // From the overview, B opens "Befehle"; the keys end while that section waits.
  const auto run = harness.Run("<F1>b");
  EXPECT_TRUE(run.keysRanOut);
  EXPECT_NE(run.Text().find(" BEFEHLE DES MONITORS"), std::string::npos) << run.Text();
  EXPECT_EQ(run.screen().CellAt(3, 2).character, 201);  // the box of the section, at (3, 2)
  EXPECT_EQ(run.screen().CellAt(3, 2).attribute, 0x4F);
  EXPECT_EQ(run.screen().CellAt(5, 3).attribute, 0x4F);
}

TEST(LocateProgramFile, BesideTheProgramThenTheInstalledPlace) {
  ProgramHarness harness;
  namespace fs = std::filesystem;
  const fs::path root = harness.directory();
  fs::create_directories(root / "bin");
  fs::create_directories(root / "share" / "zam");
  const std::string home = (root / "bin").string() + "/";

  EXPECT_EQ(zam::help::LocateProgramFile(home, "ZAM.HLP"), home + "ZAM.HLP");  // neither: where it belongs
  harness.WriteFile("share/zam/ZAM.HLP", "#NOTFOUND\n");
  EXPECT_EQ(zam::help::LocateProgramFile(home, "ZAM.HLP"), home + "../share/zam/ZAM.HLP");
  harness.WriteFile("bin/ZAM.HLP", "#NOTFOUND\n");
  EXPECT_EQ(zam::help::LocateProgramFile(home, "ZAM.HLP"), home + "ZAM.HLP");
  // A directory of that name is no file.
  fs::create_directories(root / "bin" / "ZAM.DOC");
  harness.WriteFile("share/zam/ZAM.DOC", "Text\n");
  EXPECT_EQ(zam::help::LocateProgramFile(home, "ZAM.DOC"), home + "../share/zam/ZAM.DOC");
}

// The numbers section shows one line written with commas and lower case and the same line written
// plainly: typed at the prompt, both must fill the same bytes without an error.
TEST(HelpInTheProgram, TheSeparatorExampleFillsAsItsPlainForm) {
  const auto path = std::filesystem::path(ZAM_BINARY).parent_path() / "ZAM.HLP";
  std::ifstream in(path, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto section = zam::help::FindSection(file, "#ARGUMENTE");
  ASSERT_TRUE(section);
  std::vector<std::string> quoted;
  for (std::size_t open = section->text.find('"'); open != std::string::npos && quoted.size() < 2;
       open = section->text.find('"', open + 1)) {
    const std::size_t close = section->text.find('"', open + 1);
    ASSERT_NE(close, std::string::npos);
    quoted.push_back(section->text.substr(open + 1, close - open - 1));
    open = close;
  }
  ASSERT_EQ(quoted.size(), 2u);
  std::vector<std::uint8_t> filled[2];
  for (int i = 0; i < 2; ++i) {
    ProgramHarness harness;
    const auto run = harness.Run(quoted[i] + "<Enter>");
    const auto rows = run.CommandPane();
    const auto command = std::find(rows.begin(), rows.end(), ">" + quoted[i]);
    ASSERT_NE(command, rows.end()) << quoted[i];
    ASSERT_GE(rows.end() - command, 2) << quoted[i];
    EXPECT_EQ(command[1], ">") << quoted[i];  // the next prompt, no message between
    EXPECT_EQ(run.console->beepCount(), 0) << quoted[i];
    for (unsigned address = 0x0100; address < 0x0300; ++address)
      filled[i].push_back(run.monitor->machine().memory.Read(static_cast<std::uint16_t>(address)));
  }
  EXPECT_EQ(filled[0], filled[1]);
  EXPECT_EQ(std::count(filled[0].begin(), filled[0].end(), 0), 0x0300 - 0x0100 - 0x1FF);
}

}  // namespace
