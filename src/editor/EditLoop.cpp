// The edit loop: one key at a time, read through the key reader (so the function keys run their
// routines), run by the three key maps (the plain keys, the ^Q prefix and the ^K prefix), then
// the window drawn from the model. Held movement keys repeat inside their command.
#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>

#include "common/Text.h"
#include "editor/Editor.h"
#include "platform/Files.h"
#include "platform/Signals.h"

namespace zam::editor {

namespace {

// The editor whose text SIGHUP and SIGTERM save (the program's one; in tests the latest). The
// signal handler reaches nothing else.
std::atomic<Editor*> rescuedEditor{nullptr};

constexpr std::uint8_t Ctrl(char letter) { return static_cast<std::uint8_t>(letter & 0x1F); }
constexpr std::uint8_t kEsc = 27;

constexpr std::string_view kMemoryWarning = "Speicher Voll!";
// A text on row 1 never runs on into the text rows below it.
constexpr std::size_t kRowOneLength = 79;

// The second key of a prefix: a letter in either case counts as its control code.
std::uint8_t PrefixKey(std::uint8_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) return static_cast<std::uint8_t>(key & 0x1F);
  return key;
}

}  // namespace

// clang-format off
// The plain keys below 32 (32 to 255 are typed; 10, a function key whose routine has already run,
// and every other code mean nothing).
const Editor::KeyCommand Editor::kPlainKeys[] = {
    {13,        &Editor::NewLine},
    {Ctrl('H'), &Editor::Backspace},
    {Ctrl('G'), &Editor::DeleteChar},
    {Ctrl('T'), &Editor::DeleteWord},
    {Ctrl('Y'), &Editor::DeleteLine},
    {Ctrl('N'), &Editor::SplitLine},
    {Ctrl('P'), &Editor::TypeControlCode},
    {Ctrl('V'), &Editor::ToggleInsert},
    {Ctrl('I'), &Editor::TabRight},
    {Ctrl('S'), &Editor::CursorLeft},
    {Ctrl('D'), &Editor::CursorRight},
    {Ctrl('E'), &Editor::LineUp},
    {Ctrl('X'), &Editor::LineDown},
    {Ctrl('R'), &Editor::PageUp},
    {Ctrl('C'), &Editor::PageDown},
    {Ctrl('A'), &Editor::WordLeft},
    {Ctrl('F'), &Editor::WordRight},
    {Ctrl('W'), &Editor::ScrollDown},
    {Ctrl('Z'), &Editor::ScrollUp},
    {Ctrl('Q'), &Editor::QPrefix},
    {Ctrl('K'), &Editor::KPrefix},
    {Ctrl('L'), &Editor::RepeatLastSearch},
    {kEsc,      &Editor::Leave},
};

// The second key after ^Q.
const Editor::KeyCommand Editor::kQKeys[] = {
    {Ctrl('S'), &Editor::LineStart},
    {Ctrl('D'), &Editor::LineEnd},
    {Ctrl('E'), &Editor::WindowTop},
    {Ctrl('X'), &Editor::WindowBottom},
    {Ctrl('R'), &Editor::TextTop},
    {Ctrl('C'), &Editor::TextEnd},
    {Ctrl('F'), &Editor::FindAsking},
    {Ctrl('A'), &Editor::ReplaceAsking},
    {Ctrl('Y'), &Editor::DeleteToLineEnd},
    {Ctrl('L'), &Editor::RestoreLine},
    {Ctrl('I'), &Editor::ToggleIndent},
};

// The second key after ^K.
const Editor::KeyCommand Editor::kKKeys[] = {
    {Ctrl('B'), &Editor::MarkBlockBegin},
    {Ctrl('K'), &Editor::MarkBlockEnd},
    {Ctrl('H'), &Editor::HideBlock},
    {Ctrl('T'), &Editor::MarkWord},
    {Ctrl('L'), &Editor::MarkLine},
    {Ctrl('N'), &Editor::ToggleColumnBlocks},
    {Ctrl('C'), &Editor::CopyBlock},
    {Ctrl('V'), &Editor::MoveBlock},
    {Ctrl('Y'), &Editor::DeleteBlock},
    {Ctrl('R'), &Editor::ReadBlockFile},
    {Ctrl('W'), &Editor::WriteBlockFile},
    {Ctrl('S'), &Editor::SaveWithF2Routine},
    {Ctrl('Q'), &Editor::Leave},
    {Ctrl('D'), &Editor::Leave},
};
// clang-format on

Editor::Editor(keys::KeyReader& keys, platform::Screen& screen, platform::Heap heap)
    : keys_(keys), screen_(screen), model_(heap), view_(screen) {
  rescuedEditor.store(this);
  platform::SetEndingRoutine(&Editor::WriteEmergencyCopy);
}

