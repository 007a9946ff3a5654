// The program on a pseudo-terminal: every signal whose default action ends a process gives the
// terminal back before the program ends, wherever the program is (the monitor, the editor, the
// help viewer); a terminal that cannot draw the screen is refused; a terminal too small for the
// screen carries out no typed key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "terminal/PseudoTerminal.h"

namespace {

using namespace std::chrono_literals;
using zam::testing::PseudoTerminal;
using zam::testing::WithoutSequences;

// Every signal whose default action is to end the process (signal(7): "Term" and "Core"), but
// SIGKILL, which nothing can catch, and SIGXFSZ, which the program ignores (a write past the
// file-size limit fails instead).
std::vector<int> EndingSignals() {
  return {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,  SIGBUS,       SIGFPE,
          SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,  SIGSTKFLT,    SIGXCPU,
          SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
}

constexpr char kStartUpHint[] = "<F1> = Hilfe";
constexpr char kTakeScreen[] = "\x1b[?1049h";

enum class Place { Monitor, Editor, Help };

const char* Name(Place place) {
  switch (place) {
    case Place::Monitor: return "monitor";
    case Place::Editor: return "editor";
    case Place::Help: return "help viewer";
  }
  return "";
}

// Takes the program from its start-up screen to the place; false when it did not get there.
bool GoTo(PseudoTerminal& terminal, Place place) {
  const std::size_t from = terminal.output().size();
  switch (place) {
    case Place::Monitor: return true;
    case Place::Editor: terminal.Send("ED X.ZAM\r"); return terminal.WaitFor("Spalte", 10s, from);
    case Place::Help: terminal.Send("\x1bOP"); return terminal.WaitFor("Hilfen:", 10s, from);
  }
  return false;
}

// After the program took the screen for the last time: the normal screen, the cursor and
// autowrap are back.
::testing::AssertionResult GaveTheScreenBack(const std::string& output) {
  const std::size_t taken = output.rfind(kTakeScreen);
  if (taken == std::string::npos) return ::testing::AssertionFailure() << "the screen was never taken";
  const std::string after = output.substr(taken);
  for (const char* sequence : {"\x1b[?1049l", "\x1b[?25h", "\x1b[?7h"})
    if (after.find(sequence) == std::string::npos)
      return ::testing::AssertionFailure() << "missing ESC" << (sequence + 1) << " after the last take";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ModesAsFound(const PseudoTerminal& terminal) {
  const termios now = terminal.Modes();
  const termios& before = terminal.modesBefore();
  if (now.c_lflag != before.c_lflag || now.c_iflag != before.c_iflag || now.c_oflag != before.c_oflag)
    return ::testing::AssertionFailure() << "the terminal stayed in raw mode";
  return ::testing::AssertionSuccess();
}

void EverySignalGivesTheTerminalBack(Place place) {
  for (const int signalNumber : EndingSignals()) {
    SCOPED_TRACE(std::string(Name(place)) + ", signal " + std::to_string(signalNumber) + " (" +
                 strsignal(signalNumber) + ")");
    PseudoTerminal terminal({});
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor(kStartUpHint)) << "the start-up screen did not appear";
    ASSERT_TRUE(GoTo(terminal, place)) << terminal.output().substr(
        terminal.output().size() > 400 ? terminal.output().size() - 400 : 0);
    ASSERT_EQ(kill(terminal.pid(), signalNumber), 0);
    const std::optional<int> status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after the signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber)
        << "ended otherwise: status " << std::hex << *status;
    EXPECT_TRUE(GaveTheScreenBack(terminal.output()));
    EXPECT_TRUE(ModesAsFound(terminal));
  }
}

TEST(TerminalSignals, EverySignalThatEndsTheProgramGivesTheTerminalBackInTheMonitor) {
  EverySignalGivesTheTerminalBack(Place::Monitor);
}

TEST(TerminalSignals, EverySignalThatEndsTheProgramGivesTheTerminalBackInTheEditor) {
  EverySignalGivesTheTerminalBack(Place::Editor);
}

TEST(TerminalSignals, EverySignalThatEndsTheProgramGivesTheTerminalBackInTheHelpViewer) {
  EverySignalGivesTheTerminalBack(Place::Help);
}

TEST(TerminalSignals, TheFileSizeSignalDoesNotEndTheProgram) {
  PseudoTerminal terminal({});
  ASSERT_TRUE(terminal.WaitFor(kStartUpHint));
  ASSERT_EQ(kill(terminal.pid(), SIGXFSZ), 0);
  EXPECT_FALSE(terminal.WaitForExit(300ms).has_value()) << "the program ended";
  terminal.Send("Q\rJ\r");
  const std::optional<int> status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(GaveTheScreenBack(terminal.output()));
  EXPECT_TRUE(ModesAsFound(terminal));
}

TEST(TerminalSignals, ATerminalThatCannotDrawTheScreenIsRefused) {
  const struct {
    std::optional<std::string> term;
    const char* message;
  } cases[] = {
      {std::nullopt, "TERM ist nicht gesetzt"},
      {"dumb", "TERM=dumb"},
      {"", "TERM ist nicht gesetzt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term ? "TERM=" + *c.term : std::string("no TERM"));
    PseudoTerminal::Options options;
    options.term = c.term;
    PseudoTerminal terminal(options);
    const std::optional<int> status = terminal.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "the program started on it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2);
    EXPECT_NE(terminal.output().find(c.message), std::string::npos) << terminal.output();
    EXPECT_EQ(terminal.output().find('\x1b'), std::string::npos) << "escape sequences were sent";
    EXPECT_TRUE(ModesAsFound(terminal));
  }
}

TEST(TerminalSignals, KeysTypedBehindTheTooSmallNoticeAreNotCarriedOut) {
  PseudoTerminal::Options options;
  options.columns = 79;
  PseudoTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor("(jetzt 79 x 25)"));
  std::size_t from = terminal.output().size();
  terminal.Send("F 1800H 10H 55\r");
  EXPECT_TRUE(terminal.WaitFor("\a", 5s, from)) << "no bell for the dropped keys";
  terminal.Drain(200ms);
  from = terminal.output().size();
  terminal.Resize(80, 25);
  ASSERT_TRUE(terminal.WaitFor(kStartUpHint, 10s, from)) << "no full repaint after the resize";
  terminal.Drain(200ms);
  const std::string repaint = WithoutSequences(terminal.output().substr(from));
  EXPECT_NE(repaint.find("1800 00000000000000000000000000000000"), std::string::npos) << repaint;
  EXPECT_EQ(repaint.find("55555555"), std::string::npos) << "the F command ran behind the notice";
  EXPECT_EQ(repaint.find("F 1800H"), std::string::npos) << "the typed line reached the prompt";

  // The narrowest screens show the whole notice, broken into lines that fit.
  from = terminal.output().size();
  terminal.Resize(20, 10);
  EXPECT_TRUE(terminal.WaitFor("(jetzt 20 x 10)", 10s, from));
  const std::string notice = terminal.output().substr(from);
  for (const char* line : {"Terminal zu klein:", "ZAM braucht 80 x 25", "Zeichen"})
    EXPECT_NE(notice.find(line), std::string::npos) << line;
}

}  // namespace
