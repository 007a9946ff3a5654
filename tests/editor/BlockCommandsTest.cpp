// Block commands on the scripted console: marking, deleting, copying and moving stream and column
// blocks, the position prompts, and the checks on the text, the marks and the cursor afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorTestSupport.h"

using zam::testing::EditorOnConsole;
using zam::testing::GoTo;
using zam::testing::MarkBlock;

namespace {

using Lines = std::vector<std::string>;

void RunCases(const std::vector<zam::testing::EditCase>& cases) {
  zam::testing::RunEditCases(cases, zam::testing::AlsoCheck::StatusLineOnRowOne);
}

const zam::testing::ExpectedMarks kNone = zam::testing::kNoMarks;

TEST(BlockCommands, Delete) {
  // clang-format off
  RunCases({
      {"columns 5 to 8 of one line", {"abcdefghijkl"}, MarkBlock(1, 5, 1, 9) + "<C-K>y", {"abcdijkl"}, 1, 5, kNone},
      {"a stream over three lines, cursor inside", {"11111", "22222", "33333333", "44444", "55555"},
       MarkBlock(3, 5, 5, 2) + GoTo(4, 1) + "<C-K>y", {"11111", "22222", "33335555"}, 3, 5, kNone},
      {"a stream, cursor below it", {"1", "AAA", "BBB", "2", "3"}, MarkBlock(2, 2, 3, 2) + GoTo(5, 1) + "<C-K>y",
       {"1", "ABB", "2", "3"}, 4, 1, kNone},
      {"a stream, cursor on its last line behind it", {"1", "AAA", "BBBB"}, MarkBlock(2, 2, 3, 2) + GoTo(3, 4) + "<C-K>y",
       {"1", "ABBB"}, 2, 4, kNone},
      {"columns 2 to 5 of lines 3 to 5", {"a", "b", "abcdefgh", "ijklmnop", "qrstuvwx"},
       "<C-K>n" + MarkBlock(3, 2, 5, 6) + "<C-K>y", {"a", "b", "afgh", "inop", "qvwx"}, 3, 2, kNone},
      {"^K L on the last line is an empty block", {"a", "b"}, GoTo(2, 1) + "<C-K>l<C-K>y", {"a", "b"}, 2, 1,
       {true, 2, 1, 2, 1}},
      {"^K L marks the line with its line end", {"a", "b"}, "<C-K>l<C-K>y", {"b"}, 1, 1, kNone},
  });
  // clang-format on
}

TEST(BlockCommands, CopyAndMove) {
  // clang-format off
  RunCases({
      {"copy to another line", {"abc", "def"}, MarkBlock(1, 1, 1, 3) + GoTo(2, 1) + "<C-K>c", {"abc", "abdef"}, 2, 1,
       {true, 2, 1, 2, 3}},
      {"copy into the block does nothing", {"abcdefg"}, MarkBlock(1, 2, 1, 5) + GoTo(1, 3) + "<C-K>c", {"abcdefg"}, 1, 3,
       {true, 1, 2, 1, 5}},
      {"copy to the block's own start", {"abcdefg"}, MarkBlock(1, 2, 1, 5) + GoTo(1, 2) + "<C-K>c", {"abcdbcdefg"}, 1, 2,
       {true, 1, 2, 1, 5}},
      {"copy a stream of two lines", {"11", "AAAA", "BBBB", "xy"}, MarkBlock(2, 3, 3, 3) + GoTo(4, 2) + "<C-K>c",
       {"11", "AAAA", "BBBB", "xAA", "BBy"}, 4, 2, {true, 4, 2, 5, 3}},
      {"copy columns below the end of the text", {"abcd", "efgh", "ij"},
       "<C-K>n" + MarkBlock(1, 2, 2, 4) + GoTo(3, 4) + "<C-K>c", {"abcd", "efgh", "ij bc", "   fg"}, 3, 4,
       {true, 3, 4, 4, 6}},
      {"a copy that would overfill the line keeps the rest of the line apart",
       {std::string(200, 'a'), std::string(100, 'b')}, MarkBlock(1, 1, 1, 201) + GoTo(2, 1) + "<C-K>c",
       {std::string(200, 'a'), std::string(200, 'a'), std::string(100, 'b')}, 2, 1, {true, 2, 1, 2, 201}},
      {"a copy whose first line cannot join the cursor's line is marked where it stands",
       {std::string(100, 'a'), std::string(249, 'x')}, MarkBlock(1, 1, 1, 101) + GoTo(2, 200) + "<C-K>c",
       {std::string(100, 'a'), std::string(199, 'x'), std::string(100, 'a') + std::string(50, 'x')}, 2, 200,
       {true, 3, 1, 3, 101}},
      {"columns that would push a line beyond 255 are refused", {"abcd", "efgh", std::string(254, 'x'), "z"},
       "<C-K>n" + MarkBlock(1, 2, 2, 4) + GoTo(3, 2) + "<C-K>c", {"abcd", "efgh", std::string(254, 'x'), "z"}, 3, 2,
       {true, 1, 2, 2, 4}},
      {"move right on the same line", {"abcdefgh"}, MarkBlock(1, 2, 1, 4) + GoTo(1, 7) + "<C-K>v", {"adefbcgh"}, 1, 5,
       {true, 1, 5, 1, 7}},
      {"move left on the same line", {"abcdefgh"}, MarkBlock(1, 5, 1, 7) + GoTo(1, 2) + "<C-K>v", {"aefbcdgh"}, 1, 2,
       {true, 1, 2, 1, 4}},
      {"move a stream down", {"11", "AAAA", "BBBB", "22", "33"}, MarkBlock(2, 3, 3, 3) + GoTo(5, 2) + "<C-K>v",
       {"11", "AABB", "22", "3AA", "BB3"}, 4, 2, {true, 4, 2, 5, 3}},
      {"move a stream up", {"11", "22", "AAAA", "BBBB"}, MarkBlock(3, 3, 4, 3) + GoTo(1, 2) + "<C-K>v",
       {"1AA", "BB1", "22", "AABB"}, 1, 2, {true, 1, 2, 2, 3}},
      {"move a stream behind its end on its last line", {"xx", "AAAA", "BCDEFG"},
       MarkBlock(2, 3, 3, 2) + GoTo(3, 5) + "<C-K>v", {"xx", "AACDEAA", "BFG"}, 2, 6, {true, 2, 6, 3, 2}},
      {"move into the block does nothing", {"abcdefg"}, MarkBlock(1, 2, 1, 5) + GoTo(1, 3) + "<C-K>v", {"abcdefg"}, 1, 3,
       {true, 1, 2, 1, 5}},
      {"move onto the block's end does nothing", {"abcdefg"}, MarkBlock(1, 2, 1, 5) + "<C-K>v", {"abcdefg"}, 1, 5,
       {true, 1, 2, 1, 5}},
      {"move columns right on the same lines", {"abcdefgh", "ijklmnop"},
       "<C-K>n" + MarkBlock(1, 2, 2, 4) + GoTo(1, 6) + "<C-K>v", {"adebcfgh", "ilmjknop"}, 1, 4, {true, 1, 4, 2, 6}},
      {"move columns down at the same column", {"abcd", "efgh", "ijkl", "mnop"},
       "<C-K>n" + MarkBlock(1, 2, 2, 4) + GoTo(3, 2) + "<C-K>v", {"ad", "eh", "ibcjkl", "mfgnop"}, 3, 2,
       {true, 3, 2, 4, 4}},
  });
  // clang-format on
}

// A column block whose begin stands right of its end (width below 0) copies and deletes nothing;
// its marks, moved to the target, never go below column 1, and a later stream deletion of them
// works on the text they mark instead of aborting the program.
TEST(BlockCommands, AColumnBlockOfNegativeWidthMovesNoTextAndNoMarkBelowColumnOne) {
  const Lines text = {"eins zwei", "drei vier", "fuenf sechs", "sieben"};
  // ^K N, End, ^K B, Down, Home, ^K K, Down, Down: begin at (1, 10), end at (2, 1), cursor on line 4.
  const std::string marked = "<C-K>n<End><C-K>b<Down><Home><C-K>k<Down><Down>";
  const Lines extended = {"eins zwei", "drei vier", "fuenf sechs", "sieben", ""};  // the rectangle's 2nd row
  // clang-format off
  RunCases({
      {"moved: the marks at the target", text, marked + "<C-K>v", extended, 4, 1, {true, 4, 1, 5, 1}},
      {"copied: the marks at the target", text, marked + "<C-K>c", extended, 4, 1, {true, 4, 1, 5, 1}},
      {"moved, then deleted as a stream", text, marked + "<C-K>v<C-K>n<C-K>y",
       {"eins zwei", "drei vier", "fuenf sechs", ""}, 4, 1, kNone},
      {"copied, then deleted as a stream", text, marked + "<C-K>c<C-K>n<C-K>y",
       {"eins zwei", "drei vier", "fuenf sechs", ""}, 4, 1, kNone},
  });
  // clang-format on
}

// A stream block deleted or moved away whose first line's start and last line's rest would make
// more than 255 characters: the rest stays a line of its own (with a beep), nothing is cut.
TEST(BlockCommands, AJoinOfTheBlocksEndsThatWouldNotFitLeavesTheLinesApart) {
  const std::string a(200, 'a');
  const std::string b(200, 'b');
  // clang-format off
  RunCases({
      {"deleted", {a, "mid", b}, MarkBlock(1, 201, 3, 1) + "<C-K>y", {a, b}, 1, 201, kNone},
      {"deleted, the cursor behind the block on its last line", {a, "mid", std::string(100, 'b') + std::string(100, 'c')},
       MarkBlock(1, 201, 3, 101) + GoTo(3, 150) + "<C-K>y", {a, std::string(100, 'c')}, 2, 50, kNone},
      {"deleted, the cursor below the block", {a, "mid", b, "below"}, MarkBlock(1, 201, 3, 1) + GoTo(4, 3) + "<C-K>y",
       {a, b, "below"}, 3, 3, kNone},
      {"moved", {a, "mid", b, "target"}, MarkBlock(1, 201, 3, 1) + GoTo(4, 1) + "<C-K>v",
       {a, b, "", "mid", "target"}, 3, 1, {true, 3, 1, 5, 1}},
  });
  // clang-format on
  EditorOnConsole run(MarkBlock(1, 201, 3, 1) + "<C-K>y");
  run.SetText({a, "mid", b});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.console().beepCount(), 1);
}

