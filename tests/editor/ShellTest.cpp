// The editor's shell through the whole program on the scripted console: leaving with the save
// question, saving with F2 and ^K S and the .BAK backup, saves that cannot be written, protected
// texts, F9 and F4 on a source with errors, F3 and F1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assembler/Assembler.h"
#include "assembler/ListingLines.h"
#include "cpu/Machine.h"
#include "editor/Editor.h"
#include "editor/EditorShell.h"
#include "editor/ShellTestSupport.h"
#include "help/HelpViewer.h"
#include "keys/KeyReader.h"
#include "platform/Environment.h"
#include "platform/ScriptedConsole.h"
#include "screen/Popups.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;
namespace fs = std::filesystem;

namespace {

const char* const kQuestion = zam::testing::kSaveQuestion;
using zam::testing::AtPrompt;
using zam::testing::DumpRow;

// The names in the run's directory, sorted.
std::vector<std::string> Names(const ProgramHarness& harness) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(harness.directory()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// --- leaving and saving ------------------------------------------------------------------------

TEST(EditorShell, LeavingAModifiedTextAsksAndEachAnswerDoesWhatItSays) {
  // clang-format off
  const struct {
    const char* keys;
    bool inEditor;       // still editing when the keys ran out
    const char* file;    // PROG.ZAM afterwards
    bool backup;         // PROG.BAK holds the old text
  } cases[] = {
      {"<Esc>",                 true,  "old\r\n",  false},  // the question stands
      {"<Esc><Esc>",            true,  "old\r\n",  false},  // Esc: editing goes on
      {"<Esc><C-U>",            true,  "old\r\n",  false},  // Ctrl-U as Esc
      {"<Esc>xyN",              false, "old\r\n",  false},  // other keys are ignored; N leaves
      {"<Esc>j",                false, "Xold\r\n", true},   // J (either case) saves and leaves
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", "old\r\n");
    const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter>X") + c.keys);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(!AtPrompt(run), c.inEditor);
    EXPECT_EQ(harness.ReadFile("PROG.ZAM"), c.file);
    EXPECT_EQ(fs::exists(harness.directory() / "PROG.BAK"), c.backup);
    if (c.backup) {
      EXPECT_EQ(harness.ReadFile("PROG.BAK"), "old\r\n");
    }
  }
}

TEST(EditorShell, TheQuestionOnRowOneAndAfterEscTheTextAsItWas) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "old\r\n");
  const ProgramRun asking = harness.Run("ED PROG.ZAM<Enter>X<Esc>");
  EXPECT_EQ(asking.Row(1), kQuestion);
  EXPECT_EQ(asking.screen().CellAt(2, 1).attribute, 0x74);  // in the status colours
  EXPECT_EQ(asking.monitor->state().helpTopic, "EditSpeichern");

  const ProgramRun back = harness.Run("ED PROG.ZAM<Enter>X<Esc><Esc>Y");
  EXPECT_EQ(back.Row(1).substr(0, 22), "   Zeile 1    Spalte 3");
  EXPECT_EQ(back.Row(2), "XYold");
}

TEST(EditorShell, NKeepsTheTextForTheNextEdAndLeavingUnchangedAsksNothing) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "old\r\n");
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter>X<Esc>NED<Enter><Esc>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_TRUE(AtPrompt(run));  // N cleared the change: the second Esc asked nothing
  EXPECT_EQ(zam::editor::LineToCp437(run.monitor->editor().text().first()->text), "Xold");
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "old\r\n");

  const ProgramRun fresh = harness.Run("ED<Enter><Esc>");  // NONAME.ZAM, unchanged
  EXPECT_TRUE(AtPrompt(fresh));
  EXPECT_FALSE(fs::exists(harness.directory() / "NONAME.ZAM"));
}

TEST(EditorShell, F2AndCtrlKSSaveTheLineBeingEditedWithoutAQuestion) {
  for (const char* save : {"<F2>", "<C-K>S", "<C-K>s"}) {
    SCOPED_TRACE(save);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", "\tMVI A,5\r\n\tHLT\r\n");
    // The change on the cursor's line is not committed by any movement before the save; its
    // trailing blanks go as every commit drops them.
    const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter><Down><End> ;x   ") + save);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "\tMVI A,5\r\n\tHLT ;x\r\n");
    EXPECT_EQ(harness.ReadFile("PROG.BAK"), "\tMVI A,5\r\n\tHLT\r\n");
    EXPECT_FALSE(run.monitor->editor().textModified());
    EXPECT_EQ(run.Row(1).substr(0, 23), "   Zeile 2    Spalte 11");
  }
}

