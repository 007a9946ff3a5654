// The monitor frame, the pane windows with their own cursors, and the screen save area.
#include <gtest/gtest.h>

#include "platform/Screen.h"
#include "screen/Panes.h"

using zam::platform::Screen;
using zam::screen::Panes;

namespace {

// Rows of the frame as code page 437 bytes, written out from the layout: columns of the verticals
// and the tees per row.
std::string FrameRow(int row) {
  // Built as 80 cells first and overwritten in place, so index = column - 1 throughout; the lines
  // go in first and the corners, tees and titles then replace parts of them.
  std::string line(80, '\0');  // '\0' marks a cell the frame must not touch
  // Both ends are included and count from 1: horizontal(2, 79) fills indexes 1 to 78.
  auto horizontal = [&](int from, int to) {
    for (int c = from; c <= to; ++c) line[static_cast<std::size_t>(c - 1)] = '\xCD';
  };
  auto at = [&](int column, char c) { line[static_cast<std::size_t>(column - 1)] = c; };
  // clang-format off
  if (row == 1) { horizontal(2, 79); at(1, '\xC9'); at(80, '\xBB'); }
  else if (row == 2 || row == 3) { at(1, '\xBA'); at(80, '\xBA'); }
  else if (row == 4) { horizontal(2, 79); at(1, '\xCC'); at(28, '\xCB'); at(40, '\xCB'); at(80, '\xB9');
    // Each replacement is exactly as long as the text it removes, or the cells to its right would
    // shift: index 3 with 12 characters covers columns 4 to 15, index 29 with 9 covers columns 30
    // to 38.
    line.replace(3, 12, "[ Register ]"); line.replace(29, 9, "[ Stack ]"); }
  else if (row <= 12) { at(1, '\xBA'); at(28, '\xBA'); at(40, '\xBA'); at(80, '\xBA'); }
  else if (row == 13) { horizontal(2, 79); at(1, '\xCC'); at(28, '\xCA'); at(40, '\xCE'); at(80, '\xB9');
    line.replace(42, 12, "[ Speicher ]"); }
  else if (row == 19 || row == 23) { at(1, '\xBA'); at(40, '\xCC'); horizontal(41, 79); at(80, '\xB9');
    line.replace(42, 12, row == 19 ? "[ In/Out 1 ]" : "[ In/Out 2 ]"); }
  else if (row <= 24) { at(1, '\xBA'); at(40, '\xBA'); at(80, '\xBA'); }
  else { horizontal(2, 79); at(1, '\xC8'); at(40, '\xCA'); at(80, '\xBC'); }
  // clang-format on
  return line;
}

TEST(Panes, FrameMatchesTheLayoutCellForCell) {
  Screen screen;
  // Neither '.' nor 0x42 occurs in the expected frame, so a cell DrawFrame missed or wrongly
  // overwrote shows up.
  for (auto& cell : screen.Cells()) cell = {'.', 0x42};
  Panes panes(screen);
  panes.DrawFrame(0x17);
  for (int row = 1; row <= 25; ++row) {
    const std::string expected = FrameRow(row);
    for (int column = 1; column <= 80; ++column) {
      const char want = expected[static_cast<std::size_t>(column - 1)];
      const auto& cell = screen.CellAt(column, row);
      if (want == '\0') {
        EXPECT_EQ(cell.character, '.') << "inside touched at " << column << "," << row;
      } else {
        // The cast is needed where plain char is signed: '\xCD' would be -51 there and never equal
        // the stored 205.
        EXPECT_EQ(cell.character, static_cast<std::uint8_t>(want)) << "at column " << column << " row " << row;
        EXPECT_EQ(cell.attribute, 0x17) << "at column " << column << " row " << row;
      }
    }
  }
}

TEST(Panes, EachPaneKeepsItsCursor) {
  Screen screen;
  Panes panes(screen);
  panes.DefineMonitorPanes(1);
  panes.SelectPane(4);
  screen.Write("abc");
  panes.SelectPane(3);
  // Pane 3 starts at its own column 1, not at column 4 where "abc" left pane 4.
  EXPECT_EQ(screen.WhereX(), 1);
  screen.WriteLine("x");
  panes.SelectPane(4);
  EXPECT_EQ(screen.WhereX(), 4);
  EXPECT_EQ(screen.WhereY(), 1);
  // CellAt counts from the screen's corner, WhereX and WhereY from the window's: 41,14 is position
  // 1,1 of pane 4.
  EXPECT_EQ(screen.CellAt(41, 14).character, 'a');
  panes.SelectPane(3);
  EXPECT_EQ(screen.WhereY(), 2);
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{41, 5, 79, 12}));
  EXPECT_EQ(panes.CurrentPane(), 3);
}

TEST(Panes, DefinedPanesAreClearedInTheBackground) {
  Screen screen;
  for (auto& cell : screen.Cells()) cell = {'#', 0x07};
  Panes panes(screen);
  panes.DefineMonitorPanes(1);
  EXPECT_EQ(screen.CellAt(2, 5).character, ' ');
  // The high four bits hold the background, here the 1 passed to DefineMonitorPanes; the 0x07 fill
  // has 0 there.
  EXPECT_EQ(screen.CellAt(2, 5).attribute >> 4, 1);
  EXPECT_EQ(screen.CellAt(79, 24).character, ' ');
  EXPECT_EQ(screen.CellAt(1, 1).character, '#');  // the frame cells are not part of any pane
  EXPECT_EQ(screen.CellAt(28, 8).character, '#');
}

TEST(Panes, SaveClearRestoreGivesBackEveryCell) {
  Screen screen;
  Panes panes(screen);
  panes.DrawFrame(0x17);
  panes.DefineMonitorPanes(1);
  panes.SelectPane(3);
  screen.SetTextColour(13);
  screen.WriteLine("message");
  screen.Write(">");
  // auto makes a copy, so the writes below cannot change the expected cells.
  const auto before = screen.Cells();
  panes.SaveScreen();
  screen.OpenWindow(1, 1, 80, 25);
  screen.SetTextAttribute(0x0F);
  screen.ClearWindow();
  screen.Write("editor text");
  // OpenWindow above changed the window without going through Panes; the cursor checked below is
  // relative to pane 3's window.
  panes.SelectPane(3);
  panes.RestoreScreen();
  EXPECT_EQ(screen.Cells(), before);
  // WriteLine moved to row 2 and ">" took column 1, which leaves the cursor at 2,2.
  EXPECT_EQ(screen.WhereX(), 2);
  EXPECT_EQ(screen.WhereY(), 2);
}

}  // namespace