TEST(BlockCommands, MarkWordAndLine) {
  // clang-format off
  RunCases({
      {"^K T on a word", {"FOO,   BAR baz"}, GoTo(1, 9) + "<C-K>t", {"FOO,   BAR baz"}, 1, 9, {true, 1, 8, 1, 11}},
      {"^K T on a blank marks the next word", {"FOO,   BAR baz"}, GoTo(1, 11) + "<C-K>t", {"FOO,   BAR baz"}, 1, 11,
       {true, 1, 12, 1, 15}},
      {"^K T before a blank is an empty block", {"FOO,   BAR baz"}, GoTo(1, 4) + "<C-K>t", {"FOO,   BAR baz"}, 1, 4,
       {true, 1, 5, 1, 5}},
      {"^K L puts the cursor on the next line", {"one", "two"}, GoTo(1, 3) + "<C-K>l", {"one", "two"}, 2, 1,
       {true, 1, 1, 2, 1}},
      {"^K H forgets the marks", {"abc"}, MarkBlock(1, 1, 1, 3) + "<C-K>h", {"abc"}, 1, 3, kNone},
  });
  // clang-format on
}

TEST(BlockCommands, PositionPrompts) {
  // Without marks ^K C asks for the begin, the end and the target.
  struct Step {
    std::string keys;
    std::string row1;
  };
  const std::vector<Step> steps = {
      {"<C-K>c", "  Blockanfang <Return>"},
      {"<C-K>c<Esc>", "  Blockanfang <Return>"},  // Esc does not end the prompt
      {"<C-K>c<Enter>", "  Blockende <Return>"},
      {"<C-K>c<Enter><Right><Enter>", "  Neue Position <Return>"},
      {"<C-K>h<C-K>y", "  Blockanfang <Return>"},
      {"<C-K>y<Enter>", "  Blockende <Return>"},
      {"<C-K>c<Home>", "  Blockanfang <Return>"},                            // the ^Q of Home does not stay over it
      {"<C-K>c<Enter><C-Q>fzz<Enter><Enter><Esc>", "  Blockende <Return>"},  // nor a search's row 1
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    EditorOnConsole run(step.keys);
    run.SetText({"abc", "def"});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Row(1), step.row1);
    EXPECT_EQ(run.Attribute(3, 1), 0x07);  // low intensity
  }
  // clang-format off
  RunCases({
      {"the prompts in turn", {"abc", "def"}, "<C-K>c<Enter><Right><Right><Enter><Down><Enter>", {"abc", "deabf"},
       2, 3, {true, 2, 3, 2, 5}},
      {"Ctrl-U cancels", {"abc", "def"}, "<C-K>c<Enter><Right><C-U>", {"abc", "def"}, 1, 2, kNone},
      {"the cursor keys move at a prompt", {"abc", "def"}, "<C-K>y<Down><Enter><Right><Right><Enter>", {"abc", "f"},
       2, 1, kNone},
  });
  // clang-format on
}

