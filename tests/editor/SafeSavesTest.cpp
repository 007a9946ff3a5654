// What the editor never writes over, and what it says when it does not: a text not read whole
// from its file (lines cut, text after a Ctrl-Z, a read error, a file that cannot be read at all),
// a device or FIFO in place of a file, the file being edited as the target of ^K W; why a save
// fails (a backup that is a directory, a full disk, a folder without write access); and what a
// block read or a listing read left out. Through the whole program on the scripted console.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/ShellTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/ReadFault.h"

using zam::testing::AsAnotherUser;
using zam::testing::AtPrompt;
using zam::testing::DumpRow;
using zam::testing::FileSizeLimit;
using zam::testing::kSaveQuestion;
using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;
using zam::testing::ReadFault;
namespace fs = std::filesystem;

namespace {

// --- texts that are not all their file holds -------------------------------------------------

// A load that cut something says so on row 1; a save over the file asks, saying what would be
// lost: N keeps the file, J writes the text.
TEST(SafeSaves, ATextNotReadWholeSaysSoAndIsWrittenOverItsFileOnlyAfterJ) {
  struct Case {
    const char* what;
    std::string file;
    std::uint64_t goodBytes;  // a read fault after so many bytes; 0: none
    const char* loaded;       // row 1 after the load
    const char* question;     // row 1 at F2
    std::string written;      // the file after J (the change: X at the start of line 2, or of line 1)
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a line over 255 characters", std::string(300, 'L') + "\r\nnext\r\n", 0,
       " 1 Zeile auf 255 Zeichen gek\u00fcrzt: PROG.ZAM",
       " Die Enden zu langer Zeilen gehen verloren! Speichern? (J/N)",
       std::string(255, 'L') + "\r\nXnext\r\n"},
      {"text after a Ctrl-Z", "one\r\ntwo\x1Athree\r\n", 0,
       " Text nach Ctrl-Z nicht geladen: PROG.ZAM",
       " Der Text nach Ctrl-Z in der Datei geht verloren! Speichern? (J/N)",
       "one\r\nXtwo\r\n"},
      {"a line over 255 characters and text after a Ctrl-Z", std::string(300, 'L') + "\r\nnext\x1Arest\r\n", 0,
       " Text nach Ctrl-Z nicht geladen, 1 Zeile auf 255 Zeichen gek\u00fcrzt: PROG.ZAM",
       " Enden langer Zeilen und Text nach Ctrl-Z gehen verloren! Speichern? (J/N)",
       std::string(255, 'L') + "\r\nXnext\r\n"},
      {"a read error after the first line", "one\r\ntwo\r\nthree\r\n", 5,
       " Lesefehler, Text nicht vollst\u00e4ndig geladen: PROG.ZAM",
       " Datei nicht ganz gelesen, ihr Rest geht verloren! Speichern? (J/N)",
       "Xone\r\n"},  // only the first line was read: there is no line 2
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool yes : {false, true}) {
      ProgramHarness harness;
      harness.WriteFile("PROG.ZAM", c.file);
      std::unique_ptr<ReadFault> fault;
      if (c.goodBytes > 0) fault = std::make_unique<ReadFault>("PROG.ZAM", c.goodBytes);
      const ProgramRun run =
          harness.Run(std::string("ED PROG.ZAM<Enter><Dump><Down>X<F2><Dump>") + (yes ? "J" : "N") + "<Esc>");
      ASSERT_TRUE(run.keysRanOut);
      EXPECT_EQ(DumpRow(run, 0, 1), c.loaded);
      EXPECT_EQ(DumpRow(run, 1, 1), c.question);
      fault.reset();
      EXPECT_EQ(harness.ReadFile("PROG.ZAM"), yes ? c.written : c.file);
      // Saved, the file holds the text: leaving asks nothing. Not saved, it asks.
      EXPECT_EQ(AtPrompt(run), yes);
      if (!yes) {
        EXPECT_EQ(run.Row(1), kSaveQuestion);
      }
    }
  }
}

