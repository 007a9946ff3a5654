/*
 * Draws the fixed 80 by 25 frame of the monitor and manages the seven text windows inside it.
 * DefineMonitorPanes records the bounds of each pane and clears it; SelectPane then switches
 * between them, keeping a cursor position for each, with current_ naming the selected one.
 * SaveScreen and RestoreScreen work on the whole screen instead, and hold a single copy.
 */
#include "screen/Panes.h"

namespace zam::screen {

namespace {
// Code page 437 box characters of the double-line frame.
constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr std::uint8_t kHorizontal = 205, kVertical = 186;
// The tees are named for the way their branch points, so kTeeRight belongs on a left edge.
constexpr std::uint8_t kTeeRight = 204, kTeeLeft = 185, kTeeDown = 203, kTeeUp = 202, kCross = 206;
}  // namespace

void Panes::DrawFrame(std::uint8_t attribute) {
  auto put = [&](int column, int row, std::uint8_t character) {
    screen_.SetCell(column, row, platform::Cell{character, attribute});
  };
  auto horizontal = [&](int row, int from, int to) {
    for (int column = from; column <= to; ++column) put(column, row, kHorizontal);
  };

  put(1, 1, kTopLeft);
  horizontal(1, 2, 79);
  put(80, 1, kTopRight);
  for (int row = 2; row <= 3; ++row) {
    put(1, row, kVertical);
    put(80, row, kVertical);
  }

  put(1, 4, kTeeRight);
  horizontal(4, 2, 79);
  put(28, 4, kTeeDown);
  put(40, 4, kTeeDown);
  put(80, 4, kTeeLeft);
  for (int row = 5; row <= 12; ++row)
    for (int column : {1, 28, 40, 80}) put(column, row, kVertical);

  put(1, 13, kTeeRight);
  horizontal(13, 2, 79);
  put(28, 13, kTeeUp);
  put(40, 13, kCross);
  put(80, 13, kTeeLeft);
  for (int row = 14; row <= 24; ++row) {
    put(1, row, kVertical);
    put(80, row, kVertical);
    // Rows 19 and 23 divide only the right half, leaving rows 14 to 18, 20 to 22 and 24 for its
    // three panes.
    if (row == 19 || row == 23) {
      put(40, row, kTeeRight);
      horizontal(row, 41, 79);
      put(80, row, kTeeLeft);
    } else {
      put(40, row, kVertical);
    }
  }

  put(1, 25, kBottomLeft);
  horizontal(25, 2, 79);
  put(40, 25, kTeeUp);
  put(80, 25, kBottomRight);

  // The titles overwrite cells of the horizontal lines, so they have to come after them.
  PutTitle(4, 4, "[ Register ]", attribute);
  PutTitle(30, 4, "[ Stack ]", attribute);
  PutTitle(43, 13, "[ Speicher ]", attribute);
  PutTitle(43, 19, "[ In/Out 1 ]", attribute);
  PutTitle(43, 23, "[ In/Out 2 ]", attribute);
}

void Panes::PutTitle(int column, int row, std::string_view text, std::uint8_t attribute) {
  screen_.PutText(column, row, text, attribute);
}

void Panes::DefinePane(int number, int left, int top, int right, int bottom, int background) {
  if (number < 1 || number > 7) return;
  // The cursor starts at 1, 1, counted from the pane's own corner and not the screen's.
  panes_[static_cast<std::size_t>(number)] = PaneWindow{left, top, right, bottom, 1, 1};
  screen_.OpenWindow(left, top, right, bottom);
  screen_.SetTextBackground(background);
  screen_.ClearWindow();
}

void Panes::DefineMonitorPanes(int background) {
  // The bounds lie just inside the lines of DrawFrame: columns 2 to 27 fit between the verticals
  // at 1 and 28. Moving a line there means changing the bounds here too.
  DefinePane(pane::kRegisters, 2, 5, 27, 12, background);
  DefinePane(pane::kStack, 29, 5, 39, 12, background);
  DefinePane(pane::kTrace, 2, 14, 39, 24, background);
  DefinePane(pane::kCommand, 41, 5, 79, 12, background);
  DefinePane(pane::kMemory, 41, 14, 79, 18, background);
  DefinePane(pane::kPorts, 41, 20, 79, 22, background);
  DefinePane(pane::kDisplayPorts, 41, 24, 79, 24, background);
}

void Panes::SelectPane(int number) {
  if (number < 1 || number > 7) return;
  PaneWindow& old = panes_[static_cast<std::size_t>(current_)];
  // The cursor has to be read before OpenWindow makes the next pane's window the active one.
  // Selecting the current pane again just puts its cursor back.
  old.cursorColumn = screen_.WhereX();
  old.cursorRow = screen_.WhereY();
  const PaneWindow& next = panes_[static_cast<std::size_t>(number)];
  screen_.OpenWindow(next.left, next.top, next.right, next.bottom);
  screen_.GotoXY(next.cursorColumn, next.cursorRow);
  current_ = number;
}

void Panes::SaveScreen() {
  saved_ = screen_.Cells();
  savedColumn_ = screen_.WhereX();
  savedRow_ = screen_.WhereY();
}

void Panes::RestoreScreen() {
  screen_.ClearWindow();
  // The cells are replaced directly, not through a drawing call, hence the Touch that follows.
  screen_.Cells() = saved_;
  screen_.Touch();
  // The saved position belongs to the window that was open at SaveScreen, so the same window
  // should be open again here.
  screen_.GotoXY(savedColumn_, savedRow_);
}

}  // namespace zam::screen
