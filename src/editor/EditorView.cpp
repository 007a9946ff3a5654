#include "editor/EditorView.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/TextEncoding.h"

namespace zam::editor {

namespace {

constexpr std::uint8_t kControlAttribute = 0x01;  // blue on black
constexpr std::uint8_t kIntensity = 0x08;

// The first column the file name may take in the status line: right of the mode words.
constexpr int kFileNameColumn = 61;

// The mode words of the status line, 13 and 9 characters (code page 437).
constexpr std::string_view kInsertWord = "Einf\x81gen     ";
constexpr std::string_view kOverwriteWord =
    "\x9A"
    "berschreiben";
constexpr std::string_view kIndentWord =
    "Einr\x81"
    "cken";
constexpr std::string_view kNoIndentWord = "         ";

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

void EditorView::SetGeometry(int width, int height, bool statusLine) {
  width_ = std::clamp(width, 1, platform::kScreenColumns);
  height_ = std::clamp(height, 2, platform::kScreenRows - 1);
  statusLine_ = statusLine;
  textRows_ = statusLine ? height_ - 2 : height_ - 1;
  firstRowOffset_ = statusLine ? 1 : 0;
  horizontalOffset_ = 0;
}

bool EditorView::ColumnHidden(int column) const {
  return column > width_ + horizontalOffset_ || column <= horizontalOffset_;
}

void EditorView::ScrollToColumn(int column) {
  if (column > width_ + horizontalOffset_)
    horizontalOffset_ = column - width_;
  else if (column <= horizontalOffset_)
    horizontalOffset_ = column - 1;
}

void EditorView::ResetScroll(int column) { horizontalOffset_ = column >= width_ ? column - width_ + 1 : 0; }

void EditorView::ScrollRightTo(int column) {
  if (column > width_ + horizontalOffset_) horizontalOffset_ = column - width_;
}

int EditorView::DisplayColumn(LineView text, int column) const {
  if (!tabsExpanded_) return column;
  int display = 1;
  const int length = static_cast<int>(text.size());
  for (int at = 1; at < column; ++at)
    display += at <= length && text[static_cast<std::size_t>(at - 1)] == '\t' ? 8 - (display - 1) % 8 : 1;
  return display;
}

void EditorView::DrawRow(LineView text, bool isLine, int lineNumber, int windowRow, const TextModel& model) {
  const platform::Rect& window = screen_.Window();
  if (windowRow < 1 || windowRow > window.Height()) return;
  // The text columns [blockFrom, blockTo) of this row are drawn in the block attribute, and the
  // blanks after the end of the text take the attribute of their part, so that highlighted rows
  // run to the window's edge.
  int blockFrom = 0;
  int blockTo = 0;
  const BlockMark& begin = model.blockBegin();
  const BlockMark& end = model.blockEnd();
  if (isLine && begin.set && end.set && lineNumber >= begin.line && lineNumber <= end.line) {
    if (begin.line == end.line || model.modes().columnBlocks) {
      blockFrom = begin.column;
      blockTo = end.column;
    } else if (lineNumber == begin.line) {
      blockFrom = begin.column;
      blockTo = INT_MAX;
    } else if (lineNumber < end.line) {
      blockFrom = INT_MIN;
      blockTo = INT_MAX;
    } else {
      blockFrom = INT_MIN;
      blockTo = end.column;
    }
  }
  const int columns = std::min(width_, window.Width());
  // The window's cells of this row, straight in the buffer (DrawText touches the screen once).
  platform::Cell* cells = &screen_.Cells()[static_cast<std::size_t>(
      (window.top + windowRow - 2) * platform::kScreenColumns + window.left - 1)];
  const int length = static_cast<int>(text.size());
  // Text column `column` takes `width` display columns from `display` on: its cells, as far as the
  // window shows them, and then the blanks behind the text's end.
  int display = 1;
  for (int column = 1; display <= horizontalOffset_ + columns; ++column) {
    const platform::TextChar character = column <= length ? text[static_cast<std::size_t>(column - 1)] : U' ';
    const bool tab = tabsExpanded_ && character == '\t';
    const int width = tab ? 8 - (display - 1) % 8 : 1;
    const bool block = column >= blockFrom && column < blockTo;
    platform::Cell cell{static_cast<std::uint8_t>(character), block ? attributes_.block : attributes_.text};
    if (tab) {
      cell.character = ' ';
    } else if (character < 32) {
      // A control character shows as the letter 64 above it, blue on black (a tab as I).
      cell = platform::Cell{static_cast<std::uint8_t>(character + 64), kControlAttribute};
    } else if (platform::IsRawByte(character) || platform::LacksGlyph(character)) {
      // What code page 437 cannot show as it is: a byte that is no UTF-8, a character it lacks.
      cell = platform::Cell{platform::GlyphOf(character), kControlAttribute};
    } else if (character > 0xFF) {
      cell.character = platform::GlyphOf(character);
    }
    for (int k = 0; k < width; ++k, ++display) {
      const int x = display - horizontalOffset_;
      if (x >= 1 && x <= columns) cells[x - 1] = cell;
    }
  }
}

void EditorView::DrawText(const TextModel& model, bool keepRowOne) {
  const EditCursor& cursor = model.cursor();
  const LineNode* node = model.TopLine();
  int lineNumber = cursor.line + 1 - cursor.row;
  for (int row = 1; row <= textRows_ + 1; ++row) {
    const int windowRow = row + firstRowOffset_;
    const bool skip = keepRowOne && windowRow == 1;
    if (node == nullptr) {
      if (!skip) DrawRow({}, false, 0, windowRow, model);
    } else {
      // The cursor's line as the line buffer holds it: that is what the user edits.
      if (!skip)
        DrawRow(node == model.current() ? LineView(model.lineBuffer()) : LineView(node->text), true, lineNumber,
                windowRow, model);
      ++lineNumber;
      node = node->next;
    }
  }
  screen_.Touch();
}

void EditorView::PutCells(int x, int y, std::string_view text, std::uint8_t attribute) {
  const platform::Rect& window = screen_.Window();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = x + static_cast<int>(i);
    if (column < 1 || column > window.Width() || y < 1 || y > window.Height()) continue;
    screen_.SetCell(window.left + column - 1, window.top + y - 1,
                    platform::Cell{static_cast<std::uint8_t>(text[i]), attribute});
  }
}

void EditorView::DrawStatusLine(const TextModel& model, std::string_view fileName) {
  const std::uint8_t status = attributes_.status;
  const EditModes& modes = model.modes();
  screen_.SetTextAttribute(status);
  screen_.GotoXY(1, 1);
  screen_.ClearToEndOfLine();
  PutCells(1, 1, "   Zeile      Spalte", status);
  PutCells(29, 1, modes.insertMode ? kInsertWord : kOverwriteWord, status);
  PutCells(44, 1, modes.autoIndent ? kIndentWord : kNoIndentWord, status);
  PutCells(55, 1, modes.columnBlocks ? "Block" : "     ", status);
  if (!fileName.empty()) {
    // The name ends in the row's last but one column. A name too long for the room right of the
    // mode words (a host path, as /H shows the manual) keeps its end behind "...", so that it
    // never covers them. A host path shows in its characters (platform::ShownFileName).
    const int last = width_ - 2;
    const int room = last - kFileNameColumn + 1;
    std::string shown = platform::ShownFileName(fileName);
    if (static_cast<int>(shown.size()) > room)
      shown = room > 3 ? "..." + shown.substr(shown.size() - static_cast<std::size_t>(room - 3)) : std::string();
    if (!shown.empty()) PutCells(last - static_cast<int>(shown.size()) + 1, 1, shown, status);
  }
  // The position in high intensity, through the console. A line number of five digits or more
  // would run into "Spalte": it ends in column 13 instead, and "Zeile" moves left before it, so
  // that every other field keeps its place.
  const EditCursor& cursor = model.cursor();
  const std::string line = std::to_string(cursor.line);
  const int digits = static_cast<int>(line.size());
  int lineColumn = 10;
  if (digits >= 5) {
    lineColumn = 14 - digits;
    PutCells(1, 1, "             ", status);
    constexpr std::string_view kLabel = "Zeile";
    const int labelColumn = lineColumn - 6;
    for (int i = 0; i < static_cast<int>(kLabel.size()); ++i)
      if (labelColumn + i >= 1) PutCells(labelColumn + i, 1, kLabel.substr(static_cast<std::size_t>(i), 1), status);
  }
  screen_.SetTextAttribute(static_cast<std::uint8_t>(status | kIntensity));
  screen_.GotoXY(std::max(1, lineColumn), 1);
  screen_.Write(digits >= 5 ? line.substr(static_cast<std::size_t>(std::max(0, 1 - lineColumn))) : PadRight(line, 5));
  screen_.GotoXY(22, 1);
  screen_.Write(PadRight(std::to_string(cursor.column), 3));
  screen_.SetTextAttribute(static_cast<std::uint8_t>(status & ~kIntensity));
}

void EditorView::ShowPrefix(std::string_view text) {
  if (statusLine_) PutCells(1, 1, text, attributes_.status);
}

void EditorView::PlaceCursor(const TextModel& model) {
  screen_.GotoXY(CursorColumn(model) - horizontalOffset_, model.cursor().row + firstRowOffset_);
}

void EditorView::RowOneText(std::string_view text) {
  screen_.GotoXY(1, 1);
  screen_.Write(text);
  screen_.ClearToEndOfLine();
}

}  // namespace zam::editor
