// The edit loop: one key at a time, read through the key reader (so the function keys run their
// routines), dispatched by the three key maps: the plain keys, the ^Q prefix and the ^K prefix.
#include <algorithm>
#include <string>
#include <string_view>

#include "editor/Editor.h"

namespace zam::editor {

namespace {

// clang-format off
namespace key {
constexpr std::uint8_t kCtrlA = 1,  kCtrlC = 3,  kCtrlD = 4,  kCtrlE = 5,  kCtrlF = 6,  kCtrlG = 7,
                       kCtrlH = 8,  kTab = 9,    kCtrlK = 11, kCtrlL = 12, kEnter = 13,
                       kCtrlN = 14, kCtrlP = 16, kCtrlQ = 17, kCtrlR = 18, kCtrlS = 19, kCtrlT = 20,
                       kCtrlV = 22, kCtrlW = 23, kCtrlX = 24, kCtrlY = 25, kCtrlZ = 26, kEsc = 27;
}  // namespace key
// clang-format on

constexpr std::string_view kMemoryWarning = "Speicher Voll!";
// A text on row 1 never runs on into the text rows below it.
constexpr std::size_t kRowOneLength = 79;

// The second key of a prefix: a letter in either case counts as its control code.
std::uint8_t PrefixKey(std::uint8_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) return static_cast<std::uint8_t>(key & 0x1F);
  return key;
}

}  // namespace

Editor::Editor(keys::KeyReader& keys, platform::Screen& screen, platform::Heap heap)
    : keys_(keys), screen_(screen), text_(heap) {}

std::uint8_t Editor::ReadKey() {
  if (heldKey_ != 0) {
    const std::uint8_t key = heldKey_;
    heldKey_ = 0;
    return key;
  }
  return keys_.GetKey();
}

void Editor::Beep() { keys_.console().Beep(); }

void Editor::EditFile(std::string_view name) {
  const platform::Rect window = screen_.Window();
  const int width = window.Width();
  const int height = window.Height() - 1;
  if (name.empty() && text_.empty()) name = "NONAME.ZAM";
  if (!name.empty()) {
    SetFileName(name);
    lastLoad_ = text_.LoadText(fileName_);
    textModified = false;
  }
  const std::uint8_t consoleAttribute = screen_.TextAttribute();
  screen_.SetTextAttribute(attributes.text);
  screen_.ClearWindow();
  EditLoop(width, height, true);
  screen_.SetTextAttribute(consoleAttribute);
}

void Editor::EditLoop(int width, int height, bool statusLine) {
  state_ = EditState{};
  state_.width = std::clamp(width, 1, platform::kScreenColumns);
  state_.height = std::clamp(height, 2, platform::kScreenRows - 1);
  state_.statusLine = statusLine;
  leaveRequested = false;
  editAttr_ = attributes.text;
  SetUpView();
  do {
    if (repositionRequest) {
      // A change still pending on the cursor's line (^Q Y, a replacement) goes into the text
      // before the view is set up anew from the stored lines.
      CommitLine();
      cursor_ = requestedCursor;
      SetUpView();
      repositionRequest = false;
    }
    if (state_.statusLine) {
      DrawStatusLine();
      DrawPosition();
    }
    const bool memoryShort = text_.FreeMemory() < kMemoryReserve;
    if (messagePending) {
      // With memory short the warning stands in front of the message instead of over its start,
      // which would hide what the message says (why a save was refused, for one).
      screen_.GotoXY(1, 1);
      screen_.ClearToEndOfLine();
      if (memoryShort) {
        Beep();
        screen_.Write((std::string(kMemoryWarning) + pendingMessage).substr(0, kRowOneLength));
      } else {
        screen_.Write(pendingMessage);
      }
      messagePending = false;
    } else if (memoryShort) {
      Beep();
      screen_.GotoXY(1, 1);
      screen_.Write(kMemoryWarning);
    }
    editAttr_ = attributes.text;
    ShowCursor();
    readingCommand = true;
    state_.key = ReadKey();
    readingCommand = false;
    Dispatch(state_.key);
    if (leaveRequested) {
      askBeforeSave = true;
      if (leaveHook) leaveHook();
      if (state_.statusLine) DrawStatusLine();
    }
  } while (!leaveRequested);
  CommitLine();
}