TEST(EditorShell, F2OnAMissingFileCreatesIt) {
  ProgramHarness harness;
  const ProgramRun run = harness.Run("ED NEU.ZAM<Enter>NOP<F2><Esc>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_TRUE(AtPrompt(run));  // saved: leaving asks nothing
  EXPECT_EQ(harness.ReadFile("NEU.ZAM"), "NOP\r\n");
  EXPECT_EQ(Names(harness), (std::vector<std::string>{"NEU.ZAM"}));  // no backup of nothing
}

// A save that cannot be written says so on row 1, keeps the text modified (leaving asks again,
// and J that fails keeps the user in the editor) and leaves the old file and its backup alone.
TEST(EditorShell, ASaveThatCannotBeWrittenIsReportedAndLosesNothing) {
  struct Case {
    const char* name;
    std::function<void(const ProgramHarness&)> prepare;
    std::vector<std::string> files;  // what the directory holds afterwards
    const char* row1;                // why, naming the file that cannot be written
  };
  const std::vector<Case> cases = {
      {"directory in place of the file",
       [](const ProgramHarness& h) { fs::create_directory(h.directory() / "PROG.ZAM"); },
       {"PROG.ZAM"},
       " Datei kann nicht geschrieben werden: PROG.ZAM"},
      {"directory in place of the backup",
       [](const ProgramHarness& h) {
         h.WriteFile("PROG.ZAM", "old\r\n");
         fs::create_directory(h.directory() / "PROG.BAK");
       },
       {"PROG.BAK", "PROG.ZAM"},
       " Sicherungsdatei nicht m\u00f6glich: PROG.BAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* keys : {"X<F2>", "X<Esc>J"}) {
      SCOPED_TRACE(keys);
      ProgramHarness harness;
      c.prepare(harness);
      const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter>") + keys);
      ASSERT_TRUE(run.keysRanOut);
      EXPECT_EQ(run.Row(1), c.row1);
      EXPECT_TRUE(run.monitor->editor().textModified());
      EXPECT_GT(run.console->beepCount(), 0);
      EXPECT_EQ(Names(harness), c.files);  // nothing half-written left behind
      const bool oldFile = fs::is_regular_file(harness.directory() / "PROG.ZAM");
      if (oldFile) {
        EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "old\r\n");
      }
      EXPECT_EQ(run.Row(2), oldFile ? "Xold" : "X");  // still editing, the text as it was
    }
  }
  // After the report, leaving asks again.
  ProgramHarness harness;
  fs::create_directory(harness.directory() / "PROG.ZAM");
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter>X<F2><Esc>");
  EXPECT_EQ(run.Row(1), kQuestion);
}

// A full disk itself is SafeSaves.AFullDiskShowsTheSameBoxForASaveAndABlock; /dev/full, which
// stands for one there, is a device, which a save never writes into.
TEST(EditorShell, ASaveOntoADeviceIsRefusedAndLosesNothing) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  ProgramHarness harness;
  fs::create_symlink("/dev/full", harness.directory() / "PROG.ZAM");
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter>X<F2>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1), " Keine gew\u00f6hnliche Datei, nicht gespeichert: PROG.ZAM");
  EXPECT_TRUE(run.monitor->editor().textModified());
}

TEST(EditorShell, ATextLoadedInPartIsNotSavedOverItsFile) {
  ProgramHarness harness;
  std::string file;
  for (int i = 0; i < 100; ++i) file += "LINE " + std::to_string(i) + std::string(40, '.') + "\r\n";
  harness.WriteFile("BIG.ZAM", file);
  // The machine's 64 KiB and 2000 bytes more: the text stops loading at the reserve.
  const ProgramRun run = harness.Run("ED BIG.ZAM<Enter>X<F2>", {}, zam::platform::Heap{65536 + 2000});
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_TRUE(run.Row(1).ends_with("nicht gespeichert: BIG.ZAM")) << run.Row(1);
  EXPECT_TRUE(run.monitor->editor().textModified());
  EXPECT_EQ(harness.ReadFile("BIG.ZAM"), file);
  EXPECT_EQ(Names(harness), (std::vector<std::string>{"BIG.ZAM"}));
}

