#include "editor/EditorShell.h"

#include <array>
#include <cctype>

#include "assembler/ListingLines.h"
#include "common/Text.h"
#include "cpu/OpcodeTable.h"
#include "platform/Files.h"

namespace zam::editor {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlU = 21;
// The keys whose routines the shell installs while the editor runs.
constexpr std::array<int, 5> kShellKeys = {1, 2, 3, 4, 9};
// A row-1 text never runs on into the text rows below it.
constexpr std::size_t kRowOneLength = 79;

// The names under which the editor opens the help and the documentation file protected.
bool IsProgramText(std::string_view name) {
  const std::string upper = common::ToUpperAscii(name);
  return upper == "ZAM.HLP" || upper == "ZAM.DOC";
}

// The 8085 mnemonic that the cursor stands on, or that ends just left of it, upper-cased; empty
// when there is none there. The help has a section for each (the restarts under RST).
std::string MnemonicAt(const std::string& line, int column) {
  auto letter = [&line](int at) {
    return at >= 1 && at <= static_cast<int>(line.size()) &&
           std::isalpha(static_cast<unsigned char>(line[static_cast<std::size_t>(at - 1)]));
  };
  int at = letter(column) ? column : column - 1;
  if (!letter(at)) return "";
  int first = at, last = at;
  while (letter(first - 1)) --first;
  while (letter(last + 1)) ++last;
  const std::string word = common::ToUpperAscii(
      line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
  for (const cpu::OpcodeEntry& entry : cpu::OpcodeTable) {
    std::string_view mnemonic = entry.Mnemonic();
    mnemonic = mnemonic.substr(0, mnemonic.find(' '));
    if (mnemonic.size() == 4 && mnemonic.starts_with("RST")) mnemonic = "RST";
    if (mnemonic != "----" && word == mnemonic) return word;
  }
  return "";
}

// The assembler's reports while F9 runs (a source that cannot be read, a listing or HEX file
// that cannot be written): kept, and shown on row 1 when the assembly is over.
class CollectedMessages : public common::MessageSink {
 public:
  void ShowMessage(bool, std::string_view text) override { Add(text); }
  void WriteLine(std::string_view text) override { Add(text); }
  const std::string& text() const { return text_; }

 private:
  void Add(std::string_view text) {
    if (text.empty()) return;
    if (!text_.empty()) text_ += ' ';
    text_ += text;
  }
  std::string text_;
};

// Puts the routines of the shell's keys back as they were when it is destroyed, also when the
// editor is left by an exception (the assembler's table shortage ends the program).
class HookGuard {
 public:
  explicit HookGuard(keys::KeyReader& keys) : keys_(keys) {
    for (std::size_t i = 0; i < kShellKeys.size(); ++i) saved_[i] = keys_.FunctionKeyHook(kShellKeys[i]);
  }
  ~HookGuard() {
    for (std::size_t i = 0; i < kShellKeys.size(); ++i) keys_.SetFunctionKeyHook(kShellKeys[i], saved_[i]);
  }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;

 private:
  keys::KeyReader& keys_;
  std::array<std::function<void()>, kShellKeys.size()> saved_;
};

}  // namespace

class EditorShell::RoutineRunning {
 public:
  explicit RoutineRunning(EditorShell& shell) : shell_(shell) { ++shell_.routinesRunning_; }
  ~RoutineRunning() { --shell_.routinesRunning_; }
  RoutineRunning(const RoutineRunning&) = delete;
  RoutineRunning& operator=(const RoutineRunning&) = delete;

