// The block commands of ^K as the user meets them: when a command needs a block whose marks are
// not both set, it lets the user point at the positions with the cursor ("Blockanfang",
// "Blockende", for copy and move also "Neue Position"); then the model copies, moves or deletes
// the block, and what it refused is beeped.
#include <optional>

#include "editor/Editor.h"

namespace zam::editor {

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlU = 21;

}  // namespace

bool Editor::AskPosition(std::string_view prompt, std::optional<TextModel::Mark> mark) {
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
    key = keys_.GetKey();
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
  } while (key != kEnter && key != kCtrlU);
  if (key == kCtrlU) return false;
  if (mark)
    model_.SetMark(*mark, true);
  else
    model_.CommitLine();  // the target of a copy or move: both marks are set, the block is shown
  return true;
}

bool Editor::AskBlock(BlockKind kind) {
  if (model_.blockBegin().set && model_.blockEnd().set) return true;
  if (!AskPosition("Blockanfang", TextModel::Mark::Begin)) return false;
  if (!AskPosition("Blockende", TextModel::Mark::End)) return false;
  if (kind != BlockKind::Delete && !AskPosition("Neue Position", std::nullopt)) return false;
  return true;
}

void Editor::RestoreRowOne() {
  if (view_.statusLine())
    view_.DrawStatusLine(model_, fileName_);
  else
    view_.DrawText(model_, false);
}

void Editor::ReportBlockOutcome(BlockOutcome outcome) {
  if (outcome == BlockOutcome::NoMemory) {
    Beep();
    ShowMessage("Speicher Voll!");
  } else if (outcome == BlockOutcome::TooLong) {
    // The rectangle would push characters of a line beyond the 255th column.
    Beep();
  }
}

void Editor::DeleteBlock() {
  if (AskBlock(BlockKind::Delete) && model_.DeleteBlock() == BlockOutcome::Done)
    view_.ResetScroll(view_.CursorColumn(model_));
  RestoreRowOne();
  model_.SetModified(true);
}

void Editor::CopyBlock() {
  if (AskBlock(BlockKind::Copy)) ReportBlockOutcome(model_.CopyBlock());
  RestoreRowOne();
  model_.SetModified(true);
}

void Editor::MoveBlock() {
  const BlockOutcome outcome = AskBlock(BlockKind::Move) ? model_.MoveBlock() : BlockOutcome::Refused;
  ReportBlockOutcome(outcome);
  if (outcome == BlockOutcome::Done)
    view_.ResetScroll(view_.CursorColumn(model_));
  else
    RestoreRowOne();
}

}  // namespace zam::editor