TEST(EditorShell, AReadOnlyDirectoryKeepsTheOldFile) {
  const std::string failures = zam::testing::AsAnotherUser([] {
    std::string failed;
    ProgramHarness harness;
    fs::create_directory(harness.directory() / "RO");
    harness.WriteFile("RO/PROG.ZAM", "old\r\n");
    fs::permissions(harness.directory() / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramRun run = harness.Run("ED RO/PROG.ZAM<Enter>X<F2>");
    fs::permissions(harness.directory() / "RO", fs::perms::owner_all);
    if (run.Row(1) != " Im Ordner kann keine Datei angelegt werden: RO/PROG.ZAM") failed += run.Row(1) + "\n";
    if (harness.ReadFile("RO/PROG.ZAM") != "old\r\n") failed += "the old file changed\n";
    if (fs::exists(harness.directory() / "RO/PROG.BAK")) failed += "a backup was made\n";
    return failed;
  });
  if (failures.starts_with("skip: ")) GTEST_SKIP() << failures.substr(6);
  EXPECT_EQ(failures, "");
}

// --- protected texts, /H, narrow windows -------------------------------------------------------

// ED ZAM.DOC and ED ZAM.HLP open the program's own files, where F1 and /H find them, from any
// folder. Every save of them says that it does not happen, and leaving them changed asks as
// leaving any changed text does.
TEST(EditorShell, TheHelpAndTheManualAreTheProgramsOwnFilesAndNeverWritten) {
  const fs::path home = zam::platform::ExecutableDirectory();
  const char* const kRefused = " Gesch\u00fctzter Text wird nicht gespeichert (Block mit ^K W schreiben)";
  for (const char* name : {"ZAM.DOC", "zam.hlp"}) {
    SCOPED_TRACE(name);
    const fs::path file = home / (std::string(name) == "ZAM.DOC" ? "ZAM.DOC" : "ZAM.HLP");
    ASSERT_TRUE(fs::is_regular_file(file));
    ProgramHarness harness;  // a folder of one's own, without the two files
    const std::string before = harness.ReadFile(file.string());
    const ProgramRun run = harness.Run(std::string("ED ") + name + "<Enter><Dump>X<F2><Dump><C-K>S<Esc><Dump>N");
    const std::string after = harness.ReadFile(file.string());
    if (after != before) harness.WriteFile(file.string(), before);  // the build's file comes back
    EXPECT_EQ(after, before);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_NE(DumpRow(run, 0, 2), "");  // the file's first line, not an empty text
    EXPECT_TRUE(DumpRow(run, 0, 1).ends_with(file.filename().string())) << DumpRow(run, 0, 1);
    EXPECT_EQ(DumpRow(run, 1, 1), kRefused);
    EXPECT_EQ(DumpRow(run, 2, 1), kQuestion);  // changed: leaving asks
    EXPECT_TRUE(AtPrompt(run));                // N leaves
    EXPECT_TRUE(Names(harness).empty());
    EXPECT_FALSE(fs::exists(file.parent_path() / "ZAM.BAK"));
  }
  // Another name lifts the protection again.
  ProgramHarness harness;
  const ProgramRun run = harness.Run("ED ZAM.DOC<Enter><Esc>ED PROG.ZAM<Enter>X<F2><Esc>");
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "X\r\n");
}

TEST(EditorShell, SwitchHShowsTheDocumentationFirstAndNeverWritesIt) {
  const fs::path doc = fs::path(zam::platform::ExecutableDirectory()) / "ZAM.DOC";
  const fs::path backup = doc.parent_path() / "ZAM.BAK";
  ASSERT_TRUE(fs::is_regular_file(doc));
  ProgramHarness harness;
  const std::string before = harness.ReadFile(doc.string());
  const bool hadBackup = fs::exists(backup);
  const ProgramRun run = harness.Run("<Dump>X<F2><C-K>S<Esc>N", {"/h"});
  const std::string after = harness.ReadFile(doc.string());
  if (after != before) harness.WriteFile(doc.string(), before);  // the build's file comes back
  if (!hadBackup && fs::exists(backup)) fs::remove(backup);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(!hadBackup && fs::exists(backup));
  ASSERT_TRUE(run.keysRanOut);
  // First the documentation in the editor, then the monitor screen.
  const std::string& dump = run.console->dumps().at(0);
  EXPECT_TRUE(dump.starts_with("   Zeile 1    Spalte 1")) << dump.substr(0, 200);
  EXPECT_NE(dump.find("ZAM.DOC\n"), std::string::npos);
  EXPECT_NE(dump.find("Benutzerhandbuch"), std::string::npos);
  EXPECT_TRUE(AtPrompt(run));
  EXPECT_TRUE(run.Row(2).starts_with("║ 8 0 8 5 - S i m u l a t o r")) << run.Row(2);
  EXPECT_EQ(run.monitor->state().helpTopic, "Hilfe");
}