Editor::~Editor() {
  Editor* self = this;
  if (rescuedEditor.compare_exchange_strong(self, nullptr)) platform::SetEndingRoutine(nullptr);
}

void Editor::SetFileName(std::string_view name) {
  fileName_ = std::string(name.substr(0, 255));
  emergencyPath_ = platform::ResolvePath(EmergencyCopyName());
}

void Editor::WriteEmergencyCopy() {
  // Inside the signal handler: memory is only read, the file written with SafeFile. The lines are
  // changed only between two keys, and a walk along the next links sees a whole list at every
  // step of an insertion or a removal.
  const Editor* editor = rescuedEditor.load();
  if (editor == nullptr || !editor->rescuable_ || !editor->model_.unsaved() || editor->emergencyPath_.empty()) return;
  platform::SafeFile file;
  if (!file.Create(editor->emergencyPath_.c_str())) return;
  const TextModel& model = editor->model_;
  const TextBuffer& text = model.text();
  const std::string_view lead = text.Lead();
  file.Write(lead.data(), lead.size());
  for (const LineNode* node = text.first(); node != nullptr; node = node->next) {
    // The cursor's line as the line buffer holds it: that is what the user typed. One character
    // at a time, without a buffer of its own.
    const LineText& line = node == model.current() ? model.lineBuffer() : node->text;
    char bytes[4];
    for (const platform::TextChar c : line) file.Write(bytes, platform::EncodeChar(c, text.encoding(), bytes));
    const std::string_view end = text.EndAfter(node);
    file.Write(end.data(), end.size());
  }
  file.Close();
}

bool Editor::RunCommand(const KeyCommand* map, std::size_t size, std::uint8_t key) {
  for (std::size_t i = 0; i < size; ++i) {
    if (map[i].key == key) {
      (this->*map[i].command)();
      return true;
    }
  }
  return false;
}

void Editor::Beep() { keys_.console().Beep(); }

void Editor::SoundRefusals() {
  for (int refusals = model_.TakeRefusals(); refusals > 0; --refusals) Beep();
}

LoadOutcome Editor::LoadFile(std::string_view name) {
  SetFileName(name);
  const platform::PathParts parts = platform::SplitPath(fileName_);
  const std::string file = common::ToUpperAscii(parts.name + parts.extension);
  const bool programText = file == "ZAM.DOC" || file == "ZAM.HLP";
  lastLoad_ = model_.Load(fileName_, programText ? platform::TextEncoding::Cp437 : textEncoding_);
  // What the load left out of the file is said at once: the text is not all the file holds. An
  // emergency copy left by a signal that ended the program is said, too.
  std::string message = LoadMessage(text().lastLoad(), fileName_);
  if (message.empty() && platform::KindOfFile(EmergencyCopyName()) == platform::FileKind::Regular)
    message = " Notkopie vorhanden: " + EmergencyCopyName();
  if (!message.empty()) ShowMessage(message);
  return lastLoad_;
}

void Editor::EditFile(std::string_view name) {
  const platform::Rect window = screen_.Window();
  const int width = window.Width();
  const int height = window.Height() - 1;
  if (name.empty() && text().empty()) name = "NONAME.ZAM";
  if (!name.empty()) LoadFile(name);
  const std::uint8_t consoleAttribute = screen_.TextAttribute();
  screen_.SetTextAttribute(view_.attributes().text);
  screen_.ClearWindow();
  EditLoop(width, height, true);
  screen_.SetTextAttribute(consoleAttribute);
}

void Editor::Post(const LoopRequest& request) {
  if (request.stay) request_.stay = true;
  if (request.moveTo) request_.moveTo = request.moveTo;
  if (!request.message.empty()) request_.message = request.message;
}

void Editor::SetUpView() {
  if (model_.SetUpCursor())
    view_.ScrollHome();
  else
    view_.ResetScroll(view_.CursorColumn(model_));
}

void Editor::ApplyMove() {
  if (!request_.moveTo) return;
  const EditCursor target = *request_.moveTo;
  request_.moveTo.reset();
  if (model_.MoveCursorTo(target))
    view_.ScrollHome();
  else
    view_.ResetScroll(view_.CursorColumn(model_));
}

void Editor::EditLoop(int width, int height, bool statusLine) {
  view_.SetGeometry(width, height, statusLine);
  model_.StartRun(view_.textRows());
  leaving_ = false;
  SetUpView();
  do {
    ApplyMove();
    Frame();
    betweenCommands_ = true;
    const std::uint8_t key = keys_.GetKey();
    betweenCommands_ = false;
    if (key >= 32)
      TypeCharacter(key);
    else
      RunCommand(kPlainKeys, key);
    if (leaving_ && leaveRoutine_) leaveRoutine_(SaveMode::AskFirst);
    if (request_.stay) leaving_ = false;
    request_.stay = false;
  } while (!leaving_);
  SoundRefusals();
  model_.CommitLine();
}