TEST(BlockCommands, TheCopyIsHighlightedInPlaceOfTheOriginal) {
  EditorOnConsole run(MarkBlock(1, 1, 1, 3) + GoTo(2, 1) + "<C-K>c");
  run.SetText({"abc", "def"});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Row(3), "abdef");
  for (int column = 1; column <= 3; ++column) {
    EXPECT_EQ(run.Attribute(column, 2), 0x0F) << column;
    EXPECT_EQ(run.Attribute(column, 3), column <= 2 ? 0x70 : 0x0F) << column;
  }
}

TEST(BlockCommands, ACopyThatDoesNotFitIsRefusedWhole) {
  Lines text;
  for (int i = 0; i < 20; ++i) text.push_back(std::string(40, static_cast<char>('a' + i)));
  // 20 lines of 53 bytes leave 1940 of 3000: a copy of all of them would leave 880, below the
  // reserve; a copy of two lines fits.
  EditorOnConsole whole(MarkBlock(1, 1, 20, 41) + "<C-K>c", zam::platform::Heap{3000});
  whole.SetText(text);
  EXPECT_FALSE(whole.Run());
  EXPECT_EQ(whole.Lines(), text);
  EXPECT_EQ(whole.Row(1), "Speicher Voll!");
  EXPECT_EQ(whole.console().beepCount(), 1);

  EditorOnConsole part(MarkBlock(1, 1, 3, 1) + "<C-K>c", zam::platform::Heap{3000});
  part.SetText(text);
  EXPECT_FALSE(part.Run());
  EXPECT_EQ(part.Lines().size(), 22u);
}

}  // namespace