void Editor::ScrollToCursor() {
  // The cursor comes to stand in the first or the last window column.
  if (cursor_.column > state_.width + state_.horizontalOffset) {
    CommitLine();
    state_.horizontalOffset = cursor_.column - state_.width;
    RedrawWindow(TopLine(), 1);
  } else if (cursor_.column <= state_.horizontalOffset) {
    CommitLine();
    state_.horizontalOffset = cursor_.column - 1;
    RedrawWindow(TopLine(), 1);
  }
}

void Editor::ShowCursor() {
  ScrollToCursor();
  screen_.GotoXY(cursor_.column - state_.horizontalOffset, cursor_.row + state_.firstRowOffset);
}

void Editor::Dispatch(std::uint8_t code) {
  if (code >= 32) {
    InsertChar(code);
    return;
  }
  switch (code) {
    case key::kEnter: NewLine(); break;
    case key::kCtrlH: Backspace(); break;
    case key::kCtrlG: DeleteChar(); break;
    case key::kCtrlT: DeleteWord(); break;
    case key::kCtrlY: DeleteLine(); break;
    case key::kCtrlN:
      repeatKey = key::kCtrlN;
      SplitLine(true);
      break;
    case key::kCtrlP: InsertChar(ReadKey()); break;
    case key::kCtrlV: ToggleInsert(); break;
    case key::kTab: TabRight(); break;
    case key::kCtrlS: CursorLeft(); break;
    case key::kCtrlD: CursorRight(); break;
    case key::kCtrlE: LineUp(); break;
    case key::kCtrlX: LineDown(); break;
    case key::kCtrlR: PageUp(); break;
    case key::kCtrlC: PageDown(); break;
    case key::kCtrlA: WordLeft(); break;
    case key::kCtrlF: WordRight(); break;
    case key::kCtrlW: ScrollDown(); break;
    case key::kCtrlZ: ScrollUp(); break;
    case key::kCtrlQ: QPrefix(); break;
    case key::kCtrlK: KPrefix(); break;
    case key::kCtrlL: RepeatLastSearch(); break;
    case key::kEsc: leaveRequested = true; break;
    // 10 is a function key whose routine has already run; every other code means nothing.
    default: break;
  }
}

void Editor::ShowPrefix(std::string_view text) {
  if (state_.statusLine) PutCells(1, 1, text, attributes.status);
}

void Editor::QPrefix() {
  ShowPrefix("^Q");
  const std::uint8_t second = PrefixKey(ReadKey());
  ShowPrefix("   ");
  switch (second) {
    case key::kCtrlS: LineStart(); break;
    case key::kCtrlD: LineEnd(); break;
    case key::kCtrlE: WindowTop(); break;
    case key::kCtrlX: WindowBottom(); break;
    case key::kCtrlR: TextTop(); break;
    case key::kCtrlC: TextEnd(); break;
    case key::kCtrlY: DeleteToLineEnd(); break;
    case key::kCtrlL: RestoreLine(); break;
    case key::kTab: ToggleIndent(); break;  // I
    case key::kCtrlF:
      Find(true);
      search.lastKind = SearchSettings::Kind::Find;
      break;
    case key::kCtrlA:
      Replace(true);
      search.lastKind = SearchSettings::Kind::Replace;
      break;
    default: break;
  }
}

void Editor::KPrefix() {
  ShowPrefix("^K");
  const std::uint8_t second = PrefixKey(ReadKey());
  ShowPrefix("   ");
  switch (second) {
    case 2: SetMark(state_.blockBegin, true); break;  // B
    case 11: SetMark(state_.blockEnd, true); break;   // K
    case 8: HideBlock(); break;                       // H
    case 20: MarkWord(); break;                       // T
    case 12: MarkLine(); break;                       // L
    case 14: ToggleColumnBlocks(); break;             // N
    case 3: CopyBlock(); break;                       // C
    case 22: MoveBlock(); break;                      // V
    case 25: DeleteBlock(); break;                    // Y
    case 19: keys_.RunFunctionKeyHook(2); break;      // S: the F2 routine
    case 17:                                          // Q
    case 4:                                           // D
      leaveRequested = true;
      break;
    case 18: ReadBlockFile(); break;   // R
    case 23: WriteBlockFile(); break;  // W
    default: break;
  }
}

}  // namespace zam::editor
