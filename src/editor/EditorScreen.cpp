// The editor's screen: the text rows written straight into the screen's cells, with control
// characters shown as blue letters and the marked block in the block attribute, the status line,
// and setting up the view of the text around the cursor.
#include <algorithm>
#include <string>

#include "editor/Editor.h"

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

bool IsWordChar(std::uint8_t character) {
  return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
         (character >= 'a' && character <= 'z');
}

void Editor::CommitLine() {
  std::string& buffer = state_.lineBuffer;
  while (!buffer.empty() && buffer.back() == ' ') buffer.pop_back();
  if (state_.current == nullptr || buffer == state_.current->text) return;
  text_.ReplaceText(state_.current, buffer);
}

void Editor::PutCells(int x, int y, std::string_view text, std::uint8_t attribute) {
  const platform::Rect& window = screen_.Window();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = x + static_cast<int>(i);
    if (column < 1 || column > window.Width() || y < 1 || y > window.Height()) continue;
    screen_.SetCell(window.left + column - 1, window.top + y - 1,
                    platform::Cell{static_cast<std::uint8_t>(text[i]), attribute});
  }
  screen_.Touch();
}

void Editor::PutEditorText(std::string_view text, int x, int y) {
  text = text.substr(0, platform::kScreenColumns);
  const platform::Rect& window = screen_.Window();
  if (y < 1 || y > window.Height()) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = x + static_cast<int>(i);
    if (column < 1 || column > window.Width()) continue;
    const auto character = static_cast<std::uint8_t>(text[i]);
    screen_.SetCell(window.left + column - 1, window.top + y - 1,
                    character >= 32 ? platform::Cell{character, editAttr_}
                                    : platform::Cell{static_cast<std::uint8_t>(character + 64), kControlAttribute});
  }
  screen_.Touch();
}

void Editor::DrawSegment(std::string_view text, int from, int textRow, int toColumn) {
  if (toColumn < 1) return;
  toColumn = std::min(toColumn, state_.width);
  from = std::max(from, state_.horizontalOffset + 1);
  const int x = from - state_.horizontalOffset;
  if (x > toColumn) return;
  const auto width = static_cast<std::size_t>(toColumn - x + 1);
  const auto start = static_cast<std::size_t>(from - 1);
  std::string stretch = start < text.size() ? std::string(text.substr(start, width)) : std::string();
  PutEditorText(PadRight(std::move(stretch), width), x, textRow + state_.firstRowOffset);
}

void Editor::DrawLine(std::string_view text, int from, int textRow, int lineNumber) {
  const BlockMark& begin = state_.blockBegin;
  const BlockMark& end = state_.blockEnd;
  const int offset = state_.horizontalOffset;
  const int width = state_.width;
  if (!begin.set || !end.set || lineNumber < begin.line || lineNumber > end.line) {
    DrawSegment(text, from, textRow, width);
  } else if (begin.line == end.line || columnBlocks) {
    DrawSegment(text, from, textRow, begin.column - offset - 1);
    editAttr_ = attributes.block;
    DrawSegment(text, std::max(from, begin.column), textRow, end.column - offset - 1);
    editAttr_ = attributes.text;
    DrawSegment(text, std::max(from, end.column), textRow, width);
  } else if (lineNumber == begin.line) {
    DrawSegment(text, from, textRow, begin.column - offset - 1);
    editAttr_ = attributes.block;
    DrawSegment(text, std::max(from, begin.column), textRow, width);
  } else if (lineNumber < end.line) {
    editAttr_ = attributes.block;
    DrawSegment(text, from, textRow, width);
  } else {
    editAttr_ = attributes.block;
    DrawSegment(text, from, textRow, end.column - offset - 1);
    editAttr_ = attributes.text;
    DrawSegment(text, std::max(from, end.column), textRow, width);
  }
  editAttr_ = attributes.text;
}

