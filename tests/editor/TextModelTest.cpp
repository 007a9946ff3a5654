// The text model alone, without a screen or keys: which copy of the cursor's line is the truth,
// refusals counted for the loop to beep, movements against the window's rows, block operations
// and their outcomes, the text ^K W writes, and the search over the stored lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/TextModel.h"

using namespace zam::editor;

namespace {

using Lines = std::vector<std::string>;

// A model holding `lines`, set up for a run with 22 cursor rows, the cursor at (line, column) in
// text row `row`.
struct Model {
  TextModel model;
  explicit Model(const Lines& lines, int line = 1, int column = 1, int row = 1, zam::platform::Heap heap = {})
      : model(heap) {
    LineNode* tail = nullptr;
    for (const std::string& text : lines) model.text().InsertLineAfter(tail, text);
    model.StartRun(22);
    model.MoveCursorTo(EditCursor{column, row, line});
  }
  Lines Stored() const {
    Lines lines;
    for (const LineNode* node = model.text().first(); node != nullptr; node = node->next)
      lines.push_back(zam::editor::LineToCp437(node->text));
    return lines;
  }
  void MarkBlock(int l1, int c1, int l2, int c2) {
    model.MoveCursorTo(EditCursor{c1, 1, l1});
    model.SetMark(TextModel::Mark::Begin, false);
    model.MoveCursorTo(EditCursor{c2, 1, l2});
    model.SetMark(TextModel::Mark::End, false);
  }
};

TEST(TextModel, TheLineBufferIsTheTruthUntilACommitStoresIt) {
  Model m({"abcdef", "second"}, 1, 3);
  m.model.DeleteToLineEnd();
  EXPECT_EQ(zam::editor::LineToCp437(m.model.lineBuffer()), "ab");
  EXPECT_EQ(m.Stored(), (Lines{"abcdef", "second"}));  // the stored line is only what ^Q L goes back to
  EXPECT_TRUE(m.model.modified());
  m.model.RestoreLine();
  EXPECT_EQ(zam::editor::LineToCp437(m.model.lineBuffer()), "abcdef");
  m.model.DeleteToLineEnd();
  m.model.CursorLeft();  // every movement commits first
  EXPECT_EQ(m.Stored(), (Lines{"ab", "second"}));
  // A commit drops trailing blanks and stores nothing for an unchanged line.
  const std::size_t charged = m.model.text().bytesInUse();
  m.model.CommitLine();
  EXPECT_EQ(m.model.text().bytesInUse(), charged);
}

TEST(TextModel, RefusedChangesAreCountedForTheBell) {
  Model full({std::string(255, 'a'), std::string(200, 'b'), std::string(100, 'c')});
  full.model.InsertChar('x');
  full.model.InsertChar('y');
  EXPECT_EQ(full.model.TakeRefusals(), 2);
  EXPECT_EQ(full.model.TakeRefusals(), 0);  // taken once
  full.model.MoveCursorTo(EditCursor{201, 2, 2});
  full.model.DeleteChar();  // 200 + a blank + 100 would be 301 characters
  EXPECT_EQ(full.model.TakeRefusals(), 1);
  EXPECT_EQ(full.Stored(), (Lines{std::string(255, 'a'), std::string(200, 'b'), std::string(100, 'c')}));
}

TEST(TextModel, MovementsKeepTheCursorRowWithinTheWindow) {
  Lines thirty;
  for (int i = 1; i <= 30; ++i) thirty.push_back("L" + std::to_string(i));
  // clang-format off
  const struct { Movement movement; int line, row; int steps; int toLine, toRow; } cases[] = {
      {Movement::PageDown,   1,  1, 1, 22, 1},   // 21 lines on; not yet the last line: the row stays
      {Movement::PageDown,  22,  1, 1, 30, 1},   // the last line goes to the top row
      {Movement::PageUp,     5,  5, 1,  1, 1},
      {Movement::LineDown,  22, 22, 1, 23, 22},  // the window scrolls, the row stays
      {Movement::ScrollUp,   3,  1, 2,  5, 1},   // row 1: the cursor goes with the text
      {Movement::ScrollDown, 25, 22, 3, 22, 22},  // the top line moves up, the cursor's with it
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.movement));
    Model m(thirty, c.line, 1, c.row);
    for (int i = 0; i < c.steps; ++i) {
      ASSERT_TRUE(m.model.CanMove(c.movement));
      m.model.Step(c.movement);
    }
    EXPECT_EQ(m.model.cursor().line, c.toLine);
    EXPECT_EQ(m.model.cursor().row, c.toRow);
    EXPECT_EQ(zam::editor::LineToCp437(m.model.current()->text), "L" + std::to_string(c.toLine));
  }
  Model last(thirty, 30, 1, 9);
  EXPECT_FALSE(last.model.CanMove(Movement::LineDown));
  EXPECT_FALSE(last.model.CanMove(Movement::ScrollUp));
}