// A file that exists but cannot be read is no new empty text: the load says so, and no save
// ever writes over the file or its backup.
TEST(SafeSaves, AFileThatCannotBeReadIsSaidAndNeverWrittenOver) {
  const std::string failures = AsAnotherUser([] {
    std::string failed;
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", "secret\r\n");
    ::chmod((harness.directory() / "PROG.ZAM").c_str(), 0200);  // writable, not readable
    const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><Dump>X<F2><Dump><Esc>J");
    ::chmod((harness.directory() / "PROG.ZAM").c_str(), 0600);
    if (DumpRow(run, 0, 1) != " Datei kann nicht gelesen werden: PROG.ZAM")
      failed += "load: " + DumpRow(run, 0, 1) + "\n";
    if (DumpRow(run, 1, 1) != " Datei nicht lesbar, Text nicht gespeichert: PROG.ZAM")
      failed += "F2: " + DumpRow(run, 1, 1) + "\n";
    if (run.Row(1) != " Datei nicht lesbar, Text nicht gespeichert: PROG.ZAM")
      failed += "leaving: " + run.Row(1) + "\n";
    if (harness.ReadFile("PROG.ZAM") != "secret\r\n") failed += "the file was written over\n";
    if (fs::exists(harness.directory() / "PROG.BAK")) failed += "a backup was made\n";
    return failed;
  });
  if (failures.starts_with("skip: ")) GTEST_SKIP() << failures.substr(6);
  EXPECT_EQ(failures, "");
}

// --- targets that are no files ---------------------------------------------------------------

// A save never writes into a device or a FIFO (a block device would be overwritten); ^K W
// writes into a character device (/dev/null) but no other.
TEST(SafeSaves, ADeviceOrAFifoIsNeverWrittenOver) {
  ProgramHarness harness;
  const fs::path fifo = harness.directory() / "PIPE.ZAM";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // With a reader, so that whatever is written gets through, as into a block device.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_symlink("/dev/null", harness.directory() / "NULL.ZAM");
  // clang-format off
  const struct { const char* keys; const char* row1; } cases[] = {
      {"ED PIPE.ZAM<Enter>X<F2>",                 " Keine gew\u00f6hnliche Datei, nicht gespeichert: PIPE.ZAM"},
      {"ED NULL.ZAM<Enter>X<F2>",                 " Keine gew\u00f6hnliche Datei, nicht gespeichert: NULL.ZAM"},
      {"ED B.ZAM<Enter>X<Enter><Up><C-K>l<C-K>wPIPE.ZAM<Enter>", " Keine gew\u00f6hnliche Datei, nicht geschrieben: PIPE.ZAM"},
      {"ED B.ZAM<Enter>X<Enter><Up><C-K>l<C-K>wNULL.ZAM<Enter>", "   Zeile 2    Spalte 1"},  // written away
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const ProgramRun run = harness.Run(c.keys);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_TRUE(run.Row(1).starts_with(c.row1)) << run.Row(1);
    char buffer[64];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "something was written into the FIFO";
  }
  ::close(reader);
}

// --- why a save fails ---------------------------------------------------------------------------

// F2 and ^K W show the same critical-error box for a full disk (here: a file-size limit for F2,
// which a full disk is to it, and /dev/full for ^K W), then name the file.
TEST(SafeSaves, AFullDiskShowsTheSameBoxForASaveAndABlock) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  ProgramHarness harness;
  std::string text;
  for (int i = 0; i < 400; ++i) text += "        NOP             ; line " + std::to_string(i) + "\r\n";
  harness.WriteFile("BIG.ZAM", text);
  fs::create_symlink("/dev/full", harness.directory() / "FULL.ZAM");
  ProgramRun saved;
  {
    const FileSizeLimit limit(4096);
    saved = harness.Run("ED BIG.ZAM<Enter>X<F2><Dump>x");
  }
  const ProgramRun block = harness.Run("ED BIG.ZAM<Enter><C-K>l<C-K>wFULL.ZAM<Enter><Dump>x");
  ASSERT_EQ(saved.console->dumps().size(), 1u);
  ASSERT_EQ(block.console->dumps().size(), 1u);
  bool boxShown = false;
  for (int row = 10; row <= 14; ++row) {
    const std::string box = DumpRow(saved, 0, row).substr(0, 200);
    EXPECT_EQ(DumpRow(block, 0, row), box) << "row " << row;
    boxShown = boxShown || box.find("kritischer Hardwarefehler") != std::string::npos;
  }
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(saved.Row(1), " Datei kann nicht geschrieben werden: BIG.ZAM");
  EXPECT_EQ(block.Row(1), " Datei kann nicht geschrieben werden: FULL.ZAM");
  EXPECT_EQ(harness.ReadFile("BIG.ZAM"), text);
}

