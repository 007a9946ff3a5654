// The replace question on a terminal: it blinks while it waits, and takes the answer as soon as it
// is typed (the console's wait for a key of at most N ms ends at the key, not at the next look).
// A print job that the spooler keeps waiting looks for Esc without waiting at all, and sees it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/EnvironmentVariable.h"
#include "support/ScratchFolder.h"
#include "terminal/PseudoTerminal.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zam::testing::PseudoTerminal;

TEST(KeyWait, TheReplaceQuestionTakesItsAnswerAtOnce) {
  zam::testing::ScratchFolder folder("zam-keywait-");
  std::string text;
  for (int i = 1; i <= 6; ++i) text += "        MVI A," + std::to_string(i) + "       ; AAA\r\n";
  folder.Write("X.ZAM", text);
  PseudoTerminal::Options options;
  options.directory = folder.path().string();
  PseudoTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor("<F1> = Hilfe"));
  terminal.Send("ED X.ZAM\r");
  ASSERT_TRUE(terminal.WaitFor("Spalte"));
  std::size_t from = terminal.output().size();
  terminal.Send(
      "\x11"
      "AAAA\rBBB\rG\r");  // ^Q A: find AAA, replace by BBB, the whole text
  ASSERT_TRUE(terminal.WaitForText("(j/n)?", 10s, from))
      << zam::testing::WithoutSequences(terminal.output().substr(from));
  // While it waits, the cursor moves between the question and the match a few times a second.
  from = terminal.output().size();
  terminal.Drain(700ms);
  EXPECT_GE(std::count(terminal.output().begin() + static_cast<std::ptrdiff_t>(from), terminal.output().end(), 'H'), 2)
      << "the cursor did not blink";
  // Each J replaces one match: the time from the key to the replaced text on the screen.
  std::vector<Clock::duration> answers;
  for (int i = 0; i < 5; ++i) {
    terminal.Drain(std::chrono::milliseconds(60 + 37 * i));  // answered at another moment of the blink
    from = terminal.output().size();
    const auto typed = Clock::now();
    terminal.Send("J");
    ASSERT_TRUE(terminal.WaitFor("BBB", 10s, from)) << "answer " << i;
    answers.push_back(Clock::now() - typed);
  }
  std::sort(answers.begin(), answers.end());
  // The median, so that one moment of a busy machine does not decide: a question that looks for
  // its answer only now and then takes hundreds of milliseconds.
  EXPECT_LT(answers[answers.size() / 2], 100ms)
      << std::chrono::duration_cast<std::chrono::milliseconds>(answers[answers.size() / 2]).count() << " ms";
}

TEST(KeyWait, EscGivesUpAPrintJobThatTheSpoolerKeepsWaiting) {
  zam::testing::ScratchFolder folder("zam-keywait-");
  folder.Write("lp", "#!/bin/sh\nexec sleep 1000\n");  // a spooler that never reads its job
  ::chmod(folder.Path("lp").c_str(), 0755);
  const zam::testing::EnvironmentVariable path("PATH", folder.path().string() + ":/usr/bin:/bin");
  PseudoTerminal::Options options;
  options.directory = folder.path().string();
  PseudoTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor("<F1> = Hilfe"));
  terminal.Send("P 0 0FFFFH\r");  // a dump far larger than a pipe holds
  terminal.Drain(1500ms);         // the job has waited a second: Esc gives it up
  const std::size_t from = terminal.output().size();
  const auto typed = Clock::now();
  terminal.Send("\x1b");
  // Without the Esc the job is given up only after ten seconds.
  ASSERT_TRUE(terminal.WaitForText("kritischer Hardwarefehler", 5s, from))
      << zam::testing::WithoutSequences(terminal.output().substr(from));
  EXPECT_LT(Clock::now() - typed, 3s);
  terminal.Send("x");
  EXPECT_TRUE(terminal.WaitForText("Fehler an Drucker oder File", 5s, from));
}

}  // namespace
