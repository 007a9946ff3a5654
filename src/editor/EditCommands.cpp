// The commands that change the text. Each works on the line buffer (the working copy of the
// cursor's line) and, except where said, commits it at once, so that the list always holds what
// the screen shows. The block marks follow every change so that they stay on the same text.
#include <algorithm>

#include "editor/Editor.h"

namespace zam::editor {

namespace {

constexpr int kMaxLength = static_cast<int>(kMaxLineLength);

void PadTo(std::string& text, int length) {
  if (static_cast<int>(text.size()) < length) text.append(static_cast<std::size_t>(length) - text.size(), ' ');
}

}  // namespace

void Editor::AdjustMarks(int columnChange, int lineChange) {
  for (BlockMark* mark : {&state_.blockBegin, &state_.blockEnd}) {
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

void Editor::MarksAfterJoin(int joinColumn) {
  for (BlockMark* mark : {&state_.blockBegin, &state_.blockEnd}) {
    if (!mark->set) continue;
    if (mark->line == cursor_.line + 1) {
      mark->line = cursor_.line;
      mark->column += joinColumn;
    } else if (mark->line > cursor_.line + 1) {
      --mark->line;
    }
  }
}

void Editor::InsertChar(std::uint8_t character) {
  std::string& buffer = state_.lineBuffer;
  if (Length() >= kMaxLength || cursor_.column >= kMaxLength) {
    Beep();
    return;
  }
  PadTo(buffer, cursor_.column - 1);
  const auto at = static_cast<std::size_t>(cursor_.column - 1);
  if (insertMode) {
    buffer.insert(at, 1, static_cast<char>(character));
  } else {
    PadTo(buffer, cursor_.column);
    buffer[at] = static_cast<char>(character);
  }
  ++cursor_.column;
  CommitLine();
  if (insertMode) {
    // The mark test compares with the column the character went to.
    --cursor_.column;
    AdjustMarks(1, 0);
    ++cursor_.column;
  }
  DrawLine(buffer, cursor_.column - 1, cursor_.row, cursor_.line);
  textModified = true;
}

void Editor::DeleteCharAt() {
  if (cursor_.column <= Length()) state_.lineBuffer.erase(static_cast<std::size_t>(cursor_.column - 1), 1);
  CommitLine();
  AdjustMarks(-1, 0);
  DrawLine(state_.lineBuffer, cursor_.column, cursor_.row, cursor_.line);
  textModified = true;
}

bool Editor::JoinNextLine() {
  LineNode* next = state_.current->next;
  if (next == nullptr) return false;
  if (state_.lineBuffer.size() + next->text.size() >= kMaxLineLength + 1) {
    Beep();
    return false;
  }
  state_.lineBuffer += next->text;
  DrawLine(state_.lineBuffer, cursor_.column, cursor_.row, cursor_.line);
  text_.RemoveLine(next);
  RedrawWindow(state_.current->next, cursor_.row + 1);
  return true;
}

void Editor::Backspace() {
  if (cursor_.column > 1) {
    --cursor_.column;
    if (Length() >= cursor_.column) DeleteCharAt();
  } else if (cursor_.line > 1) {
    OneStep();
    LineUp();
    cursor_.column = Length() + 1;
    const int upperLength = Length();
    if (JoinNextLine()) MarksAfterJoin(upperLength);
    CommitLine();
    RedrawWindow(state_.current, cursor_.row);
  }
  textModified = true;
}

void Editor::DeleteChar() {
  if (cursor_.column <= Length()) {
    DeleteCharAt();
  } else {
    // One blank stands between the old end and the joined text.
    PadTo(state_.lineBuffer, cursor_.column);
    const int joinColumn = Length();
    if (JoinNextLine()) MarksAfterJoin(joinColumn);
    CommitLine();
    RedrawWindow(state_.current, cursor_.row);
  }
  textModified = true;
}

void Editor::DeleteWord() {
  if (Length() < cursor_.column) {
    PadTo(state_.lineBuffer, cursor_.column - 1);
    const int joinColumn = Length();
    if (JoinNextLine()) MarksAfterJoin(joinColumn);
    CommitLine();
    RedrawWindow(state_.current, cursor_.row);
    textModified = true;
    return;
  }
  int end = cursor_.column;
  if (IsWordChar(CharAt(end))) {
    while (end <= Length() && IsWordChar(CharAt(end))) ++end;
  } else {
    ++end;
  }
  while (end <= Length() && CharAt(end) == ' ') ++end;
  state_.lineBuffer.erase(static_cast<std::size_t>(cursor_.column - 1), static_cast<std::size_t>(end - cursor_.column));
  CommitLine();
  AdjustMarks(cursor_.column - end, 0);
  DrawLine(state_.lineBuffer, cursor_.column, cursor_.row, cursor_.line);
  textModified = true;
}

void Editor::DeleteLine() {
  if (state_.current->next == nullptr) {
    state_.lineBuffer.clear();
    CommitLine();
    DrawLine(state_.lineBuffer, state_.horizontalOffset + 1, cursor_.row, cursor_.line);
  } else {
    repeatKey = 25;
    bool abandoned = false;
    do {
      LineNode* removed = state_.current;
      state_.current = removed->next;
      text_.RemoveLine(removed);
      // A function key read during the redraw may commit the line buffer: it holds the cursor's
      // line, not the one just removed.
      state_.lineBuffer = state_.current->text;
      AdjustMarks(0, -1);
      abandoned = RedrawWindow(state_.current, cursor_.row);
    } while (abandoned && state_.current->next != nullptr);
    repeatKey = 0;
    if (abandoned) {
      // The held key reached the last line: that press empties it, as a single press would.
      state_.lineBuffer.clear();
      CommitLine();
    }
    RedrawWindow(TopLine(), 1);
  }
  state_.lineBuffer = state_.current->text;
  cursor_.column = 1;
  textModified = true;
}

void Editor::SplitLine(bool repeat) {
  bool abandoned = false;
  do {
    const auto at = std::min(static_cast<std::size_t>(cursor_.column - 1), state_.lineBuffer.size());
    const std::string tail = state_.lineBuffer.substr(at);
    state_.lineBuffer.resize(at);
    LineNode* node = state_.current;
    text_.InsertLineAfter(node, tail);
    CommitLine();
    // Marks below move down a line; a mark right of the split goes with its text into the new line.
    for (BlockMark* mark : {&state_.blockBegin, &state_.blockEnd}) {
      if (!mark->set) continue;
      if (mark->line > cursor_.line) {
        ++mark->line;
      } else if (mark->line == cursor_.line && mark->column > cursor_.column) {
        ++mark->line;
        mark->column -= cursor_.column - 1;
      }
    }
    if (repeat) abandoned = RedrawWindow(state_.current, cursor_.row);
  } while (repeat && abandoned);
  repeatKey = 0;
  textModified = true;
}

void Editor::NewLine() {
  if (insertMode) {
    SplitLine(false);
    DrawLine(state_.lineBuffer, cursor_.column, cursor_.row, cursor_.line);
  }
  OneStep();
  LineDown();
  if (autoIndent && insertMode) {
    const std::string& above = state_.current->prev != nullptr ? state_.current->prev->text : std::string();
    const int limit = std::min(static_cast<int>(above.size()), cursor_.column - 1);
    int i = 1;
    while (i < limit && above[static_cast<std::size_t>(i - 1)] == ' ') ++i;
    const int indent = i - 1;
    for (BlockMark* mark : {&state_.blockBegin, &state_.blockEnd})
      if (mark->set && mark->line == cursor_.line) mark->column += indent;
    cursor_.column = i;
    state_.lineBuffer.insert(0, static_cast<std::size_t>(indent), ' ');
    CommitLine();
  } else {
    cursor_.column = 1;
  }
  RedrawWindow(state_.current, cursor_.row);
}

void Editor::DeleteToLineEnd() {
  const int count = Length() - cursor_.column + 1;
  if (count <= 0) return;
  state_.lineBuffer.resize(static_cast<std::size_t>(cursor_.column - 1));
  AdjustMarks(-count, 0);
  DrawLine(state_.lineBuffer, cursor_.column, cursor_.row, cursor_.line);
  textModified = true;
}

void Editor::RestoreLine() {
  state_.lineBuffer = state_.current->text;
  DrawLine(state_.lineBuffer, state_.horizontalOffset + 1, cursor_.row, cursor_.line);
  if (Length() < cursor_.column) cursor_.column = Length() + 1;
}

}  // namespace zam::editor