// A writable file in a folder without write access: the new file cannot be made beside it, and
// F2 and ^K W say that of the folder.
TEST(SafeSaves, AFolderWithoutWriteAccessIsNamedAsWhatFails) {
  const std::string failures = AsAnotherUser([] {
    std::string failed;
    ProgramHarness harness;
    fs::create_directory(harness.directory() / "RO");
    harness.WriteFile("RO/PROG.ZAM", "old\r\nsecond\r\n");
    harness.WriteFile("RO/BLOCK.ZAM", "old block\r\n");
    ::chmod((harness.directory() / "RO").c_str(), 0500);
    const ProgramRun run = harness.Run("ED RO/PROG.ZAM<Enter>X<F2><Dump><C-K>l<C-K>wRO/BLOCK.ZAM<Enter>");
    ::chmod((harness.directory() / "RO").c_str(), 0700);
    if (DumpRow(run, 0, 1) != " Im Ordner kann keine Datei angelegt werden: RO/PROG.ZAM")
      failed += "F2: " + DumpRow(run, 0, 1) + "\n";
    if (run.Row(1) != " Im Ordner kann keine Datei angelegt werden: RO/BLOCK.ZAM")
      failed += "^K W: " + run.Row(1) + "\n";
    if (harness.ReadFile("RO/PROG.ZAM") != "old\r\nsecond\r\n" || harness.ReadFile("RO/BLOCK.ZAM") != "old block\r\n")
      failed += "an old file was changed\n";
    return failed;
  });
  if (failures.starts_with("skip: ")) GTEST_SKIP() << failures.substr(6);
  EXPECT_EQ(failures, "");
}

// --- ^K W over the file being edited ----------------------------------------------------------

TEST(SafeSaves, ABlockWrittenOverTheEditedFileIsAskedForAndMarksTheTextChanged) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "one\r\ntwo\r\n");
  const std::string block = "ED PROG.ZAM<Enter><C-K>l<C-K>wPROG.ZAM<Enter><Dump>";
  const ProgramRun declined = harness.Run(block + "N<Esc>");
  EXPECT_EQ(DumpRow(declined, 0, 1), " Block \u00fcber die bearbeitete Datei schreiben? (J/N)");
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "one\r\ntwo\r\n");
  EXPECT_TRUE(AtPrompt(declined));  // nothing changed: leaving asks nothing
  const ProgramRun written = harness.Run(block + "J<Esc>");
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "one\r\n\r\n");  // the block: line 1 with its line end
  EXPECT_EQ(written.Row(1), kSaveQuestion);                // the text is not what the file holds
}

// --- what ^K R leaves out -------------------------------------------------------------

TEST(SafeSaves, ABlockFileNotReadWholeIsSaid) {
  ProgramHarness harness;
  harness.WriteFile("LONG.TXT", std::string(300, 'L') + "\r\nshort\r\n");
  harness.WriteFile("BOTH.TXT", std::string(300, 'L') + "\r\nshort\x1Arest\r\n");
  harness.WriteFile("FAULTY.TXT", "one\r\ntwo\r\nthree\r\n");
  const ReadFault fault("FAULTY.TXT", 5);
  const ProgramRun cut = harness.Run("ED NEU.ZAM<Enter><C-K>rLONG.TXT<Enter>");
  EXPECT_EQ(cut.Row(1), " 1 Zeile auf 255 Zeichen gek\u00fcrzt: LONG.TXT");
  const ProgramRun both = harness.Run("ED NEU.ZAM<Enter><C-K>rBOTH.TXT<Enter>");
  EXPECT_EQ(both.Row(1), " Text nach Ctrl-Z nicht eingef\u00fcgt, 1 Zeile auf 255 Zeichen gek\u00fcrzt: BOTH.TXT");
  const ProgramRun failed = harness.Run("ED NEU.ZAM<Enter><C-K>rFAULTY.TXT<Enter>");
  EXPECT_EQ(failed.Row(1), " Lesefehler, Block nur zum Teil eingef\u00fcgt: FAULTY.TXT");
  EXPECT_EQ(failed.Row(2), "one");
}

}  // namespace
