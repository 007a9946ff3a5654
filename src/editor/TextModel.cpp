// The text model: the commit step, setting the cursor up on the lines, the movements and the
// character and line commands. Blocks and search are in TextBlocks.cpp and TextSearch.cpp.
#include "editor/TextModel.h"

#include <algorithm>

#include "common/Text.h"

namespace zam::editor {

namespace {

constexpr int kMaxLength = static_cast<int>(common::kMaxLineLength);
constexpr int kLastTabColumn = 246;

void PadTo(LineText& text, int length) {
  if (static_cast<int>(text.size()) < length) text.append(static_cast<std::size_t>(length) - text.size(), ' ');
}

}  // namespace

TextModel::TextModel(platform::Heap heap) : text_(heap) {}

int TextModel::TakeRefusals() {
  const int refusals = refusals_;
  refusals_ = 0;
  return refusals;
}

// --- runs of the editor ---------------------------------------------------------------------------

void TextModel::StartRun(int textRows) {
  blockBegin_ = BlockMark{};
  blockEnd_ = BlockMark{};
  current_ = nullptr;
  lineBuffer_.clear();
  textRows_ = std::max(1, textRows);
}

bool TextModel::SetUpCursor() {
  cursor_.column = std::clamp(cursor_.column, 1, 256);
  cursor_.row = std::clamp(cursor_.row, 1, textRows_);
  cursor_.line = std::max(cursor_.line, 1);
  const bool empty = text_.empty();
  if (empty) {
    LineNode* node = nullptr;
    text_.InsertLineAfter(node, "");
    current_ = node;
    cursor_ = EditCursor{};
  } else {
    LineNode* node = text_.first();
    int count = 1;
    while (node->next != nullptr && count < cursor_.line) {
      node = node->next;
      ++count;
    }
    current_ = node;
    if (count < cursor_.line) cursor_.line = count;
    if (cursor_.row > cursor_.line) cursor_.row = cursor_.line;
  }
  lineBuffer_ = current_->text;
  return empty;
}

bool TextModel::MoveCursorTo(const EditCursor& target) {
  // A change still pending on the cursor's line (^Q Y, a replacement) goes into the text before
  // the cursor is set up anew on the stored lines.
  CommitLine();
  cursor_ = target;
  return SetUpCursor();
}

LoadOutcome TextModel::Load(std::string_view name, platform::TextEncoding encoding) {
  current_ = nullptr;
  lineBuffer_.clear();
  modified_ = unsaved_ = false;
  return text_.LoadText(name, encoding);
}

void TextModel::CommitLine() {
  while (!lineBuffer_.empty() && lineBuffer_.back() == ' ') lineBuffer_.pop_back();
  if (current_ == nullptr || lineBuffer_ == current_->text) return;
  if (text_.encoding() == platform::TextEncoding::Utf8) {
    const std::size_t kept = current_->text.find_last_not_of(U' ');
    if (lineBuffer_.size() == (kept == LineText::npos ? 0 : kept + 1) &&
        LineView(current_->text).starts_with(lineBuffer_)) {
      lineBuffer_ = current_->text;
      return;
    }
  }
  text_.ReplaceText(current_, lineBuffer_);
}

const LineNode* TextModel::TopLine() const {
  const LineNode* node = current_;
  for (int i = 1; i < cursor_.row && node != nullptr && node->prev != nullptr; ++i) node = node->prev;
  return node;
}

void TextModel::ReloadLine() { lineBuffer_ = current_->text; }

// --- movements ------------------------------------------------------------------------------------

void TextModel::CursorLeft() {
  CommitLine();
  if (cursor_.column > 1) --cursor_.column;
}

void TextModel::CursorRight() {
  CommitLine();
  // The cursor goes as far right as the longest line reaches.
  if (cursor_.column < kMaxLength) ++cursor_.column;
}

void TextModel::TabRight() {
  CommitLine();
  if (cursor_.column < kLastTabColumn) cursor_.column = (cursor_.column / 8 + 1) * 8;
}

void TextModel::LineStart() {
  CommitLine();
  cursor_.column = 1;
}

void TextModel::LineEnd() {
  CommitLine();
  cursor_.column = Length() + 1;
}

void TextModel::WindowTop() {
  CommitLine();
  current_ = const_cast<LineNode*>(TopLine());
  lineBuffer_ = current_->text;
  cursor_.line = cursor_.line + 1 - cursor_.row;
  cursor_.row = 1;
}

void TextModel::WindowBottom() {
  CommitLine();
  while (current_->next != nullptr && cursor_.row < textRows_) {
    current_ = current_->next;
    ++cursor_.row;
    ++cursor_.line;
  }
  lineBuffer_ = current_->text;
}

void TextModel::TextTop() {
  CommitLine();
  current_ = text_.first();
  lineBuffer_ = current_->text;
  cursor_ = EditCursor{};
}

void TextModel::TextEnd() {
  CommitLine();
  while (current_->next != nullptr) {
    current_ = current_->next;
    ++cursor_.line;
    if (cursor_.row < textRows_) ++cursor_.row;
  }
  lineBuffer_ = current_->text;
  cursor_.column = Length() + 1;
}

bool TextModel::CanMove(Movement movement) const {
  switch (movement) {
    case Movement::LineDown:
    case Movement::PageDown:
    case Movement::ScrollUp: return current_->next != nullptr;
    case Movement::LineUp: return current_->prev != nullptr;
    case Movement::PageUp: return cursor_.line > 1;
    case Movement::ScrollDown: return TopLine()->prev != nullptr;
  }
  return false;
}

void TextModel::Step(Movement movement) {
  switch (movement) {
    case Movement::LineDown:
      // At the bottom row the window scrolls: the cursor keeps its row and the top line moves on.
      if (cursor_.row < textRows_) ++cursor_.row;
      current_ = current_->next;
      ++cursor_.line;
      break;
    case Movement::LineUp:
      if (cursor_.row > 1) --cursor_.row;
      current_ = current_->prev;
      --cursor_.line;
      break;
    case Movement::PageDown:
      for (int moved = 0; moved < textRows_ - 1 && current_->next != nullptr; ++moved) {
        current_ = current_->next;
        ++cursor_.line;
      }
      if (current_->next == nullptr) cursor_.row = 1;
      break;
    case Movement::PageUp: {
      const int k = std::min(cursor_.line, textRows_);
      cursor_.line -= k - 1;
      for (int i = 0; i < k - 1 && current_->prev != nullptr; ++i) current_ = current_->prev;
      if (cursor_.line < cursor_.row) cursor_.row = cursor_.line;
      break;
    }
    case Movement::ScrollUp:
      if (cursor_.row > 1) {
        --cursor_.row;
      } else {
        ++cursor_.line;
        current_ = current_->next;
      }
      break;
    case Movement::ScrollDown:
      if (cursor_.row < textRows_) {
        ++cursor_.row;
      } else {
        --cursor_.line;
        current_ = current_->prev;
      }
      break;
  }
}

void TextModel::Move(Movement movement) {
  if (!CanMove(movement)) return;
  CommitLine();
  Step(movement);
  ReloadLine();
}

void TextModel::WordRight() {
  CommitLine();
  if (Length() < cursor_.column) {
    if (current_->next == nullptr) return;
    Move(Movement::LineDown);
    cursor_.column = 1;
    if (Length() >= 1 && IsWordCharacter(CharAt(1))) return;
  }
  while (cursor_.column <= Length() && IsWordCharacter(CharAt(cursor_.column))) ++cursor_.column;
  while (cursor_.column <= Length() && !IsWordCharacter(CharAt(cursor_.column))) ++cursor_.column;
}

void TextModel::WordLeft() {
  CommitLine();
  if (Length() < cursor_.column) cursor_.column = Length() + 1;
  --cursor_.column;
  while (cursor_.column > 0 && !IsWordCharacter(CharAt(cursor_.column))) --cursor_.column;
  if (cursor_.column == 0) {
    if (current_->prev != nullptr) {
      Move(Movement::LineUp);
      cursor_.column = Length();
    }
  } else {
    while (cursor_.column > 0 && IsWordCharacter(CharAt(cursor_.column))) --cursor_.column;
  }
  ++cursor_.column;
}

// --- editing --------------------------------------------------------------------------------------

void TextModel::AdjustMarks(int columnChange, int lineChange) {
  for (BlockMark* mark : {&blockBegin_, &blockEnd_}) {
    if (!mark->set) continue;
    if (cursor_.line < mark->line) {
      mark->line += lineChange;
    } else if (cursor_.line == mark->line && cursor_.column < mark->column) {
      // An insertion pushes the mark right; a deletion of the columns from the cursor on pulls a
      // mark inside the deleted stretch to the deletion point and a mark behind it left.
      mark->column =
          columnChange >= 0 ? mark->column + columnChange : std::max(cursor_.column, mark->column + columnChange);
    }
  }
}

void TextModel::MarksAfterJoin(int joinColumn) {
  for (BlockMark* mark : {&blockBegin_, &blockEnd_}) {
    if (!mark->set) continue;
    if (mark->line == cursor_.line + 1) {
      mark->line = cursor_.line;
      mark->column += joinColumn;
    } else if (mark->line > cursor_.line + 1) {
      --mark->line;
    }
  }
}

void TextModel::InsertChar(platform::TextChar character) {
  if (Length() >= kMaxLength || cursor_.column >= kMaxLength) {
    Refuse();
    return;
  }
  PadTo(lineBuffer_, cursor_.column - 1);
  const auto at = static_cast<std::size_t>(cursor_.column - 1);
  if (modes_.insertMode) {
    lineBuffer_.insert(at, 1, character);
  } else {
    PadTo(lineBuffer_, cursor_.column);
    lineBuffer_[at] = character;
  }
  ++cursor_.column;
  CommitLine();
  if (modes_.insertMode) {
    // The mark test compares with the column the character went to.
    --cursor_.column;
    AdjustMarks(1, 0);
    ++cursor_.column;
  }
  MarkChanged();
}

void TextModel::DeleteCharAt() {
  if (cursor_.column <= Length()) lineBuffer_.erase(static_cast<std::size_t>(cursor_.column - 1), 1);
  CommitLine();
  AdjustMarks(-1, 0);
  MarkChanged();
}

bool TextModel::JoinNextLine() {
  LineNode* next = current_->next;
  if (next == nullptr) return false;
  if (lineBuffer_.size() + next->text.size() >= common::kMaxLineLength + 1) {
    Refuse();
    return false;
  }
  lineBuffer_ += next->text;
  // The line ends where the joined line ended (and goes on where it went on, when it was a piece
  // of a longer line).
  current_->end = next->end;
  current_->joinsWith = next->joinsWith;
  text_.RemoveLine(next);
  return true;
}

void TextModel::Backspace() {
  if (cursor_.column > 1) {
    --cursor_.column;
    if (Length() >= cursor_.column) DeleteCharAt();
  } else if (cursor_.line > 1) {
    Move(Movement::LineUp);
    cursor_.column = Length() + 1;
    const int upperLength = Length();
    if (JoinNextLine()) MarksAfterJoin(upperLength);
    CommitLine();
  }
  MarkChanged();
}

void TextModel::DeleteChar() {
  if (cursor_.column <= Length()) {
    DeleteCharAt();
  } else {
    // One blank stands between the old end and the joined text.
    PadTo(lineBuffer_, cursor_.column);
    const int joinColumn = Length();
    if (JoinNextLine()) MarksAfterJoin(joinColumn);
    CommitLine();
  }
  MarkChanged();
}

void TextModel::DeleteWord() {
  if (Length() < cursor_.column) {
    PadTo(lineBuffer_, cursor_.column - 1);
    const int joinColumn = Length();
    if (JoinNextLine()) MarksAfterJoin(joinColumn);
    CommitLine();
    MarkChanged();
    return;
  }
  int end = cursor_.column;
  if (IsWordCharacter(CharAt(end))) {
    while (end <= Length() && IsWordCharacter(CharAt(end))) ++end;
  } else {
    ++end;
  }
  while (end <= Length() && CharAt(end) == ' ') ++end;
  lineBuffer_.erase(static_cast<std::size_t>(cursor_.column - 1), static_cast<std::size_t>(end - cursor_.column));
  CommitLine();
  AdjustMarks(cursor_.column - end, 0);
  MarkChanged();
}

void TextModel::DeleteLine() {
  if (current_->next == nullptr) {
    // The text always keeps one line: the last is emptied instead.
    lineBuffer_.clear();
    CommitLine();
  } else {
    LineNode* removed = current_;
    current_ = removed->next;
    text_.RemoveLine(removed);
    AdjustMarks(0, -1);
  }
  lineBuffer_ = current_->text;
  cursor_.column = 1;
  MarkChanged();
}

void TextModel::SplitLine() {
  const auto at = std::min(static_cast<std::size_t>(cursor_.column - 1), lineBuffer_.size());
  const LineText tail = lineBuffer_.substr(at);
  lineBuffer_.resize(at);
  LineNode* node = current_;
  text_.InsertLineAfter(node, tail);
  // The second part ends as the line did; the first ends with a new line end.
  std::swap(node->end, current_->end);
  std::swap(node->joinsWith, current_->joinsWith);
  CommitLine();
  // Marks below move down a line; a mark right of the split goes with its text into the new line.
  for (BlockMark* mark : {&blockBegin_, &blockEnd_}) {
    if (!mark->set) continue;
    if (mark->line > cursor_.line) {
      ++mark->line;
    } else if (mark->line == cursor_.line && mark->column > cursor_.column) {
      ++mark->line;
      mark->column -= cursor_.column - 1;
    }
  }
  MarkChanged();
}

void TextModel::NewLine() {
  if (modes_.insertMode) SplitLine();
  Move(Movement::LineDown);
  if (modes_.autoIndent && modes_.insertMode) {
    const LineText& above = current_->prev != nullptr ? current_->prev->text : LineText();
    const int limit = std::min(static_cast<int>(above.size()), cursor_.column - 1);
    // The indentation is the line's leading blanks; in a UTF-8 text, where tabs are shown as
    // other editors show them, its leading tabs too, copied as they stand.
    const bool tabs = text_.encoding() == platform::TextEncoding::Utf8;
    const auto indenting = [tabs](platform::TextChar c) { return c == ' ' || (tabs && c == '\t'); };
    int i = 1;
    while (i < limit && indenting(above[static_cast<std::size_t>(i - 1)])) ++i;
    const int indent = i - 1;
    for (BlockMark* mark : {&blockBegin_, &blockEnd_})
      if (mark->set && mark->line == cursor_.line) mark->column += indent;
    cursor_.column = i;
    lineBuffer_.insert(0, above, 0, static_cast<std::size_t>(indent));
    CommitLine();
  } else {
    cursor_.column = 1;
  }
}

void TextModel::DeleteToLineEnd() {
  const int count = Length() - cursor_.column + 1;
  if (count <= 0) return;
  lineBuffer_.resize(static_cast<std::size_t>(cursor_.column - 1));
  AdjustMarks(-count, 0);
  MarkChanged();
}

void TextModel::RestoreLine() {
  lineBuffer_ = current_->text;
  if (Length() < cursor_.column) cursor_.column = Length() + 1;
}

void TextModel::ToggleColumnBlocks() {
  modes_.columnBlocks = !modes_.columnBlocks;
  CommitLine();
}

}  // namespace zam::editor