void Editor::Frame() {
  ScrollToCursor();
  SoundRefusals();
  view_.DrawText(model_, false);
  if (view_.statusLine()) view_.DrawStatusLine(model_, fileName_);
  const bool memoryShort = text().FreeMemory() < kMemoryReserve;
  if (!request_.message.empty()) {
    // With memory short the warning stands in front of the message instead of over its start,
    // which would hide what the message says (why a save was refused, for one).
    screen_.GotoXY(1, 1);
    screen_.ClearToEndOfLine();
    if (memoryShort) {
      Beep();
      screen_.Write((std::string(kMemoryWarning) + request_.message).substr(0, kRowOneLength));
    } else {
      screen_.Write(std::string_view(request_.message).substr(0, kRowOneLength));
    }
    request_.message.clear();
  } else if (memoryShort) {
    Beep();
    screen_.GotoXY(1, 1);
    screen_.Write(kMemoryWarning);
  }
  view_.PlaceCursor(model_);
}

std::uint8_t Editor::ReadKey() {
  SoundRefusals();
  return keys_.GetKey();
}

void Editor::ScrollToCursor() {
  const int column = view_.CursorColumn(model_);
  if (!view_.ColumnHidden(column)) return;
  model_.CommitLine();
  view_.ScrollToColumn(column);
}

void Editor::ShowCursor() {
  ScrollToCursor();
  SoundRefusals();
  view_.DrawText(model_, true);
  view_.PlaceCursor(model_);
}

// --- repeating commands ---------------------------------------------------------------------------

void Editor::Repeat(std::uint8_t code, Movement movement) {
  if (!model_.CanMove(movement)) return;
  repeatKey_ = code;
  model_.CommitLine();
  // A press of the same key that arrived meanwhile is taken here, at once; any other key waits
  // for the loop (a function key's routine included), so that it finds the text between two
  // commands.
  do {
    model_.Step(movement);
  } while (model_.CanMove(movement) && keys_.TakeWaitingKey(code));
  repeatKey_ = 0;
  model_.ReloadLine();
}

template <class Press>
void Editor::RepeatPress(std::uint8_t code, Press press) {
  repeatKey_ = code;
  do {
    press();
  } while (keys_.TakeWaitingKey(code));
  repeatKey_ = 0;
}

void Editor::LineUp() { Repeat(Ctrl('E'), Movement::LineUp); }
void Editor::LineDown() { Repeat(Ctrl('X'), Movement::LineDown); }
void Editor::PageUp() { Repeat(Ctrl('R'), Movement::PageUp); }
void Editor::PageDown() { Repeat(Ctrl('C'), Movement::PageDown); }
void Editor::ScrollDown() { Repeat(Ctrl('W'), Movement::ScrollDown); }
void Editor::ScrollUp() { Repeat(Ctrl('Z'), Movement::ScrollUp); }
void Editor::DeleteLine() {
  RepeatPress(Ctrl('Y'), [this] { model_.DeleteLine(); });
}
void Editor::SplitLine() {
  RepeatPress(Ctrl('N'), [this] { model_.SplitLine(); });
}

// --- other commands of the key maps ---------------------------------------------------------------

void Editor::TypeCharacter(std::uint8_t character) { model_.InsertChar(character); }

void Editor::TypeControlCode() {
  // Line feed, carriage return and Ctrl-Z end a line or the text in a file: stored in a line, they
  // would cut the file there when it is loaded again. They are refused (a function key, whose
  // routine has run, gives the line feed).
  const std::uint8_t key = ReadKey();
  if (key == 10 || key == 13 || key == 26)
    Beep();
  else
    model_.InsertChar(key);
}

void Editor::TextTop() {
  model_.TextTop();
  view_.ScrollHome();
}

void Editor::TextEnd() {
  model_.TextEnd();
  view_.ScrollRightTo(view_.CursorColumn(model_));
}

void Editor::QPrefix() {
  view_.ShowPrefix("^Q");
  const std::uint8_t second = PrefixKey(ReadKey());
  view_.ShowPrefix("   ");
  RunCommand(kQKeys, second);
}

void Editor::KPrefix() {
  view_.ShowPrefix("^K");
  const std::uint8_t second = PrefixKey(ReadKey());
  view_.ShowPrefix("   ");
  RunCommand(kKKeys, second);
}

void Editor::FindAsking() {
  Find(true);
  search_.lastKind = SearchSettings::Kind::Find;
}

void Editor::ReplaceAsking() {
  Replace(true);
  search_.lastKind = SearchSettings::Kind::Replace;
}

}  // namespace zam::editor
