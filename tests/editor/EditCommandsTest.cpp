// The editing commands on the scripted console: typing in both modes, deleting characters, words
// and lines, splitting and joining lines with and without indentation, restoring a line, and the
// block marks following every change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorTestSupport.h"

using zam::testing::EditorOnConsole;

namespace {

using Lines = std::vector<std::string>;

// Each case lists a description, the text before, the keys, the text expected afterwards, and the
// cursor's expected line and column, both counted from 1.
void RunCases(const std::vector<zam::testing::EditCase>& cases) {
  zam::testing::RunEditCases(cases, zam::testing::AlsoCheck::NoRepeatKey);
}

// Typing right of a line's end fills the gap with blanks: nine Rights lead to column 10, so the x
// gets nine blanks before it and the cursor ends at 11. A line holds at most 255 characters, and
// column 255 is the cursor's limit: after "ab", 252 c's bring it from column 3 to 255, where the d
// is refused although the line has only 254 characters.
TEST(EditCommands, Typing) {
  // clang-format off
  RunCases({
      {"x at column 10 of an empty line", {""}, "<Right><Right><Right><Right><Right><Right><Right><Right><Right>x",
       {"         x"}, 1, 11},
      {"a blank at the end moves on but is not kept", {"abc"}, "<End> ", {"abc"}, 1, 5},
      {"insert in the middle", {"abc"}, "<Right>XY", {"aXYbc"}, 1, 4},
      {"overwrite at column 3", {"abc"}, "<Ins><Right><Right>Z", {"abZ"}, 1, 4},
      {"overwrite right of the end", {"abc"}, "<Ins><End><Right>Z", {"abc Z"}, 1, 6},
      {"Ctrl-P puts a control code in", {"ab"}, "<Right><C-P><C-A><C-P><Esc>", {"a\x01\x1B" "b"}, 1, 4},
      {"a full line refuses more", {std::string(255, 'a')}, "<Home>b", {std::string(255, 'a')}, 1, 1},
      {"nothing is typed at column 255", {"ab"}, "<End>" + std::string(252, 'c') + "d",
       {"ab" + std::string(252, 'c')}, 1, 255},
      {"overwrite also refuses a full line", {std::string(255, 'a')}, "<Ins>b", {std::string(255, 'a')}, 1, 1},
  });
  // clang-format on
}

// Line feed, carriage return and Ctrl-Z would end the line or the text when the file is loaded
// again: Ctrl-P refuses them with a beep (a function key, whose routine runs, gives the line feed).
TEST(EditCommands, CtrlPRefusesTheBytesThatEndALineOrTheText) {
  for (const char* key : {"<C-Z>", "<Enter>", "<C-J>", "<F5>"}) {
    SCOPED_TRACE(key);
    EditorOnConsole run(std::string("<Right><C-P>") + key);
    run.SetText({"ab"});
    // Run gives true when a key such as Esc leaves the editor; false means that the script ran out
    // while the loop was still editing.
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Lines(), std::vector<std::string>{"ab"});
    // Right had moved the cursor to column 2; a refused byte neither enters the line nor moves the
    // cursor.
    EXPECT_EQ(run.cursor().column, 2);
    EXPECT_EQ(run.console().beepCount(), 1);
  }
}

// Each refused character beeps for itself, so two keys give two beeps, and the line must not lose
// its last character to make room at the front.
TEST(EditCommands, TypingIntoAFullLineBeeps) {
  EditorOnConsole run("xy");
  run.SetText({std::string(255, 'a')});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.console().beepCount(), 2);
  EXPECT_TRUE(run.Lines()[0] == std::string(255, 'a'));
}