// The shell alone on a scripted console, in a window of any width.
class ShellOnConsole {
 public:
  explicit ShellOnConsole(std::string_view keys)
      : console_(zam::platform::ScriptedConsole::Parse(keys)),
        keys_(console_),
        popups_(console_.screen()),
        help_(keys_, console_.screen(), popups_),
        editor_(keys_, console_.screen()),
        shell_(editor_, keys_, console_.screen(), help_, assembler_, memory_, helpTopic_, protected_) {
    keys_.InitKeyHooks();
    memory_.Allocate(zam::cpu::SimMemory::kFullSize);
  }
  // Runs the shell on `name` in a window of `width` columns; false when the keys ran out.
  bool Run(std::string_view name, int width) {
    console_.screen().OpenWindow(1, 1, width, zam::platform::kScreenRows);
    try {
      shell_.EditFile(name);
      return true;
    } catch (const zam::platform::InputExhausted&) {
      return false;
    }
  }
  std::string Row(int row) const { return zam::platform::ScreenRow(console_.screen(), row); }
  zam::keys::KeyReader& keys() { return keys_; }

 private:
  zam::platform::ScriptedConsole console_;
  zam::keys::KeyReader keys_;
  zam::screen::PopupStack popups_;
  zam::help::HelpViewer help_;
  zam::editor::Editor editor_;
  zam::assembler::Assembler assembler_;
  zam::cpu::SimMemory memory_;
  std::string helpTopic_ = "Editor";
  bool protected_ = false;
  zam::editor::EditorShell shell_;
};

// Another program changed the file since it was read (F5 stands for it here): a save asks before
// it writes over that; after the editor's own save, the next save asks nothing.
TEST(EditorShell, AFileChangedOnDiskIsNotWrittenOverWithoutAQuestion) {
  // clang-format off
  const struct { const char* keys; const char* file; const char* row1; } cases[] = {
      {"X<F5><F2>",   "changed elsewhere\r\n", " Datei wurde inzwischen ver\u00e4ndert! \u00dcberschreiben? (J/N)"},
      {"X<F5><F2>N",  "changed elsewhere\r\n", ""},
      {"X<F5><F2>J",  "Xone\r\n",              ""},
      {"X<F2>Y<F2>",  "XYone\r\n",             ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", "one\r\n");
    ShellOnConsole shell(c.keys);
    shell.keys().SetFunctionKeyHook(5, [&harness] { harness.WriteFile("PROG.ZAM", "changed elsewhere\r\n"); });
    EXPECT_FALSE(shell.Run("PROG.ZAM", 80));
    EXPECT_EQ(harness.ReadFile("PROG.ZAM"), c.file);
    if (*c.row1 != '\0') {
      EXPECT_EQ(shell.Row(1), c.row1);
    }
  }
}

TEST(EditorShell, TheQuestionIsShortOnAWindowNarrowerThanFiftyColumns) {
  ProgramHarness harness;  // a fresh current directory
  for (const int width : {49, 50}) {
    SCOPED_TRACE(width);
    ShellOnConsole shell("X<Esc>");
    EXPECT_FALSE(shell.Run("NEU.ZAM", width));
    EXPECT_EQ(shell.Row(1), width < 50 ? "Speichern? (J/N/ESC)" : kQuestion);
  }
}

TEST(EditorShell, TheFunctionKeysOfTheEditorAreThereOnlyWhileItRuns) {
  ProgramHarness harness;
  ShellOnConsole shell("<Esc>");
  int monitorHelp = 0;
  shell.keys().SetFunctionKeyHook(1, [&] { ++monitorHelp; });
  EXPECT_TRUE(shell.Run("NEU.ZAM", 80));
  shell.keys().RunFunctionKeyHook(1);
  EXPECT_EQ(monitorHelp, 1);           // the routine from before is back
  shell.keys().RunFunctionKeyHook(2);  // and F2 saves nothing outside the editor
  EXPECT_FALSE(fs::exists(harness.directory() / "NEU.ZAM"));
}

// --- F9 and F4 -----------------------------------------------------------------------------------

// Two errors: an unknown instruction in line 12, and a label that is never declared, listed at the
// end of the listing for line 14 (END).
const char* const kTwoErrors =
    "; Test\r\n\tORG 1000H\r\n\tMVI A,5\r\n\tMVI B,3\r\n\tADD B\r\n\tMOV C,A\r\n\tMVI D,ZZ\r\n\tINR C\r\n"
    "\tDCR B\r\n\tNOP\r\n\tNOP\r\n\tFOO B\r\n\tHLT\r\n\tEND\r\n";
const char* const kFirstError = " unbekannter Befehl: B";
const char* const kSecondError = " Label nicht deklariert: ZZ (1006)";

TEST(EditorShell, F9ThenF4WalksTheErrorsAndStartsAgainAfterTheLast) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kTwoErrors);
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><F9><Dump><Esc><F4><Dump><F4><Dump><F4><Dump><Right>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(DumpRow(run, 0, 1), " Fehler beim Assemblieren aufgetreten - ESC dr\u00fccken");
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), kTwoErrors);  // unchanged: nothing to save
  // Each error's line in text row 5 (screen row 6), its message on row 1.
  EXPECT_EQ(DumpRow(run, 1, 1), kFirstError);
  EXPECT_EQ(DumpRow(run, 1, 6), "IFOO B");
  EXPECT_EQ(DumpRow(run, 2, 1), kSecondError);
  EXPECT_EQ(DumpRow(run, 2, 6), "IEND");
  EXPECT_EQ(DumpRow(run, 3, 1), kFirstError);  // read to its end: the walk started again
  EXPECT_EQ(DumpRow(run, 3, 6), "IFOO B");
  // After the next key the status line is back, with the error's line and column.
  EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 12   Spalte 8");
  EXPECT_EQ(run.monitor->editor().cursor().row, 5);
}

