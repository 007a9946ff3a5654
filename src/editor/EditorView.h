// The editor's window on the screen: the text rows drawn straight into the screen's cells from
// the text model (the cursor's row from the line buffer, every other row from its stored line,
// control characters as blue letters, the marked block in the block attribute), the status line,
// the sideways scroll position, and the texts that commands write over row 1. It draws what the
// model holds and changes nothing in it; the edit loop draws the whole window once per key.
//
// Characters that a UTF-8 text holds beyond code page 437 show blue on black, as control
// characters do: one that the code page lacks as "■" (unless a cell's glyph is that character, as
// "☺" or "→"), a byte that is no UTF-8 as its code page 437 glyph. With tabs expanded (the UTF-8
// key), a tab shows as blanks up to the next multiple of eight columns and is still one
// character of the line: a text column (a character) then stands in a display column of its own.
//
// Coordinates: "window rows" and "window columns" count from 1 in the screen's current window,
// which the editor fills; text row r is window row r + 1 when the status line is shown. The
// sideways scroll counts display columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/TextModel.h"
#include "platform/Screen.h"

namespace zam::editor {

struct EditorAttributes {
  std::uint8_t text = 0x0F;    // white on black
  std::uint8_t block = 0x70;   // black on light grey
  std::uint8_t status = 0x07;  // light grey on black
};

class EditorView {
 public:
  explicit EditorView(platform::Screen& screen) : screen_(screen) {}

  // The window of one run: `width` columns, `height` rows besides the last (H), with or without
  // the status line.
  void SetGeometry(int width, int height, bool statusLine);
  int width() const { return width_; }
  bool statusLine() const { return statusLine_; }
  int textRows() const { return textRows_; }  // the rows the cursor may use
  int firstRowOffset() const { return firstRowOffset_; }

  void SetAttributes(const EditorAttributes& attributes) { attributes_ = attributes; }
  const EditorAttributes& attributes() const { return attributes_; }

  // Tabs shown to the next multiple of eight columns (otherwise as the letter I).
  void SetTabsExpanded(bool expanded) { tabsExpanded_ = expanded; }
  // The display column (from 1) of text column `column` of a line; beyond the line's end each
  // column is one more.
  int DisplayColumn(LineView text, int column) const;
  // The display column of the model's cursor on its line.
  int CursorColumn(const TextModel& model) const { return DisplayColumn(model.lineBuffer(), model.cursor().column); }

  // --- sideways scrolling (display columns) -----------------------------------------------------
  // Text columns scrolled out to the left.
  int horizontalOffset() const { return horizontalOffset_; }
  // True when `column` lies outside the window's columns.
  bool ColumnHidden(int column) const;
  // Scrolls just far enough that `column` stands in the window's last or first column.
  void ScrollToColumn(int column);
  // A view set up anew: no scroll, unless `column` is at or beyond the window's width.
  void ResetScroll(int column);
  // After a jump to the start of the text: no scroll.
  void ScrollHome() { horizontalOffset_ = 0; }
  // After a jump to the end of the text: far enough right that `column` shows.
  void ScrollRightTo(int column);

  // --- drawing -----------------------------------------------------------------------------------
  // Every text row, from the model; with `keepRowOne`, none on window row 1 (which a question
  // holds when there is no status line).
  void DrawText(const TextModel& model, bool keepRowOne);
  // Row 1: the words and fields of the status line, the cursor's position and the file name. The
  // console attribute is the status attribute afterwards, so that what commands write on row 1
  // appears in it.
  void DrawStatusLine(const TextModel& model, std::string_view fileName);
  // "^Q" or "^K" while a prefix waits for its second key, blanks afterwards.
  void ShowPrefix(std::string_view text);
  // Puts the screen's cursor on the model's cursor.
  void PlaceCursor(const TextModel& model);
  // Writes `text` at row 1, column 1 through the console and clears the rest of the row.
  void RowOneText(std::string_view text);

 private:
  // One text row from `text` (a line, or nothing below the text's end) as line `lineNumber`.
  void DrawRow(LineView text, bool isLine, int lineNumber, int windowRow, const TextModel& model);
  // Writes straight into the cells of the window (window coordinates), no translation.
  void PutCells(int x, int y, std::string_view text, std::uint8_t attribute);

  platform::Screen& screen_;
  EditorAttributes attributes_;
  int width_ = 80;
  int height_ = 24;
  bool statusLine_ = true;
  int textRows_ = 22;
  int firstRowOffset_ = 1;
  int horizontalOffset_ = 0;
  bool tabsExpanded_ = false;
};

}  // namespace zam::editor