TEST(TextModel, BlockCommandsSayWhatTheyDid) {
  Model invalid({"abc"});
  EXPECT_EQ(invalid.model.DeleteBlock(), BlockOutcome::Refused);  // no marks

  Model inside({"abcdefg"});
  inside.MarkBlock(1, 2, 1, 5);
  inside.model.MoveCursorTo(EditCursor{3, 1, 1});
  EXPECT_EQ(inside.model.CopyBlock(), BlockOutcome::Refused);  // not into itself

  // 2000 bytes of heap: three lines of 100 cost 3 * 113 and leave 1661. A copy of them behind
  // the block leaves 1322; after it (the first copy's line holds 200 characters now) another copy
  // would leave 996, below the reserve of 1000.
  Model small({std::string(100, 'a'), std::string(100, 'b'), std::string(100, 'c')}, 1, 1, 1,
              zam::platform::Heap{2000});
  small.MarkBlock(1, 1, 3, 101);
  EXPECT_EQ(small.model.CopyBlock(), BlockOutcome::Done);
  EXPECT_EQ(small.model.text().LineCount(), 5);
  EXPECT_EQ(small.model.CopyBlock(), BlockOutcome::NoMemory);  // the copy to its own start
  EXPECT_EQ(small.model.text().LineCount(), 5);

  Model wide({"abcd", "efgh", std::string(254, 'x')});
  wide.model.ToggleColumnBlocks();
  wide.MarkBlock(1, 2, 2, 4);
  wide.model.MoveCursorTo(EditCursor{2, 1, 3});
  EXPECT_EQ(wide.model.CopyBlock(), BlockOutcome::TooLong);
  EXPECT_EQ(wide.Stored(), (Lines{"abcd", "efgh", std::string(254, 'x')}));
}

TEST(TextModel, TheBlockFileOfEachKindOfBlock) {
  // clang-format off
  const struct { bool columns; int l1, c1, l2, c2; Lines lines; bool lastLineEnd; } cases[] = {
      {false, 1, 3, 1, 6, {"cde"},                     false},
      {false, 1, 1, 3, 1, {"abcdef", "gh", ""},        true},   // ends at a line end: an empty last line
      {false, 1, 3, 3, 3, {"cdef", "gh", "ij"},        false},
      {true,  1, 2, 3, 4, {"bc", "h", "jk"},           false},
  };
  // clang-format on
  for (const auto& c : cases) {
    Model m({"abcdef", "gh", "ijklmn"});
    if (c.columns) m.model.ToggleColumnBlocks();
    m.MarkBlock(c.l1, c.c1, c.l2, c.c2);
    ASSERT_TRUE(m.model.BlockValid());
    const BlockFileText file = m.model.BlockFile();
    Lines lines;
    for (const auto& line : file.lines) lines.push_back(zam::editor::LineToCp437(line));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(file.lastLineEnd, c.lastLineEnd);
  }
}

TEST(TextModel, FindNextCrossesLineEndsOverTheStoredLines) {
  SearchSettings search;
  search.searchText = "abc";
  Model m({"xx abc", "nothing", "ABC abc"});
  // A replacement stays pending in the line buffer; the search commits it before it reads.
  ASSERT_TRUE(m.model.ReplaceAtCursor(2, zam::editor::LineFromCp437("zz")));
  EXPECT_EQ(m.Stored()[0], "xx abc");
  ASSERT_TRUE(m.model.FindNext(search));
  EXPECT_EQ(m.Stored()[0], "zz abc");
  EXPECT_EQ(m.model.cursor().line, 1);
  EXPECT_EQ(m.model.cursor().column, 4);
  m.model.SkipColumns(3);
  ASSERT_TRUE(m.model.FindNext(search));
  EXPECT_EQ(m.model.cursor().line, 3);
  EXPECT_EQ(m.model.cursor().column, 5);
  EXPECT_EQ(m.model.cursor().row, 3);
  search.backwards = true;
  search.ignoreCase = true;
  ASSERT_TRUE(m.model.FindNext(search));
  EXPECT_EQ(m.model.cursor().column, 1);  // the ABC before it
  search.ignoreCase = false;
  EXPECT_TRUE(m.model.FindNext(search));  // on to line 1, the only abc before the cursor
  EXPECT_EQ(m.model.cursor().line, 1);
  EXPECT_EQ(m.model.cursor().column, 4);
  EXPECT_FALSE(m.model.FindNext(search));  // nothing before it: the cursor stays
  EXPECT_EQ(m.model.cursor().line, 1);
  EXPECT_EQ(m.model.cursor().column, 4);
}

}  // namespace
