// The replace question on a terminal: it blinks while it waits, and takes the answer as soon as it
// is typed (the console's wait for a key of at most N ms ends at the key, not at the next look).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

}  // namespace