TEST(EditorShell, EveryAssemblyStartsTheWalkAgainAtTheFirstError) {
  for (const char* again : {"<F9><Esc>", "<Esc>ASM PROG.ZAM<Enter>ED<Enter>"}) {
    SCOPED_TRACE(again);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", kTwoErrors);
    const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter><F9><Esc><F4>") + again + "<F4>");
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(run.Row(1), kFirstError);
    EXPECT_EQ(run.monitor->editor().cursor().line, 12);
  }
}

TEST(EditorShell, F9AsksBeforeSavingAndEscCallsTheAssemblyOff) {
  // clang-format off
  const struct {
    const char* answer;
    bool assembled;
    const char* firstListed;  // the first source line in the listing
    bool saved;
  } cases[] = {
      {"<Esc>", false, "",        false},
      {"<C-U>", false, "",        false},
      {"N",     true,  "; Test",  false},  // the file as it is on disk
      {"J",     true,  ";; Test", true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", kTwoErrors);
    const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter>;<F9><Dump>") + c.answer);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(DumpRow(run, 0, 1), kQuestion);
    EXPECT_EQ(fs::exists(harness.directory() / "PROG.LST"), c.assembled);
    if (c.assembled) {
      const std::string first = std::string("    1 0000  ") + c.firstListed + "\r\n";
      EXPECT_EQ(harness.ReadFile("PROG.LST").substr(0, first.size()), first);
      EXPECT_EQ(run.Row(1), " Fehler beim Assemblieren aufgetreten - ESC dr\u00fccken");
    } else {
      EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 1    Spalte 2");  // editing goes on
      EXPECT_TRUE(run.monitor->editor().textModified());
    }
    EXPECT_EQ(harness.ReadFile("PROG.ZAM"), c.saved ? std::string(";") + kTwoErrors : std::string(kTwoErrors));
  }
}

TEST(EditorShell, F9WithoutErrorsLoadsTheCodeAndTheMemoryPaneShowsIt) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "MEM: 1000H\r\n");
  harness.WriteFile("OK.ZAM", "\tORG 1000H\r\n\tMVI A,5\r\n\tHLT\r\n\tEND\r\n");
  const ProgramRun run = harness.Run("ED OK.ZAM<Enter><F9><Dump><F4><Dump><Esc>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(DumpRow(run, 0, 1), " Kein Fehler aufgetreten");
  EXPECT_EQ(DumpRow(run, 1, 1), " Keine Fehler aufgetreten");
  EXPECT_EQ(run.Cells(15, 41, 50), "1000 3E057");  // the monitor's memory pane after leaving
  EXPECT_EQ(harness.ReadFile("OK.HEX").substr(0, 15), ":031000003E0576");
}

