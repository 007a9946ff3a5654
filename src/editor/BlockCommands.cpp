// Blocks: the stretch of text between the two marks, either a stream (from the begin mark through
// the line ends to just before the end mark) or, with column blocks on, the rectangle of columns
// begin.column to end.column - 1 on the marks' lines. Marking, copying, moving and deleting, and
// the list operations they rest on. When a command needs a block whose marks are not both set, it
// lets the user point at the positions with the cursor.
#include <algorithm>

#include "editor/Editor.h"

namespace zam::editor {

namespace {

constexpr int kMaxLength = static_cast<int>(kMaxLineLength);

void PadTo(std::string& text, int length) {
  if (static_cast<int>(text.size()) < length) text.append(static_cast<std::size_t>(length) - text.size(), ' ');
}

// Characters [from, from + count) of a text, 1-based, as far as the text has them.
std::string Piece(const std::string& text, int from, int count) {
  if (count <= 0 || from < 1 || from > static_cast<int>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

// The text without the characters [from, from + count).
std::string Without(const std::string& text, int from, int count) {
  if (count <= 0 || from < 1 || from > static_cast<int>(text.size())) return text;
  std::string result = text;
  result.erase(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
  return result;
}

}  // namespace

void Editor::SetMark(BlockMark& mark, bool redraw) {
  mark.column = cursor_.column;
  mark.line = cursor_.line;
  mark.set = true;
  if (redraw && state_.blockBegin.set && state_.blockEnd.set) {
    CommitLine();
    RedrawWindow(TopLine(), 1);
  }
}

void Editor::HideBlock() {
  state_.blockBegin.set = false;
  state_.blockEnd.set = false;
  CommitLine();
  RedrawWindow(TopLine(), 1);
}

void Editor::ToggleColumnBlocks() {
  columnBlocks = !columnBlocks;
  CommitLine();
  RedrawWindow(TopLine(), 1);
  if (state_.statusLine) DrawStatusLine();
}

void Editor::MarkWord() {
  const int remembered = cursor_.column;
  if (Length() < cursor_.column) cursor_.column = Length() + 1;
  auto wordAt = [this](int column) { return column >= 1 && column <= Length() && IsWordChar(CharAt(column)); };
  while (cursor_.column > 0 && wordAt(cursor_.column)) --cursor_.column;
  ++cursor_.column;
  SetMark(state_.blockBegin, false);
  while (cursor_.column <= Length() && wordAt(cursor_.column)) ++cursor_.column;
  SetMark(state_.blockEnd, false);
  cursor_.column = remembered;
  CommitLine();
  RedrawWindow(TopLine(), 1);
}

void Editor::MarkLine() {
  columnBlocks = false;
  cursor_.column = 1;
  SetMark(state_.blockBegin, false);
  OneStep();
  LineDown();
  SetMark(state_.blockEnd, true);
}

bool Editor::BlockValid() const {
  const BlockMark& begin = state_.blockBegin;
  const BlockMark& end = state_.blockEnd;
  if (!begin.set || !end.set || begin.line < 1 || text_.LineCount() < end.line) return false;
  return begin.line < end.line || (begin.line == end.line && begin.column < end.column);
}

bool Editor::CursorInBlock() const {
  const BlockMark& begin = state_.blockBegin;
  const BlockMark& end = state_.blockEnd;
  if (cursor_.line < begin.line || cursor_.line > end.line) return false;
  if (columnBlocks) return begin.column <= cursor_.column && cursor_.column <= end.column;
  return !(cursor_.line == begin.line && cursor_.column < begin.column) &&
         !(cursor_.line == end.line && cursor_.column >= end.column);
}

bool Editor::CursorAtMark(const BlockMark& mark) const {
  return cursor_.line == mark.line && cursor_.column == mark.column;
}

void Editor::LocateBlock() {
  state_.blockBegin.node = text_.NodeAt(state_.blockBegin.line);
  state_.blockEnd.node = text_.NodeAt(state_.blockEnd.line);
}

bool Editor::AskPosition(std::string_view prompt, BlockMark& mark) {
  auto showPrompt = [this, prompt] {
    screen_.GotoXY(1, 1);
    screen_.LowVideo();
    screen_.Write("  ");
    screen_.Write(prompt);
    screen_.Write(" <Return>");
    screen_.ClearToEndOfLine();
    screen_.HighVideo();
  };
  showPrompt();
  std::uint8_t key = 0;
  do {
    ShowCursor();
    key = ReadKey();
    switch (key) {
      case 1: WordLeft(); break;
      case 3: PageDown(); break;
      case 4: CursorRight(); break;
      case 5: LineUp(); break;
      case 6: WordRight(); break;
      case 17:
        // The prefix shows over row 1 and its find or replace restores the status line there:
        // the question stands again afterwards.
        QPrefix();
        showPrompt();
        break;
      case 18: PageUp(); break;
      case 19: CursorLeft(); break;
      case 23: ScrollDown(); break;
      case 24: LineDown(); break;
      case 26: ScrollUp(); break;
      default: break;
    }
  } while (key != 13 && key != 21);
  if (key == 21) return false;
  SetMark(mark, true);
  return true;
}

bool Editor::AskBlock(BlockKind kind) {
  if (state_.blockBegin.set && state_.blockEnd.set) return true;
  if (!AskPosition("Blockanfang", state_.blockBegin)) return false;
  if (!AskPosition("Blockende", state_.blockEnd)) return false;
  BlockMark target;
  if (kind != BlockKind::Delete && !AskPosition("Neue Position", target)) return false;
  return true;
}

void Editor::RestoreRowOne() {
  if (state_.statusLine) {
    DrawStatusLine();
  } else if (const LineNode* top = TopLine()) {
    DrawLine(top->text, state_.horizontalOffset + 1, 1, cursor_.line + 1 - cursor_.row);
  }
}

void Editor::DeleteBlockText() {
  // Every caller has committed the line buffer: all lines are their stored texts here.
  BlockMark& begin = state_.blockBegin;
  BlockMark& end = state_.blockEnd;
  const int width = end.column - begin.column;
  if (begin.line == end.line || columnBlocks) {
    LineNode* node = begin.node;
    for (int line = begin.line; line <= end.line && node != nullptr; ++line, node = node->next)
      text_.ReplaceText(node, Without(node->text, begin.column, width));
  } else {
    const std::string& first = begin.node->text;
    const std::string& last = end.node->text;
    std::string joined =
        first.substr(0, std::min<std::size_t>(first.size(), static_cast<std::size_t>(begin.column - 1)));
    if (end.column - 1 < static_cast<int>(last.size())) joined += last.substr(static_cast<std::size_t>(end.column - 1));
    const bool cursorRemoved = cursor_.line > begin.line && cursor_.line <= end.line;
    text_.ReplaceText(begin.node, joined);
    for (int line = begin.line + 1; line <= end.line; ++line) text_.RemoveLine(begin.node->next);
    end.node = begin.node;
    if (cursorRemoved) state_.current = begin.node;
  }
  state_.lineBuffer = state_.current->text;
  textModified = true;
}

std::vector<std::string> Editor::CopyBlockToList() const {
  const BlockMark& begin = state_.blockBegin;
  const BlockMark& end = state_.blockEnd;
  std::vector<std::string> list;
  if (begin.line == end.line) {
    list.push_back(Piece(begin.node->text, begin.column, end.column - begin.column));
    return list;
  }
  const std::string& first = begin.node->text;
  list.push_back(columnBlocks ? first : Piece(first, begin.column, kMaxLength));
  for (const LineNode* node = begin.node->next; node != nullptr && node != end.node; node = node->next)
    list.push_back(node->text);
  list.push_back(Piece(end.node->text, 1, end.column - 1));
  return list;
}

bool Editor::ListFits(const std::vector<std::string>& list) {
  std::size_t bytes = 0;
  for (const std::string& line : list) bytes += kNodeCost + line.size() + 1;
  if (text_.CanTake(bytes)) return true;
  // A block is copied whole or not at all: half a copy would silently drop its middle lines.
  Beep();
  pendingMessage = "Speicher Voll!";
  messagePending = true;
  return false;
}

bool Editor::ColumnInsertFits(bool afterDeletion) {
  const BlockMark& begin = state_.blockBegin;
  const BlockMark& end = state_.blockEnd;
  const int width = end.column - begin.column;
  if (!columnBlocks || begin.line == end.line || width <= 0) return true;
  int column = cursor_.column;
  if (afterDeletion && cursor_.line >= begin.line && cursor_.line <= end.line && column > begin.column) column -= width;
  const LineNode* node = state_.current;
  for (int line = cursor_.line; line <= cursor_.line + end.line - begin.line; ++line) {
    int length = node != nullptr ? static_cast<int>(node->text.size()) : 0;
    if (afterDeletion && line >= begin.line && line <= end.line)
      length -= std::clamp(length - (begin.column - 1), 0, width);
    if (std::max(length, column - 1) + width > kMaxLength) {
      // The rectangle would push characters of this line beyond the 255th column.
      Beep();
      return false;
    }
    if (node != nullptr) node = node->next;
  }
  return true;
}

void Editor::InsertLines(const std::vector<std::string>& list) {
  if (list.empty()) return;
  const BlockMark& begin = state_.blockBegin;
  const BlockMark& end = state_.blockEnd;
  if (columnBlocks && begin.line != end.line) {
    const int width = end.column - begin.column;
    int moved = 0;
    for (std::size_t i = 0; i < list.size() && static_cast<int>(i) <= end.line - begin.line; ++i) {
      PadTo(state_.lineBuffer, cursor_.column - 1);
      std::string piece = Piece(list[i], begin.column, width);
      PadTo(piece, width);
      state_.lineBuffer.insert(static_cast<std::size_t>(cursor_.column - 1), piece);
      CommitLine();
      if (i + 1 < list.size() && static_cast<int>(i + 1) <= end.line - begin.line) {
        if (state_.current->next == nullptr) {
          LineNode* node = state_.current;
          text_.InsertLineAfter(node, "");
        }
        state_.current = state_.current->next;
        state_.lineBuffer = state_.current->text;
        ++moved;
      }
    }
    for (; moved > 0; --moved) state_.current = state_.current->prev;
    state_.lineBuffer = state_.current->text;
  } else {
    PadTo(state_.lineBuffer, cursor_.column - 1);
    const std::string tail = state_.lineBuffer.substr(static_cast<std::size_t>(cursor_.column - 1));
    state_.lineBuffer.resize(static_cast<std::size_t>(cursor_.column - 1));
    LineNode* node = state_.current;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) text_.InsertLineAfter(node, list[i]);
    if (list.back().size() + tail.size() <= kMaxLineLength) {
      text_.InsertLineAfter(node, list.back() + tail);
    } else {
      // The rest of the cursor's line would not fit behind the block's last line: it stays a
      // line of its own rather than lose characters.
      text_.InsertLineAfter(node, list.back());
      text_.InsertLineAfter(node, tail);
    }
    JoinNextLine();
  }
  CommitLine();
  textModified = true;
}

void Editor::DeleteBlock() {
  if (AskBlock(BlockKind::Delete) && BlockValid()) {
    BlockMark& begin = state_.blockBegin;
    BlockMark& end = state_.blockEnd;
    const int height = end.line - begin.line;
    const bool onEndLine = !columnBlocks && height > 0 && cursor_.line == end.line && cursor_.column > end.column;
    const bool inBlock = CursorInBlock() || (!columnBlocks && CursorAtMark(end));
    CommitLine();
    LocateBlock();
    DeleteBlockText();
    if (inBlock) {
      cursor_.row = std::max(1, cursor_.row - (cursor_.line - begin.line));
      cursor_.line = begin.line;
      cursor_.column = begin.column;
    } else if (onEndLine) {
      // The rest of the block's last line now continues its first line.
      cursor_.row = std::max(1, cursor_.row - height);
      cursor_.line = begin.line;
      cursor_.column -= end.column - begin.column;
    } else if (!columnBlocks && cursor_.line > end.line) {
      if (cursor_.line - end.line < cursor_.row) cursor_.row = std::max(1, cursor_.row - height);
      cursor_.line -= height;
    }
    begin.set = false;
    end.set = false;
    SetUpView();
  }
  RestoreRowOne();
  textModified = true;
}

void Editor::CopyBlock() {
  if (AskBlock(BlockKind::Copy) && BlockValid() && (!CursorInBlock() || CursorAtMark(state_.blockBegin))) {
    BlockMark& begin = state_.blockBegin;
    BlockMark& end = state_.blockEnd;
    CommitLine();
    LocateBlock();
    const std::vector<std::string> list = CopyBlockToList();
    if (ListFits(list) && ColumnInsertFits(false)) {
      InsertLines(list);
      if (begin.line == end.line) {
        end.line = cursor_.line;
        end.column += cursor_.column - begin.column;
      } else {
        end.line += cursor_.line - begin.line;
        if (columnBlocks) end.column += cursor_.column - begin.column;
      }
      begin.column = cursor_.column;
      begin.line = cursor_.line;
      RedrawWindow(TopLine(), 1);
    }
  }
  RestoreRowOne();
  textModified = true;
}

void Editor::MoveBlock() {
  BlockMark& begin = state_.blockBegin;
  BlockMark& end = state_.blockEnd;
  if (!AskBlock(BlockKind::Move) || !BlockValid() ||
      (CursorInBlock() && !(columnBlocks && cursor_.column == begin.column)) || CursorAtMark(end)) {
    RestoreRowOne();
    return;
  }
  CommitLine();
  LocateBlock();
  const int width = end.column - begin.column;
  const int height = end.line - begin.line;
  const bool sameLine = columnBlocks || height == 0;
  const bool onEndLine = !sameLine && cursor_.line == end.line;
  const std::vector<std::string> list = CopyBlockToList();
  if (!ColumnInsertFits(true)) {
    RestoreRowOne();
    return;
  }
  DeleteBlockText();
  if (sameLine && cursor_.line >= begin.line && cursor_.line <= end.line && cursor_.column > begin.column)
    cursor_.column -= width;
  if (onEndLine) cursor_.column -= end.column - begin.column;  // that line now continues the first
  InsertLines(list);
  if (sameLine) {
    end.column = cursor_.column + width;
  } else if (cursor_.line >= end.line) {
    const int row = cursor_.row;
    if (cursor_.line - end.line < row &&
        ((cursor_.line - begin.line < row && row > height) || cursor_.line - height < row))
      cursor_.row = std::max(1, row - height);
    cursor_.line -= height;
  }
  begin.column = cursor_.column;
  begin.line = cursor_.line;
  end.line = cursor_.line + height;
  SetUpView();
  textModified = true;
}

}  // namespace zam::editor