 private:
  EditorShell& shell_;
};

EditorShell::EditorShell(Editor& editor, keys::KeyReader& keys, platform::Screen& screen, help::HelpViewer& help,
                         assembler::Assembler& assembler, cpu::SimMemory& memory, std::string& helpTopic,
                         bool& protectedText)
    : editor_(editor),
      keys_(keys),
      screen_(screen),
      help_(help),
      assembler_(assembler),
      memory_(memory),
      helpTopic_(helpTopic),
      protectedText_(protectedText) {}

void EditorShell::EditFile(std::string_view name) {
  HookGuard guard(keys_);
  keys_.SetFunctionKeyHook(1, [this] { ShowEditorHelp(); });
  keys_.SetFunctionKeyHook(2, [this] { SaveText(SaveMode::Now); });
  keys_.SetFunctionKeyHook(3, [this] { OpenOtherFile(); });
  keys_.SetFunctionKeyHook(4, [this] { NextError(); });
  keys_.SetFunctionKeyHook(9, [this] { AssembleText(); });
  editor_.SetLeaveRoutine([this](SaveMode mode) { SaveText(mode); });
  editor_.EditFile(name);
}

void EditorShell::ClearRowOne() {
  screen_.GotoXY(1, 1);
  screen_.ClearToEndOfLine();
}

void EditorShell::WriteRowOne(std::string_view text) {
  ClearRowOne();
  screen_.Write(text.substr(0, kRowOneLength));
}

void EditorShell::ShowPending(std::string text) {
  if (text.size() > kRowOneLength) text.resize(kRowOneLength);
  editor_.Post(LoopRequest::Message(std::move(text)));
}

void EditorShell::WaitForEsc() {
  while (keys_.GetKey() != kEsc) {
  }
}

SaveOutcome EditorShell::SaveText(SaveMode mode) {
  Editor& editor = editor_;
  if (mode == SaveMode::AskFirst && editor.textModified() && !protectedText_) {
    std::string question = "Speichern? (J/N/ESC)";
    if (editor.windowWidth() >= 50) question = " Text noch nicht gespeichert! " + question;
    WriteRowOne(question);
    helpTopic_ = "EditSpeichern";
    std::uint8_t key = 0;
    do {
      key = keys_.GetKey();
      key = static_cast<std::uint8_t>(common::ToUpperAscii(static_cast<char>(key)));
    } while (key != 'J' && key != 'N' && key != kEsc && key != kCtrlU);
    ClearRowOne();
    if (key == kEsc || key == kCtrlU) {
      editor.Post(LoopRequest::Stay());
      return SaveOutcome::Cancelled;
    }
    if (key == 'N') {
      editor.SetTextModified(false);
      return SaveOutcome::Declined;
    }
  } else if (mode == SaveMode::AskFirst || protectedText_) {
    return SaveOutcome::Declined;
  }
  // The line being edited belongs to the text that is saved.
  editor.CommitLine();
  WriteRowOne(" Speichern des Textes");
  platform::FileError error = 0;
  const WriteOutcome outcome = editor.text().WriteText(editor.fileName(), error, platform::Backup::Keep);
  ClearRowOne();
  if (outcome == WriteOutcome::Written) {
    editor.SetTextModified(false);
    return SaveOutcome::Saved;
  }
  // Nothing was lost: the text stays modified, the file and its backup as they were, and a user
  // who was leaving stays in the editor to see why.
  keys_.console().Beep();
  editor.Post(LoopRequest::Stay());
  ShowPending(outcome == WriteOutcome::RefusedPartial
                  ? " Text nur teilweise geladen, nicht gespeichert: " + editor.fileName()
                  : " Datei kann nicht geschrieben werden: " + editor.fileName());
  return SaveOutcome::Failed;
}

// While editing, F1 on an 8085 mnemonic opens its section of the instruction reference; in a
// question or a search the topic of that context stays.
void EditorShell::ShowEditorHelp() {
  const RoutineRunning running(*this);
  const std::string mnemonic =
      helpTopic_ == "Editor" ? MnemonicAt(editor_.model().lineBuffer(), editor_.cursor().column) : "";
  help_.ShowHelp(mnemonic.empty() ? helpTopic_ : mnemonic);
}

void EditorShell::OpenOtherFile() {
  Editor& editor = editor_;
  // Only between two commands: a command that waits for a key inside (a position prompt, a
  // prefix) holds on to the lines of the present text, and so does another routine's question.
  if (!editor.BetweenCommands() || routinesRunning_ > 0 || !readLine_) {
    keys_.console().Beep();
    return;
  }
  const RoutineRunning running(*this);
  WriteRowOne(" Dateiname zum Lesen: ");
  const std::string answer = readLine_();
  // The view is set up anew either way: the answer may have run on over the rows below row 1.
  editor.Post(LoopRequest::MoveTo(editor.cursor()));
  if (answer.empty()) return;
  const SaveOutcome saved = SaveText(SaveMode::AskFirst);
  if (saved == SaveOutcome::Cancelled || saved == SaveOutcome::Failed) return;
  editor.LoadFile(answer);
  // The new text is protected exactly when ED would have opened it protected.
  protectedText_ = IsProgramText(answer);
  editor.Post(LoopRequest::MoveTo(EditCursor{}));
}

void EditorShell::RestartErrorWalk() {
  listingOpen_ = false;
  listing_.clear();
  listingLine_ = 0;
}

void EditorShell::AssembleText() {
  Editor& editor = editor_;
  const std::string& name = editor.fileName();
  if (common::ToUpperAscii(platform::SplitPath(name).extension).substr(0, 4) == ".LST") {
    ShowPending(" \".LST\"-Datei kann nicht assembliert werden!");
    return;
  }
  const RoutineRunning running(*this);
  const SaveOutcome saved = SaveText(SaveMode::AskFirst);
  if (saved == SaveOutcome::Cancelled || saved == SaveOutcome::Failed) return;
  WriteRowOne(" Assemblieren von Datei " + name);
  RestartErrorWalk();
  CollectedMessages messages;
  const assembler::AssemblyResult result = assembler_.AssembleFile(memory_, name, messages);
  if (!messages.text().empty()) {
    WriteRowOne(" " + messages.text() + " - ESC dr\x81" + "cken");
    WaitForEsc();
  }
  if (result.errorCount <= 0) {
    ShowPending(" Kein Fehler aufgetreten");
    return;
  }
  WriteRowOne(" Fehler beim Assemblieren aufgetreten - ESC dr\x81" + std::string("cken"));
  WaitForEsc();
}

bool EditorShell::OpenListing() {
  const std::string name = platform::SplitPath(editor_.fileName()).name;
  platform::TextReader reader;
  if (reader.Open(name + ".LST") != 0) {
    WriteRowOne("Listing-Datei " + name + ".LST  nicht gefunden - ESC dr\x81" + "cken");
    helpTopic_ = "NoListing";
    WaitForEsc();
    return false;
  }
  listing_.clear();
  std::string line;
  while (reader.ReadLine(line, 255)) listing_.push_back(line);
  listingLine_ = 0;
  listingOpen_ = true;
  return true;
}

void EditorShell::NextError() {
  if (assembler_.errorCount() <= 0) {
    ShowPending(" Keine Fehler aufgetreten");
    return;
  }
  if (!listingOpen_ && !OpenListing()) return;
  // Up to and including the next error line, or to the end of the listing.
  const std::string* last = nullptr;
  while (listingLine_ < listing_.size()) {
    last = &listing_[listingLine_++];
    if (!last->empty() && (*last)[0] == '*') break;
  }
  const std::optional<assembler::ListedError> error =
      last != nullptr ? assembler::ParseErrorLine(*last) : std::optional<assembler::ListedError>{};
  // At its end the walk starts again at the first error with the next press.
  if (listingLine_ >= listing_.size()) RestartErrorWalk();
  if (!error) return;
  ShowPending(" " + error->message);
  if (error->column < 1 || error->lineNumber < 1) return;
  editor_.Post(LoopRequest::MoveTo(EditCursor{error->column, 5, error->lineNumber}));
}

}  // namespace zam::editor
