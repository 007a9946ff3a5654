// SIGHUP (the terminal closed) and SIGTERM end the program with a changed text in the editor: the
// text is written beside its file as NAME.RET first (never over the file), and the next start and
// the next ED of that file say that the copy is there. On a pseudo-terminal, as only a terminal
// gives the program its signal handlers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "support/ScratchFolder.h"
#include "terminal/PseudoTerminal.h"

namespace {

using namespace std::chrono_literals;
using zam::testing::PseudoTerminal;
using zam::testing::ScratchFolder;

TEST(EmergencyCopy, ASignalThatEndsTheProgramLeavesTheChangedTextBesideItsFile) {
  for (const int signalNumber : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ScratchFolder folder("zam-rescue-");
    folder.Write("PROG.ZAM", "one\r\ntwo\r\n");
    PseudoTerminal::Options options;
    options.directory = folder.path().string();
    {
      PseudoTerminal terminal(options);
      ASSERT_TRUE(terminal.Started());
      ASSERT_TRUE(terminal.WaitFor("<F1> = Hilfe"));
      terminal.Send("ED PROG.ZAM\r");
      ASSERT_TRUE(terminal.WaitForText("Spalte"));
      terminal.Send("\x1b[BX");  // Down, then X at the start of line 2
      ASSERT_TRUE(terminal.WaitForText("Xtwo"));
      ASSERT_EQ(kill(terminal.pid(), signalNumber), 0);
      const std::optional<int> status = terminal.WaitForExit();
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) << std::hex << *status;
    }
    EXPECT_EQ(folder.Read("PROG.ZAM.RET"), "one\r\nXtwo\r\n");
    EXPECT_EQ(folder.Read("PROG.ZAM"), "one\r\ntwo\r\n");  // the file itself as it was
    // The next start names the copy in the command pane, the next ED of the file on row 1.
    PseudoTerminal again(options);
    ASSERT_TRUE(again.Started());
    EXPECT_TRUE(again.WaitForText("Notkopie vorhanden: PROG.ZAM.RET"));
    const std::size_t from = again.output().size();
    again.Send("ED PROG.ZAM\r");
    EXPECT_TRUE(again.WaitForText(" Notkopie vorhanden: PROG.ZAM.RET", 10s, from));
  }
}

// Under ZEICHENSATZ:UTF8 the copy is the text as its file would hold it: UTF-8, the byte order
// mark and each line's own line end, beside the file of the name with umlauts.
TEST(EmergencyCopy, AUtf8TextIsCopiedAsItsFileWouldHoldIt) {
  ScratchFolder folder("zam-rescue-");
  folder.Write("CONFIG.ZAM", "ZEICHENSATZ:UTF8\n");
  folder.Write(
      "\xC3\x9C"
      "bung.zam",
      "\xEF\xBB\xBF"
      "eins\r\n\tzwei \xE2\x82\xAC\n");
  PseudoTerminal::Options options;
  options.directory = folder.path().string();
  PseudoTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor("<F1> = Hilfe"));
  terminal.Send(
      "ED \xC3\x9C"
      "bung.zam\r");
  ASSERT_TRUE(terminal.WaitForText("Spalte"));
  terminal.Send("\x1b[B\xC3\xB6");  // Down, then an ö at the start of line 2
  ASSERT_TRUE(terminal.WaitForText("\xC3\xB6"));
  ASSERT_EQ(kill(terminal.pid(), SIGTERM), 0);
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  EXPECT_EQ(folder.Read("\xC3\x9C"
                        "BUNG.ZAM.RET"),
            "\xEF\xBB\xBF"
            "eins\r\n\xC3\xB6\tzwei \xE2\x82\xAC\n");
}

TEST(EmergencyCopy, AnUnchangedTextLeavesNoCopy) {
  ScratchFolder folder("zam-rescue-");
  folder.Write("PROG.ZAM", "one\r\n");
  PseudoTerminal::Options options;
  options.directory = folder.path().string();
  PseudoTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor("<F1> = Hilfe"));
  terminal.Send("ED PROG.ZAM\r");
  ASSERT_TRUE(terminal.WaitForText("Spalte"));
  ASSERT_EQ(kill(terminal.pid(), SIGTERM), 0);
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  EXPECT_FALSE(std::filesystem::exists(folder / "PROG.ZAM.RET"));
}

}  // namespace
