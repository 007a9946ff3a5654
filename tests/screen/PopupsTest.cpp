// Popup boxes: frames, titles, refused rectangles, and exact restoring of every cell, the window,
// the cursor and the text attribute.
#include <gtest/gtest.h>

#include "platform/Screen.h"
#include "screen/Popups.h"

using zam::platform::Cell;
using zam::platform::Screen;
using zam::screen::PopupStack;
using zam::screen::TitlePosition;

namespace {

// Fills the screen with a pattern of distinct characters and attributes.
void Scribble(Screen& screen) {
  // The character steps by one per column and by 7 per row, modulo 90, so no character repeats
  // within a row of 80 and a shifted restore shows up. Cell (1, 1) gets '!' + 8 = ')' with
  // attribute 2.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      screen.SetCell(column, row,
                     Cell{static_cast<std::uint8_t>('!' + (row * 7 + column) % 90),
                          static_cast<std::uint8_t>((row + column) & 0x7F)});
}

// The popup stack is built from the screen, so the screen must stay declared before it. Each test
// starts with a window, cursor and attribute already set, which closing the last popup has to
// bring back.
struct PopupFixture : ::testing::Test {
  Screen screen;
  PopupStack popups{screen};
  void SetUp() override {
    Scribble(screen);
    screen.OpenWindow(41, 5, 79, 12);
    screen.GotoXY(3, 4);
    screen.SetTextAttribute(0x1E);
  }
};

TEST_F(PopupFixture, OpenWriteCloseRestoresEverything) {
  const auto before = screen.Cells();
  popups.OpenPopup(10, 5, 70, 20);
  EXPECT_EQ(screen.CellAt(10, 5).character, 201);
  EXPECT_EQ(screen.CellAt(70, 5).character, 187);
  EXPECT_EQ(screen.CellAt(10, 20).character, 200);
  EXPECT_EQ(screen.CellAt(70, 20).character, 188);
  EXPECT_EQ(screen.CellAt(40, 5).character, 205);
  EXPECT_EQ(screen.CellAt(10, 12).character, 186);
  // The frame has its own colour, 0x0F, while the inside takes the current text attribute 0x1E.
  EXPECT_EQ(screen.CellAt(10, 5).attribute, 0x0F);
  // The window is the box less one cell on each side: 10 + 1, 5 + 1, 70 - 1, 20 - 1.
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{11, 6, 69, 19}));
  EXPECT_EQ(screen.CellAt(11, 6), (Cell{' ', 0x1E}));  // inside cleared in the text attribute
  screen.Write("Hallo");
  popups.ClosePopup();
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{41, 5, 79, 12}));
  EXPECT_EQ(screen.WhereX(), 3);
  EXPECT_EQ(screen.WhereY(), 4);
  EXPECT_EQ(screen.TextAttribute(), 0x1E);
}

TEST_F(PopupFixture, NestedPopupsCloseInReverseOrder) {
  const auto before = screen.Cells();
  popups.OpenPopup(10, 5, 70, 20);
  // Changes the state after the first popup opened, so closing the second must return to this
  // attribute and not to the 0x1E from the set-up.
  screen.SetTextAttribute(0x30);
  screen.Write("one");
  const auto afterFirst = screen.Cells();
  popups.OpenPopup(20, 8, 60, 22);
  screen.Write("two");
  EXPECT_EQ(popups.ActiveLevel(), 2);
  popups.ClosePopup();
  EXPECT_EQ(screen.Cells(), afterFirst);
  EXPECT_EQ(screen.TextAttribute(), 0x30);
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{11, 6, 69, 19}));
  // Three letters written from column 1 leave the cursor in column 4, counted within the window.
  EXPECT_EQ(screen.WhereX(), 4);
  popups.ClosePopup();
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(popups.ActiveLevel(), 0);
}

TEST_F(PopupFixture, RefusedRectanglesAndEmptyClose) {
  const auto before = screen.Cells();
  // The first two boxes leave a single column or row inside the frame; the other four pass one
  // edge of the 80 by 25 screen by one cell.
  for (auto r : {std::array{10, 5, 12, 20}, std::array{10, 5, 70, 7}, std::array{0, 5, 70, 20},
                 std::array{10, 0, 70, 20}, std::array{10, 5, 81, 20}, std::array{10, 5, 70, 26}})
    popups.OpenPopup(r[0], r[1], r[2], r[3]);
  EXPECT_EQ(popups.ActiveLevel(), 0);
  // Closing with no popup open must leave screen and window alone.
  popups.ClosePopup();
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{41, 5, 79, 12}));
  popups.OpenPopup(1, 1, 80, 25);  // the largest allowed box
  EXPECT_EQ(popups.ActiveLevel(), 1);
}

TEST_F(PopupFixture, TitlesSitInTheBordersAndAreCut) {
  popups.OpenPopup(10, 5, 70, 20);
  popups.popupAttribute = 0x1E;
  popups.PopupTitle(TitlePosition::Top, "Assembler");
  // A title starts two columns right of the left edge, so nine letters fill columns 12 to 20 and
  // the border goes on at 21.
  EXPECT_EQ(screen.CellAt(12, 5), (Cell{'A', 0x1E}));
  EXPECT_EQ(screen.CellAt(20, 5), (Cell{'r', 0x1E}));
  EXPECT_EQ(screen.CellAt(21, 5).character, 205);
  popups.OpenPopup(30, 10, 36, 14);  // room for 36 - 30 - 3 = 3 characters
  popups.PopupTitle(TitlePosition::Bottom, "ABCDEF");
  EXPECT_EQ(screen.CellAt(32, 14).character, 'A');
  EXPECT_EQ(screen.CellAt(34, 14).character, 'C');
  EXPECT_EQ(screen.CellAt(35, 14).character, 205);
}

TEST_F(PopupFixture, ActivateLowerLevelAndBackKeepsTheLayering) {
  const auto before = screen.Cells();
  popups.OpenPopup(10, 5, 40, 15);
  screen.Write("lower");
  const auto lowerOnly = screen.Cells();
  // Overlaps the first box in columns 20 to 40, rows 10 to 15, so the snapshots also check which
  // box lies on top.
  popups.OpenPopup(20, 10, 60, 20);
  screen.Write("upper");
  const auto both = screen.Cells();
  popups.ActivatePopup(1);
  // Activating level 1 takes the upper box off the screen; activating level 2 puts it back with
  // its text.
  EXPECT_EQ(screen.Cells(), lowerOnly);
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{11, 6, 39, 14}));
  popups.ActivatePopup(2);
  EXPECT_EQ(screen.Cells(), both);
  popups.ActivatePopup(1);
  popups.ClosePopup();  // closes the top level first, then restores level 1's state
  EXPECT_EQ(screen.Cells(), lowerOnly);
  popups.ClosePopup();
  EXPECT_EQ(screen.Cells(), before);
}

}  // namespace
