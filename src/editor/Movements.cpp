// Cursor movements. The vertical ones redraw the whole window at every step; while their key is
// held down (pressed again before a redraw has finished) the redraw is abandoned and the next step
// taken at once, so that only the rows drawn between two key repeats reach the screen. Every
// movement first commits a pending change of the line buffer.
#include <algorithm>

#include "editor/Editor.h"

namespace zam::editor {

namespace {

constexpr int kMaxColumn = 255;
constexpr int kLastTabColumn = 246;

}  // namespace

void Editor::CursorLeft() {
  CommitLine();
  if (cursor_.column > 1) --cursor_.column;
}

void Editor::CursorRight() {
  CommitLine();
  if (cursor_.column < kMaxColumn) ++cursor_.column;
}

void Editor::TabRight() {
  CommitLine();
  if (cursor_.column < kLastTabColumn) cursor_.column = (cursor_.column / 8 + 1) * 8;
}

void Editor::LineStart() {
  CommitLine();
  cursor_.column = 1;
}

void Editor::LineEnd() {
  CommitLine();
  cursor_.column = Length() + 1;
}

void Editor::WindowTop() {
  CommitLine();
  state_.current = TopLine();
  state_.lineBuffer = state_.current->text;
  cursor_.line = cursor_.line + 1 - cursor_.row;
  cursor_.row = 1;
}

void Editor::WindowBottom() {
  CommitLine();
  while (state_.current->next != nullptr && cursor_.row < state_.textRows) {
    state_.current = state_.current->next;
    ++cursor_.row;
    ++cursor_.line;
  }
  state_.lineBuffer = state_.current->text;
}

void Editor::TextTop() {
  CommitLine();
  state_.current = text_.first();
  state_.lineBuffer = state_.current->text;
  cursor_ = EditCursor{};
  state_.horizontalOffset = 0;
  RedrawWindow(text_.first(), 1);
}

void Editor::TextEnd() {
  CommitLine();
  while (state_.current->next != nullptr) {
    state_.current = state_.current->next;
    ++cursor_.line;
    if (cursor_.row < state_.textRows) ++cursor_.row;
  }
  state_.lineBuffer = state_.current->text;
  cursor_.column = Length() + 1;
  if (cursor_.column > state_.width + state_.horizontalOffset) state_.horizontalOffset = cursor_.column - state_.width;
  RedrawWindow(TopLine(), 1);
}

template <class CanStep, class Step>
void Editor::Repeat(std::uint8_t code, CanStep canStep, Step step) {
  if (!canStep()) return;
  if (!repeatable_) {
    // One step on behalf of another command: a waiting key is that command's next key, not a
    // repetition of this movement.
    repeatable_ = true;
    CommitLine();
    step();
    RedrawWindow(TopLine(), 1);
    state_.lineBuffer = state_.current->text;
    return;
  }
  repeatKey = code;
  CommitLine();
  bool abandoned = false;
  do {
    step();
    // The redraw may read a function key, whose routine (a save) commits the line buffer: it
    // holds the line the cursor is on now.
    state_.lineBuffer = state_.current->text;
    abandoned = RedrawWindow(TopLine(), 1);
  } while (abandoned && canStep());
  repeatKey = 0;
  state_.lineBuffer = state_.current->text;
  if (abandoned) RedrawWindow(TopLine(), 1);
}

void Editor::LineDown() {
  Repeat(
      24, [this] { return state_.current->next != nullptr; },
      [this] {
        // At the bottom row the window scrolls: the cursor keeps its row and the top line moves on.
        if (cursor_.row < state_.textRows) ++cursor_.row;
        state_.current = state_.current->next;
        ++cursor_.line;
      });
}

void Editor::LineUp() {
  Repeat(
      5, [this] { return state_.current->prev != nullptr; },
      [this] {
        if (cursor_.row > 1) --cursor_.row;
        state_.current = state_.current->prev;
        --cursor_.line;
      });
}

void Editor::PageDown() {
  Repeat(
      3, [this] { return state_.current->next != nullptr; },
      [this] {
        for (int moved = 0; moved < state_.textRows - 1 && state_.current->next != nullptr; ++moved) {
          state_.current = state_.current->next;
          ++cursor_.line;
        }
        if (state_.current->next == nullptr) cursor_.row = 1;
      });
}

void Editor::PageUp() {
  Repeat(
      18, [this] { return cursor_.line > 1; },
      [this] {
        const int k = std::min(cursor_.line, state_.textRows);
        cursor_.line -= k - 1;
        for (int i = 0; i < k - 1 && state_.current->prev != nullptr; ++i) state_.current = state_.current->prev;
        if (cursor_.line < cursor_.row) cursor_.row = cursor_.line;
      });
}

void Editor::ScrollUp() {
  Repeat(
      26, [this] { return state_.current->next != nullptr; },
      [this] {
        if (cursor_.row > 1) {
          --cursor_.row;
        } else {
          ++cursor_.line;
          state_.current = state_.current->next;
        }
      });
}

void Editor::ScrollDown() {
  Repeat(
      23, [this] { return TopLine()->prev != nullptr; },
      [this] {
        if (cursor_.row < state_.textRows) {
          ++cursor_.row;
        } else {
          --cursor_.line;
          state_.current = state_.current->prev;
        }
      });
}

void Editor::WordRight() {
  CommitLine();
  if (Length() < cursor_.column) {
    if (state_.current->next == nullptr) return;
    OneStep();
    LineDown();
    cursor_.column = 1;
    if (Length() >= 1 && IsWordChar(CharAt(1))) return;
  }
  while (cursor_.column <= Length() && IsWordChar(CharAt(cursor_.column))) ++cursor_.column;
  while (cursor_.column <= Length() && !IsWordChar(CharAt(cursor_.column))) ++cursor_.column;
}

void Editor::WordLeft() {
  CommitLine();
  if (Length() < cursor_.column) cursor_.column = Length() + 1;
  --cursor_.column;
  while (cursor_.column > 0 && !IsWordChar(CharAt(cursor_.column))) --cursor_.column;
  if (cursor_.column == 0) {
    if (state_.current->prev != nullptr) {
      OneStep();
      LineUp();
      cursor_.column = Length();
    }
  } else {
    while (cursor_.column > 0 && IsWordChar(CharAt(cursor_.column))) --cursor_.column;
  }
  ++cursor_.column;
}

}  // namespace zam::editor