TEST(EditorShell, WhatF9AndF4CannotDoIsSaidOnRowOne) {
  // clang-format off
  const struct { const char* keys; const char* row1; const char* topic; } cases[] = {
      {"ED PROG.LST<Enter><F9>", " \".LST\"-Datei kann nicht assembliert werden!", "Editor"},
      {"ASM PROG.ZAM<Enter>ED OTHER.ZAM<Enter><F4>",
       "Listing-Datei OTHER.LST  nicht gefunden - ESC dr\u00fccken", "NoListing"},
      {"ED NEU.ZAM<Enter>X<F9>N", " Input-File nicht gefunden - ESC dr\u00fccken", "EditSpeichern"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", kTwoErrors);
    harness.WriteFile("PROG.LST", "listing\r\n");
    const ProgramRun run = harness.Run(c.keys);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(run.Row(1), c.row1);
    EXPECT_EQ(run.monitor->state().helpTopic, c.topic);
  }
}

// A listing that fails part-way (here after its first 10 bytes, before any error line) would lead
// to some errors only: F4 says so and starts no walk.
TEST(EditorShell, AListingThatCannotBeReadWholeStartsNoWalk) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kTwoErrors);
  ShellOnConsole shell("<F9><Esc><F5><F4>");
  shell.keys().SetFunctionKeyHook(5, [] { zam::platform::InjectReadFault("PROG.LST", 10, EIO); });
  EXPECT_FALSE(shell.Run("PROG.ZAM", 80));
  zam::platform::ClearReadFaults();
  EXPECT_EQ(shell.Row(1), "Listing-Datei PROG.LST  nicht ganz lesbar - ESC dr\u00fccken");
}

// With the code bytes in the listing, an error far right in a long line has its caret beyond the
// listing's 255th column: F4 reads the line whole and lands on the error.
TEST(EditorShell, F4LandsOnAnErrorFarRightInACodeListing) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "SYNTAX:ERWEITERT\r\nLISTING:CODE\r\n");
  // Line 2: 240 blanks, then an instruction of no such name in columns 241 to 243.
  harness.WriteFile("LONG.ZAM", "\tORG 1000H\r\n" + std::string(240, ' ') + "FOO\r\n\tEND\r\n");
  const ProgramRun run = harness.Run("ED LONG.ZAM<Enter><F9><Esc><F4><Dump>");
  ASSERT_TRUE(run.keysRanOut);
  // The error line of the listing runs past column 255, and it is the listing's only one.
  const std::string listing = harness.ReadFile("LONG.LST");
  const std::size_t star = listing.find("\r\n*");
  ASSERT_NE(star, std::string::npos) << listing;
  const std::string errorLine = listing.substr(star + 2, listing.find("\r\n", star + 2) - star - 2);
  EXPECT_GT(errorLine.size(), 255u) << errorLine;
  EXPECT_EQ(listing.find("\r\n*", star + 2), std::string::npos) << listing;
  const std::optional<zam::assembler::ListedError> error = zam::assembler::ParseErrorLine(errorLine);
  ASSERT_TRUE(error.has_value()) << errorLine;
  EXPECT_EQ(error->lineNumber, 2);
  EXPECT_GE(error->column, 241);
  EXPECT_EQ(DumpRow(run, 0, 1), " " + error->message);
  EXPECT_EQ(run.monitor->editor().cursor().line, 2);
  EXPECT_EQ(run.monitor->editor().cursor().column, error->column);
}

// An assembly whose source broke off with a read error keeps the listing before it (F5 stands for
// the disk that fails after the first assembly): F4 says that this listing is not the assembly's
// and walks none of its errors.
TEST(EditorShell, F4DoesNotWalkTheOldListingThatAReadErrorLeftInPlace) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kTwoErrors);
  // F6: the disk is good again, and the next whole assembly walks its own errors.
  ShellOnConsole shell("<F9><Esc><F5><F9><Esc><Esc><F4><F6><F9><Esc><F4>");
  std::string shown;
  shell.keys().SetFunctionKeyHook(5, [] { zam::platform::InjectReadFault("PROG.ZAM", 10, EIO); });
  shell.keys().SetFunctionKeyHook(6, [&] {
    shown = shell.Row(1);
    zam::platform::ClearReadFaults();
  });
  EXPECT_FALSE(shell.Run("PROG.ZAM", 80));
  zam::platform::ClearReadFaults();
  EXPECT_EQ(shown, " Listing-Datei PROG.LST stammt nicht von dieser Assemblierung");
  EXPECT_EQ(shell.Row(1), kFirstError);
}

// F9 answered N assembles the file as it is on disk; the change in the editor stays a change, and
// leaving asks about it.
TEST(EditorShell, F9AnsweredNKeepsTheTextChanged) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kTwoErrors);
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter>;<F9>N<Esc><Esc>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1), kQuestion);
  EXPECT_TRUE(run.monitor->editor().textModified());
}

