/*
 * Turns output calls into changes of one array of cells stored row after row. Write copies runs of
 * plain characters straight into the current row and leaves the rest to WriteChar, which wraps
 * through LineFeed and, on the window's bottom row, ScrollUp. The cursor is kept relative to the
 * window and converted to screen coordinates when cells are stored. Changing only the text
 * attribute leaves generation_ alone, since it affects later writes and no existing cell.
 */
#include "platform/Screen.h"

#include <algorithm>

namespace zam::platform {

namespace {
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
}  // namespace

Screen::Screen() { cells_.fill(Cell{}); }

namespace {
// Column 80, row 25 gives 24 * 80 + 79 = 1999, the last cell. Column 81 is clamped to 80 instead
// of running into the next row.
std::size_t CellIndex(int column, int row) {
  column = std::clamp(column, 1, kScreenColumns);
  row = std::clamp(row, 1, kScreenRows);
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}
}  // namespace

const Cell& Screen::CellAt(int column, int row) const { return cells_[CellIndex(column, row)]; }

void Screen::SetCell(int column, int row, Cell cell) {
  cells_[CellIndex(column, row)] = cell;
  ++generation_;
}

void Screen::PutText(int column, int row, std::string_view text, std::uint8_t attribute) {
  if (row < 1 || row > kScreenRows) return;
  for (char c : text) {
    if (column > kScreenColumns) break;
    // Characters left of the screen are skipped, as SetCell would clamp them into column 1. Text
    // placed at column -1 shows from its third character.
    if (column >= 1) SetCell(column, row, Cell{static_cast<std::uint8_t>(c), attribute});
    ++column;
  }
}

void Screen::OpenWindow(int left, int top, int right, int bottom) {
  // Write indexes the buffer without clamping and relies on this check to keep the window on the
  // screen.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right || top > bottom) return;
  window_ = Rect{left, top, right, bottom};
  cursorColumn_ = 1;
  cursorRow_ = 1;
  ++generation_;
}

void Screen::GotoXY(int column, int row) {
  if (column < 1 || row < 1 || column > window_.Width() || row > window_.Height()) return;
  cursorColumn_ = column;
  cursorRow_ = row;
  ++generation_;
}

void Screen::SetTextColour(int colour) {
  // Keeps the background bits and replaces blink along with the colour: 0x17 with colour 142
  // (0x8E) becomes 0x9E.
  textAttribute_ = static_cast<std::uint8_t>((textAttribute_ & 0x70) | (colour & 0x8F));
}

void Screen::SetTextBackground(int colour) {
  textAttribute_ = static_cast<std::uint8_t>((textAttribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Screen::HighVideo() { textAttribute_ = static_cast<std::uint8_t>(textAttribute_ | 0x08); }
void Screen::LowVideo() { textAttribute_ = static_cast<std::uint8_t>(textAttribute_ & ~0x08); }

void Screen::ScrollUp() {
  // Row by row, straight in the buffer: a trace of a long run scrolls its pane once per instruction.
  const auto width = static_cast<std::size_t>(window_.Width());
  auto rowStart = [&](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * kScreenColumns + (window_.left - 1));
  };
  // Top to bottom, so that each row is copied up before it is overwritten. A one-row window skips
  // the loop and is only blanked.
  for (int row = window_.top; row < window_.bottom; ++row) std::copy_n(rowStart(row + 1), width, rowStart(row));
  std::fill_n(rowStart(window_.bottom), width, Cell{' ', textAttribute_});
  ++generation_;
}

void Screen::LineFeed() {
  if (cursorRow_ < window_.Height())
    ++cursorRow_;
  else
    ScrollUp();
}

void Screen::WriteChar(std::uint8_t character) {
  ++generation_;
  switch (character) {
    case kCarriageReturn: cursorColumn_ = 1; return;
    case kLineFeed: LineFeed(); return;
    case kBackspace:
      if (cursorColumn_ > 1) --cursorColumn_;
      return;
    case kBell: return;
    default: break;
  }
  SetCell(ScreenCursorColumn(), ScreenCursorRow(), Cell{character, textAttribute_});
  // The wrap happens at once, so filling the bottom right cell already scrolls the window.
  if (++cursorColumn_ > window_.Width()) {
    cursorColumn_ = 1;
    LineFeed();
  }
}

void Screen::Write(std::string_view text) {
  // Runs of glyphs that end before the window's right edge go straight into the row; the rest
  // (control characters, the last column with its wrap) one by one.
  std::size_t i = 0;
  while (i < text.size()) {
    // With width 80 and the cursor at 78, room is 2: columns 78 and 79.
    const auto room = static_cast<std::size_t>(window_.Width() - cursorColumn_);  // keeps the last column out
    std::size_t run = 0;
    while (run < room && i + run < text.size() && static_cast<std::uint8_t>(text[i + run]) >= 32) ++run;
    if (run == 0) {
      WriteChar(static_cast<std::uint8_t>(text[i++]));
      continue;
    }
    Cell* cell = &cells_[static_cast<std::size_t>((ScreenCursorRow() - 1) * kScreenColumns + ScreenCursorColumn() - 1)];
    for (std::size_t k = 0; k < run; ++k) cell[k] = Cell{static_cast<std::uint8_t>(text[i + k]), textAttribute_};
    cursorColumn_ += static_cast<int>(run);
    i += run;
    ++generation_;
  }
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  // Text that exactly fills the row has already wrapped, so this line feed leaves an empty row
  // after it.
  WriteChar(kCarriageReturn);
  WriteChar(kLineFeed);
}

void Screen::ClearWindow() {
  for (int row = window_.top; row <= window_.bottom; ++row)
    for (int column = window_.left; column <= window_.right; ++column) SetCell(column, row, Cell{' ', textAttribute_});
  cursorColumn_ = 1;
  cursorRow_ = 1;
}

void Screen::ClearToEndOfLine() {
  const int row = ScreenCursorRow();
  // SetCell neither moves the cursor nor wraps, so clearing the last column cannot scroll.
  for (int column = ScreenCursorColumn(); column <= window_.right; ++column)
    SetCell(column, row, Cell{' ', textAttribute_});
}

}  // namespace zam::platform