// The key decides what stands between joined lines: Del at the end puts one blank there, Backspace
// at column 1 none, and Ctrl-T right of the end fills up to the cursor (column 5 after "ab" gives
// two blanks). A join that would pass 255 characters, such as 200 + 60, leaves both lines alone.
// ^Q L brings back a line only until the cursor moves: after ^Q Y and Left the cut stays.
TEST(EditCommands, DeletingAndJoining) {
  // clang-format off
  RunCases({
      {"Del at the end joins with one blank", {"abc", "def"}, "<End><Del>", {"abc def"}, 1, 4},
      {"Backspace at column 1 joins without one", {"abc", "def"}, "<Down><BS>", {"abcdef"}, 1, 4},
      {"Backspace at column 1 of line 1", {"abc"}, "<BS>", {"abc"}, 1, 1},
      {"Backspace right of the end only moves", {"abc"}, "<End><Right><Right><BS>", {"abc"}, 1, 5},
      {"Backspace deletes left of the cursor", {"abc"}, "<End><BS>", {"ab"}, 1, 3},
      {"Del in the line", {"abc"}, "<Right><Del>", {"ac"}, 1, 2},
      {"Del on the last line's end", {"abc"}, "<End><Del>", {"abc"}, 1, 4},
      {"a join beyond 255 stays apart", {std::string(200, 'a'), std::string(60, 'b')}, "<End><Del>",
       {std::string(200, 'a'), std::string(60, 'b')}, 1, 201},
      {"Ctrl-T on a word takes its blanks", {"FOO BAR"}, "<C-T>", {"BAR"}, 1, 1},
      {"Ctrl-T at FOO, leaves the comma", {"FOO,   BAR"}, "<C-T>", {",   BAR"}, 1, 1},
      {"Ctrl-T at the comma takes the blanks", {"FOO,   BAR"}, "<Right><Right><Right><C-T>", {"FOOBAR"}, 1, 4},
      {"Ctrl-T right of the end joins without a blank", {"ab", "cd"}, "<End><Right><Right><C-T>",
       {"ab  cd"}, 1, 5},
      {"Ctrl-Y deletes the line", {"one", "two", "three"}, "<Right><C-Y>", {"two", "three"}, 1, 1},
      {"Ctrl-Y on the last line empties it", {"one", "two"}, "<Down><C-Y>", {"one", ""}, 2, 1},
      {"held Ctrl-Y deletes one line per key", {"1", "2", "3", "4", "5"}, "<Down><C-Y><C-Y><C-Y>",
       {"1", "5"}, 2, 1},
      {"a held Ctrl-Y that reaches the last line empties it", {"1", "2", "3"}, "<Down><C-Y><C-Y>", {"1", ""}, 2, 1},
      {"Backspace then Up: the join takes the lines at the cursor", {"a", "b", "c"}, "<Down><Down><BS><Up>",
       {"a", "bc"}, 1, 2},
      {"^Q Y then ^Q L restores", {"abcdef"}, "<Right><Right><C-Q>y<C-Q>l", {"abcdef"}, 1, 3},
      {"^Q Y then a movement keeps the cut", {"abcdef"}, "<Right><Right><C-Q>y<Left><C-Q>l", {"ab"}, 1, 2},
      {"^Q L after the cursor was past the end", {"abc"}, "<End><Right><Right><C-Q>l", {"abc"}, 1, 4},
  });
  // clang-format on
}

// In the first case End and three Lefts put the cursor on the d at column 9. The blank before it
// is dropped from the upper line, and the new line takes over the four leading blanks, so the
// cursor lands on column 5. A split inside the leading blanks adds no indentation: the two blanks
// right of the cursor simply move down with the text.
TEST(EditCommands, SplittingLinesAndIndenting) {
  // clang-format off
  RunCases({
      {"Enter with indentation on the d", {"    abc def"}, "<End><Left><Left><Left><Enter>",
       {"    abc", "    def"}, 2, 5},
      {"Enter inside the leading blanks", {"    abc def"}, "<Right><Right><Enter>", {"", "  abc def"}, 2, 1},
      {"Enter without indentation", {"    abc def"}, "<C-Q>i<End><Left><Left><Left><Enter>", {"    abc", "def"}, 2, 1},
      {"Enter in overwrite mode only moves", {"abc", "def"}, "<Ins><Right><Enter>", {"abc", "def"}, 2, 1},
      {"Enter in overwrite mode on the last line", {"abc"}, "<Ins><Right><Enter>", {"abc"}, 1, 1},
      {"Enter at the end appends a line", {"abc", "z"}, "<End><Enter>x", {"abc", "x", "z"}, 2, 2},
      {"Enter then Down: the new line is indented, not the next", {"  ab", "x", "y"}, "<End><Enter><Down>",
       {"  ab", "", "x", "y"}, 3, 3},
      {"Ctrl-N splits and stays", {"abcd"}, "<Right><Right><C-N>", {"ab", "cd"}, 1, 3},
      {"held Ctrl-N adds empty lines", {"abcd"}, "<Right><Right><C-N><C-N><C-N>", {"ab", "", "", "cd"}, 1, 3},
  });
  // clang-format on
}