// Neither the listing nor the HEX file can be written: F9 names each on row 1 in turn, and no
// " Kein Fehler aufgetreten" follows.
TEST(EditorShell, F9NamesEveryFileItCouldNotWriteAndReportsNoSuccess) {
  ProgramHarness harness;
  harness.WriteFile("OK.ZAM", "\tORG 1000H\r\n\tNOP\r\n\tEND\r\n");
  fs::create_directory(harness.directory() / "OK.LST");
  fs::create_directory(harness.directory() / "OK.HEX");
  const ProgramRun run = harness.Run("ED OK.ZAM<Enter><F9><Dump><Esc><Dump><Esc>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(DumpRow(run, 0, 1), " Datei kann nicht geschrieben werden: OK.LST - ESC dr\u00fccken");
  EXPECT_EQ(DumpRow(run, 1, 1), " Datei kann nicht geschrieben werden: OK.HEX - ESC dr\u00fccken");
  EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 1    Spalte 1");
}

// Q while the editor holds changes that its file does not: the quit question says so first and
// offers to save them (S); J quits without them, N goes on.
TEST(EditorShell, QuittingWithAnUnsavedTextSaysSoAndOffersToSaveIt) {
  // clang-format off
  const struct { const char* answer; bool quit; const char* file; } cases[] = {
      {"N", false, "one\r\n"},
      {"S", true,  "Xone\r\n"},
      {"J", true,  "one\r\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", "one\r\n");
    // Esc then N leaves the editor without saving: the text stays in memory, changed.
    const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter>X<Esc>NQ<Enter><Dump>") + c.answer + "<Enter>");
    const std::vector<std::string> pane = zam::testing::DumpPane(run, 0);
    EXPECT_NE(std::find(pane.begin(), pane.end(), "Text im Editor nicht gespeichert!"), pane.end());
    EXPECT_NE(std::find(pane.begin(), pane.end(), "ZAM beenden ? (J/N, S=Speichern)"), pane.end());
    EXPECT_EQ(run.keysRanOut, !c.quit);
    EXPECT_EQ(harness.ReadFile("PROG.ZAM"), c.file);
  }
  // Nothing unsaved: the question as ever.
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "one\r\n");
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter>X<F2><Esc>Q<Enter>");
  const std::vector<std::string> pane = run.CommandPane();
  EXPECT_NE(std::find(pane.begin(), pane.end(), "ZAM beenden ? (J/N)"), pane.end());
  EXPECT_EQ(std::find(pane.begin(), pane.end(), "Text im Editor nicht gespeichert!"), pane.end());
}

// --- F3 and F1 -----------------------------------------------------------------------------------

// Keys that arrive while a movement repeats or a replacement sweeps the text (typed ahead, or
// together as over ssh) wait for the command loop, function keys included.
TEST(EditorShell, FunctionKeysTypedAheadWaitForTheCommandLoop) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "one\r\ntwo\r\n");
  harness.WriteFile("OTHER.ZAM", "other\r\n");
  // Down and F3 together: F3 asks for the name between two commands and opens the file.
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><Down><F3>OTHER.ZAM<Enter>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_TRUE(run.Row(1).ends_with(" OTHER.ZAM")) << run.Row(1);
  EXPECT_EQ(run.Row(2), "other");
  EXPECT_EQ(run.console->beepCount(), 0);
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "one\r\ntwo\r\n");
  // F2 during a replacement of every a by b without questions saves the text replaced whole.
  harness.WriteFile("ABC.ZAM", "a a\r\na\r\n");
  const ProgramRun replaced = harness.Run("ED ABC.ZAM<Enter><C-Q>aa<Enter>b<Enter>gn<Enter><F2>");
  EXPECT_EQ(harness.ReadFile("ABC.ZAM"), "b b\r\nb\r\n");
}

TEST(EditorShell, F3ToAMissingFileThenF2CreatesItAndLeavesTheOldOneAlone) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "one\r\ntwo\r\n");
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><Down><End><Dump><F3><Dump>NEU.ZAM<Enter>NOP<F2>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(DumpRow(run, 1, 1), " Dateiname zum Lesen:");  // trailing blanks are not dumped
  EXPECT_EQ(harness.ReadFile("NEU.ZAM"), "NOP\r\n");
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "one\r\ntwo\r\n");
  EXPECT_EQ(Names(harness), (std::vector<std::string>{"NEU.ZAM", "PROG.ZAM"}));
  EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 1    Spalte 4");  // from the first line and column
  EXPECT_TRUE(run.Row(1).ends_with(" NEU.ZAM"));
  EXPECT_EQ(run.Row(2), "NOP");
  EXPECT_EQ(run.Row(3), "");
}