bool Editor::RedrawWindow(const LineNode* node, int fromRow) {
  int lineNumber = cursor_.line + fromRow - cursor_.row;
  for (int row = fromRow; row <= state_.textRows + 1; ++row) {
    // While a movement repeats, a press of the same key abandons the redraw so that the movement
    // goes on at once. Another key is kept for the loop (heldKey_), and nothing more is read
    // before it has been handled, so that no typed key is lost or overtaken.
    if (repeatKey != 0 && heldKey_ == 0 && keys_.KeyWaiting()) {
      const std::uint8_t key = keys_.GetKey();
      if (key == repeatKey) {
        state_.key = key;
        return true;
      }
      heldKey_ = key;
    }
    if (node == nullptr) {
      PutEditorText(std::string(static_cast<std::size_t>(std::min(state_.width, 80)), ' '), 1,
                    row + state_.firstRowOffset);
    } else {
      DrawLine(node->text, state_.horizontalOffset + 1, row, lineNumber);
      ++lineNumber;
      node = node->next;
    }
  }
  state_.key = 0;
  return false;
}

LineNode* Editor::TopLine() const {
  LineNode* node = state_.current;
  for (int i = 1; i < cursor_.row && node != nullptr && node->prev != nullptr; ++i) node = node->prev;
  return node;
}

void Editor::DrawStatusLine() {
  const std::uint8_t status = attributes.status;
  screen_.SetTextAttribute(status);
  editAttr_ = status;
  screen_.GotoXY(1, 1);
  screen_.ClearToEndOfLine();
  PutCells(1, 1, "   Zeile      Spalte", status);
  PutCells(29, 1, insertMode ? kInsertWord : kOverwriteWord, status);
  PutCells(44, 1, autoIndent ? kIndentWord : kNoIndentWord, status);
  PutCells(55, 1, columnBlocks ? "Block" : "     ", status);
  if (!fileName_.empty()) {
    // The name ends in the row's last but one column. A name too long for the room right of the
    // mode words (a host path, as /H shows the manual) keeps its end behind "...", so that it
    // never covers them.
    const int last = state_.width - 2;
    const int room = last - kFileNameColumn + 1;
    std::string shown = fileName_;
    if (static_cast<int>(shown.size()) > room)
      shown = room > 3 ? "..." + shown.substr(shown.size() - static_cast<std::size_t>(room - 3)) : std::string();
    if (!shown.empty()) PutCells(last - static_cast<int>(shown.size()) + 1, 1, shown, status);
  }
}

void Editor::ToggleInsert() {
  insertMode = !insertMode;
  if (state_.statusLine) PutCells(29, 1, insertMode ? kInsertWord : kOverwriteWord, attributes.status);
}

void Editor::ToggleIndent() {
  autoIndent = !autoIndent;
  if (state_.statusLine) PutCells(44, 1, autoIndent ? kIndentWord : kNoIndentWord, attributes.status);
}

void Editor::DrawPosition() {
  screen_.SetTextAttribute(static_cast<std::uint8_t>(attributes.status | kIntensity));
  screen_.GotoXY(10, 1);
  screen_.Write(PadRight(std::to_string(cursor_.line), 5));
  screen_.GotoXY(22, 1);
  screen_.Write(PadRight(std::to_string(cursor_.column), 3));
  screen_.SetTextAttribute(static_cast<std::uint8_t>(attributes.status & ~kIntensity));
  editAttr_ = attributes.text;
}

void Editor::SetUpView() {
  state_.horizontalOffset = 0;
  state_.textRows = state_.statusLine ? state_.height - 2 : state_.height - 1;
  state_.firstRowOffset = state_.statusLine ? 1 : 0;
  cursor_.column = std::clamp(cursor_.column, 1, 256);
  cursor_.row = std::clamp(cursor_.row, 1, std::max(1, state_.textRows));
  cursor_.line = std::max(cursor_.line, 1);
  if (text_.empty()) {
    LineNode* node = nullptr;
    text_.InsertLineAfter(node, "");
    state_.current = node;
    cursor_ = EditCursor{};
  } else {
    if (cursor_.column >= state_.width) state_.horizontalOffset = cursor_.column - state_.width + 1;
    LineNode* node = text_.first();
    int count = 1;
    while (node->next != nullptr && count < cursor_.line) {
      node = node->next;
      ++count;
    }
    state_.current = node;
    if (count < cursor_.line) cursor_.line = count;
    if (cursor_.row > cursor_.line) cursor_.row = cursor_.line;
    RedrawWindow(TopLine(), 1);
  }
  state_.lineBuffer = state_.current->text;
  if (state_.statusLine) DrawStatusLine();
}

}  // namespace zam::editor
