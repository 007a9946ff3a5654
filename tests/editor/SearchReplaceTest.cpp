// Find and replace on the scripted console: the prompts on row 1, the options, the cursor after a
// match, the question at each replacement, and the pattern matching on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorTestSupport.h"

using zam::testing::EditorOnConsole;

namespace {

using Lines = std::vector<std::string>;

// Builds the key script that moves the cursor n columns to the right; n = 0 gives an empty string.
// Right(2) puts the cursor on column 3, the first abc of "x abc abc".
std::string Right(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<Right>";
  return keys;
}

// Each row is searched in both directions with the same number: it is the first column a forward
// match may start on, and the last column a backward match may end on. The result is the 1-based
// column where the match starts, 0 for none.
TEST(Search, PatternsForwardAndBackward) {
  using zam::editor::FindBackward;
  using zam::editor::FindForward;
  // clang-format off
  struct Case { const char* pattern; const char* text; int from; bool ignoreCase; int forward, backward; };
  // In "xabcabc" the matches cover columns 2 to 4 and 5 to 7. Forward from 3 therefore gives 5;
  // backward with limit 7 gives 5, but with limit 6 the second match no longer fits and the result
  // is 2.
  const Case cases[] = {
      // pattern text           from/limit  U      forward backward (last ending at or before the limit)
      {"abc", "xabcabc",        1,          false, 2,      0},
      {"abc", "xabcabc",        3,          false, 5,      0},
      {"abc", "xabcabc",        7,          false, 0,      5},
      {"abc", "xabcabc",        6,          false, 0,      2},
      {"abc", "xABC",           1,          false, 0,      0},
      {"abc", "xABC",           1,          true,  2,      0},
      {"abc", "xABC",           4,          true,  0,      2},
      {"\x84", "\x8E",          1,          true,  0,      0},  // umlauts do not fold
      {"aa",  "aaa",            2,          false, 2,      1},
      {"aa",  "aaa",            3,          false, 0,      2},  // the overlapping occurrence after 1
      {"abc", "ab",             1,          false, 0,      0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    using zam::editor::LineFromCp437;
    EXPECT_EQ(FindForward(LineFromCp437(c.pattern), LineFromCp437(c.text), c.from, c.ignoreCase), c.forward);
    EXPECT_EQ(FindBackward(LineFromCp437(c.pattern), LineFromCp437(c.text), c.from, c.ignoreCase), c.backward);
  }
}

// The status line has to be back on row 1 when a case ends, so a case whose search finds nothing
// needs a closing <Esc> to clear the message. The last two values of a case are the cursor's line
// and column.
void RunCases(const std::vector<zam::testing::EditCase>& cases) {
  zam::testing::RunEditCases(cases, zam::testing::AlsoCheck::StatusLineOnRowOne);
}

// Forward, a match may start under the cursor, and the cursor ends just after it: from column 3 of
// "x abc abc" it goes to 6, and Ctrl-L, searching on from there, to 10. Backward, the cursor ends
// on the first character of the match. In the case of 32 characters the prompt closes itself, so
// the single <Enter> already answers the options.
TEST(Search, Find) {
  // clang-format off
  RunCases({
      {"the abc under the cursor, then the next", {"x abc abc"},
       Right(2) + "<C-Q>fabc<Enter><Enter>", {"x abc abc"}, 1, 6},
      {"Ctrl-L finds the next", {"x abc abc"}, Right(2) + "<C-Q>fabc<Enter><Enter><C-L>", {"x abc abc"}, 1, 10},
      {"across lines", {"one", "two", "three abc"}, "<C-Q>fabc<Enter><Enter>", {"one", "two", "three abc"}, 3, 10},
      {"backwards from just after an abc", {"abc x abc"}, "<End><C-Q>fabc<Enter>b<Enter>", {"abc x abc"}, 1, 7},
      {"backwards, then the one before", {"abc x abc"}, "<End><C-Q>fabc<Enter>b<Enter><C-L>", {"abc x abc"}, 1, 1},
      {"backwards across lines", {"abc", "xyz"}, "<Down><End><C-Q>fabc<Enter>B<Enter>", {"abc", "xyz"}, 1, 1},
      {"U ignores case", {"x ABC"}, "<C-Q>fabc<Enter>u<Enter>", {"x ABC"}, 1, 6},
      {"without U no match", {"x ABC"}, "<C-Q>fabc<Enter><Enter><Esc>", {"x ABC"}, 1, 1},
      {"W skips abc inside words", {"xabc abcx x abc"}, "<C-Q>fabc<Enter>W<Enter>", {"xabc abcx x abc"}, 1, 16},
      {"W at the start of a line", {"abc"}, "<C-Q>fabc<Enter>w<Enter>", {"abc"}, 1, 4},
      {"other option letters are ignored", {"xabc abc"}, "<C-Q>fabc<Enter>zwq<Enter>", {"xabc abc"}, 1, 9},
      {"Backspace in the prompt", {"abc"}, "<C-Q>fabd<BS>c<Enter><Enter>", {"abc"}, 1, 4},
      {"Esc at the prompt cancels", {"abc"}, "<C-Q>fab<Esc>", {"abc"}, 1, 1},
      {"32 characters end the input by themselves", {std::string(40, 'a')},
       "<C-Q>f" + std::string(32, 'a') + "<Enter>", {std::string(40, 'a')}, 1, 33},
      {"Ctrl-L before any search does nothing", {"abc"}, "<C-L>", {"abc"}, 1, 1},
  });
  // clang-format on
}

// Each script stops with a prompt or the message still open, so row 1 shows that state and not the
// status line.
TEST(Search, PromptsAndTheMissingText) {
  struct Step {
    std::string keys;
    std::string row1;
  };
  // The letter after <C-Q> picks the command, f to find and a to replace, and the rest is typed
  // into the prompt: <C-Q>aab replaces "ab".
  const std::vector<Step> steps = {
      {"<C-Q>f", "Suchen:"},
      {"<C-Q>fab", "Suchen: ab"},
      {"<C-Q>fab<Enter>", "Options:"},
      {"<C-Q>aab<Enter>", "Ersetzen durch:"},
      {"<C-Q>fzz<Enter><Enter>", "Suchstring nicht gefunden <ESC>"},
      {"<C-Q>fzz<Enter><Enter>x<Enter>", "Suchstring nicht gefunden <ESC>"},  // only Esc ends it
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    // A new editor for each step, so that no search or open prompt carries over from the step
    // before.
    EditorOnConsole run(step.keys);
    run.SetText({"abc"});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Row(1), step.row1);
  }
}

TEST(Search, HelpTopicWhileAsking) {
  EditorOnConsole asking("<C-Q>f");
  // Starts as a value other than the one expected first, so the check for "Suchen" fails if the
  // hook is not called.
  std::string topic = "Editor";
  asking.editor().SetHelpTopicHook([&](std::string_view t) { topic = std::string(t); });
  EXPECT_FALSE(asking.Run());
  EXPECT_EQ(topic, "Suchen");
  // The topic still holds "Suchen" from the first run; only a further call of the hook, once the
  // prompts are done, can turn it back into "Editor".
  EditorOnConsole done("<C-Q>fa<Enter><Enter>");
  done.editor().SetHelpTopicHook([&](std::string_view t) { topic = std::string(t); });
  done.SetText({"a"});
  EXPECT_FALSE(done.Run());
  EXPECT_EQ(topic, "Editor");
}

TEST(Search, AFunctionKeyInThePromptLosesNoTypedCharacter) {
  // F1 shows help while the search text is typed; the next key typed is part of the text.
  EditorOnConsole run("<C-Q>f<F1>xyz<Enter><Enter>");
  run.SetText({"abc xyz"});
  int helps = 0;
  run.keys().SetFunctionKeyHook(1, [&helps] { ++helps; });
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(helps, 1);
  // The x is the key right after F1, the one that would be missing here.
  EXPECT_EQ(run.editor().search().searchText, "xyz");
  EXPECT_EQ(run.cursor().column, 8);  // just after the xyz found
}

TEST(Search, Replace) {
  // clang-format off
  RunCases({
      {"G and N replace everything and end at the end", {"abc x abc", "abc"},
       "<C-Q>aabc<Enter>XY<Enter>gn<Enter>", {"XY x XY", "XY"}, 2, 3},
      {"the answers: n skips, Esc is ignored, j replaces, Ctrl-U stops on the match", {"abc abc abc"},
       "<C-Q>aabc<Enter>X<Enter>g<Enter>n<Esc>j<C-U>", {"abc X abc"}, 1, 7},
      {"without G only the first match", {"abc abc"}, "<C-Q>aabc<Enter>X<Enter><Enter>j", {"X abc"}, 1, 2},
      {"an empty replacement deletes", {"abcb"}, "<C-Q>ab<Enter><Enter>gn<Enter>", {"ac"}, 1, 3},
      {"a replacement stays pending until a commit: ^Q L takes it back", {"abc"},
       "<C-Q>ab<Enter>X<Enter><Enter>j<C-Q>l", {"abc"}, 1, 3},
      {"backwards and global", {"ab ab", "ab"}, "<C-Q>aab<Enter>Z<Enter>gbn<Enter>", {"Z Z", "Z"}, 1, 1},
      {"Ctrl-L repeats the replace", {"ab ab"}, "<C-Q>aab<Enter>Z<Enter><Enter>j<C-L>j", {"Z Z"}, 1, 4},
      {"a key pressed during a sweep without questions is kept", {"ab ab"},
       "<C-Q>aab<Enter>Z<Enter>gn<Enter>x", {"Z Zx"}, 1, 5},
      {"no match with G still goes to the end", {"one", "two"}, "<C-Q>azz<Enter>Z<Enter>g<Enter><Esc>",
       {"one", "two"}, 2, 4},
  });
  // clang-format on
}

TEST(Search, AReplacementThatWouldOverfillALineIsLeftOut) {
  const std::string longLine = std::string(250, 'x') + "ab";
  EditorOnConsole run("<C-Q>aab<Enter>0123456789<Enter>gn<Enter>");
  run.SetText({longLine, "ab"});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Lines(), (Lines{longLine, "0123456789"}));
  EXPECT_EQ(run.Row(1), " Zeile zu lang: nicht alle Stellen ersetzt");
}

TEST(Search, TheQuestionStandsOnRowOne) {
  // The screen is written out when the question waits for its answer.
  EditorOnConsole run("<C-Q>aab<Enter>Z<Enter><Enter><Dump>n");
  run.SetText({"x ab"});
  EXPECT_FALSE(run.Run());
  // Has to stop the test when it fails, since front() on an empty list is undefined.
  ASSERT_FALSE(run.console().dumps().empty());
  const std::string& dump = run.console().dumps().front();
  // The first row of the dump is compared whole, so nothing of the status line may be left beside
  // the question.
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "Ersetzen (j/n)?");
  EXPECT_EQ(run.Lines(), Lines{"x ab"});
}

}  // namespace