TEST(EditorShell, F3OnAChangedTextAsksFirstAndEscKeepsIt) {
  // clang-format off
  const struct {
    const char* answer;
    const char* editing;  // the file in the status line afterwards
    const char* row2;
    const char* prog;     // PROG.ZAM afterwards
  } cases[] = {
      {"<Esc>", "PROG.ZAM",  "Xone",  "one\r\n"},
      {"<C-U>", "PROG.ZAM",  "Xone",  "one\r\n"},
      {"N",     "OTHER.ZAM", "other", "one\r\n"},
      {"J",     "OTHER.ZAM", "other", "Xone\r\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", "one\r\n");
    harness.WriteFile("OTHER.ZAM", "other\r\n");
    const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter>X<F3>OTHER.ZAM<Enter><Dump>") + c.answer);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(DumpRow(run, 0, 1), kQuestion);
    EXPECT_TRUE(run.Row(1).ends_with(std::string(" ") + c.editing)) << run.Row(1);
    EXPECT_EQ(run.Row(2), c.row2);
    EXPECT_EQ(harness.ReadFile("PROG.ZAM"), c.prog);
  }
}

TEST(EditorShell, F3WithAnEmptyAnswerOrInsideAPromptOpensNothing) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "one\r\n");
  const ProgramRun empty = harness.Run("ED PROG.ZAM<Enter><End><F3><Enter>");
  EXPECT_EQ(empty.Row(1).substr(0, 22), "   Zeile 1    Spalte 4");
  EXPECT_EQ(empty.Row(2), "one");
  // The block prompt holds on to the text's lines: F3 there only beeps.
  const ProgramRun prompt = harness.Run("ED PROG.ZAM<Enter><C-K>C<F3>");
  EXPECT_EQ(prompt.Row(1), "  Blockanfang <Return>");
  EXPECT_EQ(prompt.console->beepCount(), 1);
}

TEST(EditorShell, F3InsideAnotherFunctionKeysRoutineOpensNothing) {
  // The help box (F1) and F3's save question hold the screen and the text as they are: F3 there
  // only beeps, and the text on the screen is the text being edited.
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "one\r\n");
  for (const char* keys : {"<F1><F3><Esc>", "X<F3>NEU.ZAM<Enter><F3><Esc>"}) {
    SCOPED_TRACE(keys);
    const ProgramRun run = harness.Run(std::string("ED PROG.ZAM<Enter>") + keys);
    EXPECT_TRUE(run.Row(1).ends_with("PROG.ZAM")) << run.Row(1);
    EXPECT_TRUE(run.Row(2).ends_with("one")) << run.Row(2);
    EXPECT_EQ(run.console->beepCount(), 1);
    EXPECT_FALSE(fs::exists(harness.directory() / "NEU.ZAM"));
  }
}

TEST(EditorShell, F3DecidesAnewWhetherTheTextIsProtected) {
  const fs::path manual = fs::path(zam::platform::ExecutableDirectory()) / "ZAM.DOC";
  ProgramHarness harness;
  const std::string before = harness.ReadFile(manual.string());
  // From the manual to a program (the changed manual not saved, N): the program is saved.
  const ProgramRun toProgram = harness.Run("ED ZAM.DOC<Enter>X<F3>PROG.ZAM<Enter>NNOP<F2>");
  EXPECT_EQ(harness.ReadFile("PROG.ZAM"), "NOP\r\n");
  // From the program to the manual, the program's own: the manual is not.
  const ProgramRun toManual = harness.Run("ED PROG.ZAM<Enter><F3>zam.doc<Enter>X<F2>");
  EXPECT_EQ(toManual.Row(1), " Gesch\u00fctzter Text wird nicht gespeichert (Block mit ^K W schreiben)");
  EXPECT_NE(toManual.Row(2), "X");
  const std::string after = harness.ReadFile(manual.string());
  if (after != before) harness.WriteFile(manual.string(), before);
  EXPECT_EQ(after, before);
}

TEST(EditorShell, F1ShowsTheEditorsTopicAndAtThePromptTheMonitorsAgain) {
  // clang-format off
  const struct { const char* keys; const char* head; } cases[] = {
      {"ED PROG.ZAM<Enter><F1>",            " DER EDITOR"},
      {"ED PROG.ZAM<Enter>X<Esc><F1>",      " TEXT SPEICHERN?"},
      {"ED PROG.ZAM<Enter><F3><F1>",        " DER EDITOR"},  // F1 on the file-name question
      {"ED PROG.ZAM<Enter><Esc><F1>",       " HILFE"},       // back at the prompt
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ProgramHarness harness;
    const ProgramRun run = harness.Run(c.keys);
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_NE(run.Text().find(c.head), std::string::npos) << run.Text();
  }
}

}  // namespace
