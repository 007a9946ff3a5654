// Text output through windows: wrapping, scrolling, line ends and clearing stay inside the window.
#include <gtest/gtest.h>

#include "platform/Screen.h"

using zam::platform::Cell;
using zam::platform::Screen;

namespace {

std::string Row(const Screen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) text += static_cast<char>(screen.CellAt(column, row).character);
  return text;
}

TEST(Screen, WritingWrapsAndScrollsInsideTheWindow) {
  Screen screen;
  for (auto& cell : screen.Cells()) cell = {'#', 0x07};
  screen.OpenWindow(10, 5, 14, 6);  // 5 x 2
  screen.SetTextAttribute(0x1E);
  screen.ClearWindow();
  screen.Write("abcdefg");
  EXPECT_EQ(Row(screen, 5, 9, 15), "#abcde#");
  EXPECT_EQ(Row(screen, 6, 9, 15), "#fg   #");
  EXPECT_EQ(screen.WhereX(), 3);
  screen.WriteLine("h");
  EXPECT_EQ(Row(screen, 5, 9, 15), "#fgh  #");  // the line end on the bottom row scrolled
  EXPECT_EQ(Row(screen, 6, 9, 15), "#     #");
  EXPECT_EQ(screen.CellAt(10, 6), (Cell{' ', 0x1E}));
  EXPECT_EQ(Row(screen, 4, 9, 15), "#######");
  EXPECT_EQ(Row(screen, 7, 9, 15), "#######");
  screen.Write("12345");  // filling the last column of the bottom row scrolls at once
  EXPECT_EQ(Row(screen, 5, 10, 14), "12345");
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 2);
}

TEST(Screen, CursorMovesOnlyInsideTheWindowAndControlsAct) {
  Screen screen;
  screen.OpenWindow(41, 5, 79, 12);
  screen.GotoXY(39, 8);
  EXPECT_EQ(screen.ScreenCursorColumn(), 79);
  EXPECT_EQ(screen.ScreenCursorRow(), 12);
  screen.GotoXY(40, 1);  // outside: ignored
  EXPECT_EQ(screen.WhereX(), 39);
  screen.GotoXY(1, 1);
  screen.Write("ab\bc\rd");
  EXPECT_EQ(Row(screen, 5, 41, 43), "dc ");
  screen.GotoXY(2, 1);
  screen.ClearToEndOfLine();
  EXPECT_EQ(Row(screen, 5, 41, 43), "d  ");
  EXPECT_EQ(screen.WhereX(), 2);
  screen.OpenWindow(0, 1, 80, 25);  // does not fit: ignored
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{41, 5, 79, 12}));
}

TEST(Screen, ColoursAndIntensity) {
  Screen screen;
  screen.SetTextAttribute(0x00);
  screen.SetTextBackground(1);
  screen.SetTextColour(14);
  EXPECT_EQ(screen.TextAttribute(), 0x1E);
  screen.LowVideo();
  EXPECT_EQ(screen.TextAttribute(), 0x16);
  screen.HighVideo();
  EXPECT_EQ(screen.TextAttribute(), 0x1E);
  screen.SetTextBackground(9);  // backgrounds keep three bits
  EXPECT_EQ(screen.TextAttribute(), 0x1E);
}

// The terminal skips a flush when the generation has not moved: reading cells must not move it,
// every kind of change must.
TEST(Screen, OnlyChangesCountAsChanges) {
  Screen screen;
  std::uint64_t before = screen.Generation();
  EXPECT_EQ(screen.CellAt(5, 5), Cell{});
  EXPECT_EQ(Row(screen, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(screen.Generation(), before);
  screen.SetCell(5, 5, Cell{'x', 0x1E});
  EXPECT_EQ(screen.CellAt(5, 5), (Cell{'x', 0x1E}));
  EXPECT_GT(screen.Generation(), before);
  before = screen.Generation();
  screen.Write("a");
  EXPECT_GT(screen.Generation(), before);
  before = screen.Generation();
  screen.SetCursorShape(zam::platform::CursorShape::Block);
  EXPECT_GT(screen.Generation(), before);
}

}  // namespace