TEST(EditCommands, EditingSetsTextModified) {
  for (const char* keys : {"x", "<BS>", "<Del>", "<C-Y>", "<C-N>", "<Enter>", "<C-T>"}) {
    SCOPED_TRACE(keys);
    EditorOnConsole run(keys);
    run.SetText({"abc"});
    EXPECT_FALSE(run.Run());
    EXPECT_TRUE(run.editor().textModified());
  }
  // Movements, ^Q L on an unchanged line and the switch to overwrite mode must leave the flag
  // clear.
  EditorOnConsole moves("<Right><Down><End><C-Q>l<Ins>");
  moves.SetText({"abc", "def"});
  EXPECT_FALSE(moves.Run());
  EXPECT_FALSE(moves.editor().textModified());
}

TEST(EditCommands, ScreenRowsFollowTheText) {
  EditorOnConsole run("<Down><C-Y><Right>X");
  run.SetText({"one", "two", "three", "four"});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Row(2), "one");
  EXPECT_EQ(run.Row(3), "tXhree");
  EXPECT_EQ(run.Row(4), "four");
  // Four lines reach down to row 5; after the deletion that row must be blank, with no second
  // "four" left behind.
  EXPECT_EQ(run.Row(5), "");
}

// Marks are set with ^K B / ^K K and then followed through the edits.
struct MarkCase {
  const char* what;
  Lines text;
  // Pressed after both marks are set and the cursor is back at the start of the text.
  const char* keys;
  // The end column is the first one behind the block, not its last character.
  int beginLine, beginColumn, endLine, endColumn;
};

// The expected marks follow from the edit. Backspace joins behind the 8 characters of "abcdefgh",
// so the end mark moves from column 3 to 11; Del adds a blank and gives 12. Enter at column 4 of "
// abcdefgh" carries the begin from column 5 to 2, and the two blanks of indentation make it 4. A
// character typed exactly at the begin leaves the mark in place and so joins the block.
TEST(EditCommands, BlockMarksStayOnTheirText) {
  // The marks start at line 1, column 5 and line 2, column 3 unless the keys say otherwise.
  const std::string marks = "<Right><Right><Right><Right><C-K>b<Down><Home><Right><Right><C-K>k<C-Q>r";
  // clang-format off
  const std::vector<MarkCase> cases = {
      {"typing before the begin", {"abcdefgh", "ijklmn"}, "x", 1, 6, 2, 3},
      {"typing after the begin", {"abcdefgh", "ijklmn"}, "<End>x", 1, 5, 2, 3},
      {"typing at the begin column keeps it", {"abcdefgh", "ijklmn"}, "<Right><Right><Right><Right>x",
       1, 5, 2, 3},
      {"a deletion before the mark pulls it left", {"abcdefgh", "ijklmn"}, "<Del>", 1, 4, 2, 3},
      {"a mark inside a deleted word goes to its start", {"ab cdefgh", "ijklmn"}, "<Right><Right><Right><C-T>",
       1, 4, 2, 3},
      {"^Q Y pulls a mark right of the cursor back", {"abcdefgh", "ijklmn"}, "<Right><C-Q>y", 1, 2, 2, 3},
      {"Enter before the block moves both down", {"abcdefgh", "ijklmn"}, "<C-Q>i<Enter>", 2, 5, 3, 3},
      {"Enter inside the first line carries the begin", {"abcdefgh", "ijklmn"}, "<C-Q>i<Right><Right><Enter>",
       2, 3, 3, 3},
      {"Enter with indentation shifts the carried mark", {"  abcdefgh", "ijklmn"},
       "<Right><Right><Right><Enter>", 2, 4, 3, 3},
      {"a line deleted above moves them up", {"abcdefgh", "ijklmn"}, "<C-Q>i<Enter><Up><C-Y>", 1, 5, 2, 3},
      {"Backspace join: marks of the lower line move onto the same text", {"abcdefgh", "ijklmn"},
       "<Down><BS>", 1, 5, 1, 11},
      {"Del join: the lower line's mark follows the blank", {"abcdefgh", "ijklmn"}, "<End><Del>", 1, 5, 1, 12},
  };
  // clang-format on
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorOnConsole run(marks + c.keys);
    run.SetText(c.text);
    EXPECT_FALSE(run.Run());
    const auto& state = run.editor().model();
    EXPECT_EQ(state.blockBegin().line, c.beginLine);
    EXPECT_EQ(state.blockBegin().column, c.beginColumn);
    EXPECT_EQ(state.blockEnd().line, c.endLine);
    EXPECT_EQ(state.blockEnd().column, c.endColumn);
  }
}

}  // namespace
