// The 80 x 25 text screen as the program sees it: a buffer of cells (a code page 437 character and an
// attribute byte each) and a text window with its own cursor and text attribute, through which all
// ordinary output goes. Drawing only changes this buffer; a Console backend decides when and how the
// buffer reaches a real terminal (or a dump file, for the scripted console).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zam::platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;

enum class CursorShape : std::uint8_t { Normal = 0, Block = 1, Hidden = 2 };

// Attribute byte: background * 16 + text colour; bit 3 of the text colour is the intensity bit,
// bit 7 of the byte is blink.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using CellBuffer = std::array<Cell, kScreenCells>;

// A rectangle in screen coordinates, from 1, inclusive.
struct Rect {
  int left = 1;
  int top = 1;
  int right = kScreenColumns;
  int bottom = kScreenRows;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Screen {
 public:
  Screen();

  // Direct cell access in screen coordinates (column 1..80, row 1..25). Out-of-range positions are
  // clamped into the buffer so that no caller can write outside it. Reading leaves the generation
  // alone; SetCell counts as a change.
  const Cell& CellAt(int column, int row) const;
  void SetCell(int column, int row, Cell cell);
  // The whole buffer. Who writes through the mutable form calls Touch() afterwards.
  CellBuffer& Cells() { return cells_; }
  const CellBuffer& Cells() const { return cells_; }
  // Writes text straight into the buffer from (column, row) with one attribute; the cursor and window
  // are untouched. Characters beyond column 80 are dropped.
  void PutText(int column, int row, std::string_view text, std::uint8_t attribute);

  // The text window. Opening a window moves the cursor to its (1, 1); a rectangle that does not fit
  // the screen is ignored, as a PC console ignores it.
  void OpenWindow(int left, int top, int right, int bottom);
  void OpenWindow(const Rect& rect) { OpenWindow(rect.left, rect.top, rect.right, rect.bottom); }
  const Rect& Window() const { return window_; }

  // Cursor in window coordinates, from 1. A position outside the window is ignored.
  void GotoXY(int column, int row);
  int WhereX() const { return cursorColumn_; }
  int WhereY() const { return cursorRow_; }

  void SetTextColour(int colour);      // 0..15, plus 128 for blink
  void SetTextBackground(int colour);  // 0..7
  void HighVideo();                    // sets the intensity bit of the text colour
  void LowVideo();                     // clears it
  std::uint8_t TextAttribute() const { return textAttribute_; }
  void SetTextAttribute(std::uint8_t attribute) { textAttribute_ = attribute; }

  // Writes at the cursor and moves it. CR goes to column 1, LF one row down, BS one column left;
  // BEL is not shown (the console sounds it); every other byte is a glyph. Writing into the last
  // column wraps to the next row; a line feed or wrap on the bottom row scrolls the window up.
  void Write(std::string_view text);
  void WriteChar(std::uint8_t character);
  void WriteLine(std::string_view text = {});
  void ClearWindow();
  void ClearToEndOfLine();

  CursorShape cursorShape() const { return cursorShape_; }
  void SetCursorShape(CursorShape shape) {
    cursorShape_ = shape;
    ++generation_;
  }

  // Counts every change of a cell, the cursor or its shape; backends compare it to skip idle flushes.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

  // The cursor in screen coordinates (where a terminal shows it).
  int ScreenCursorColumn() const { return window_.left + cursorColumn_ - 1; }
  int ScreenCursorRow() const { return window_.top + cursorRow_ - 1; }

 private:
  void LineFeed();
  void ScrollUp();

  CellBuffer cells_;
  Rect window_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  std::uint8_t textAttribute_ = 0x07;
  CursorShape cursorShape_ = CursorShape::Normal;
  std::uint64_t generation_ = 0;
};

}  // namespace zam::platform
