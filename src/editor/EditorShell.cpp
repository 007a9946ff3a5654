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
std::string MnemonicAt(LineView line, int column) {
  auto letter = [&line](int at) {
    if (at < 1 || at > static_cast<int>(line.size())) return false;
    const platform::TextChar c = line[static_cast<std::size_t>(at - 1)];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  int at = letter(column) ? column : column - 1;
  if (!letter(at)) return "";
  int first = at, last = at;
  while (letter(first - 1)) --first;
  while (letter(last + 1)) ++last;
  const std::string word = common::ToUpperAscii(
      LineToCp437(line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1))));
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
// A report is a message with the beep and what follows it without one (the name of the file that
// could not be written, for one).
class CollectedMessages : public common::MessageSink {
 public:
  void ShowMessage(bool beep, std::string_view text) override {
    if (beep) reports_.emplace_back();
    Add(text);
  }
  void WriteLine(std::string_view text) override { Add(text); }
  const std::vector<std::string>& reports() const { return reports_; }

 private:
  void Add(std::string_view text) {
    if (text.empty()) return;
    if (reports_.empty()) reports_.emplace_back();
    if (!reports_.back().empty()) reports_.back() += ' ';
    reports_.back() += text;
  }
  std::vector<std::string> reports_;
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

// What a save over the text's own file would lose that the user is asked about.
std::string LossQuestion(const LoadReport& load) {
  if (load.outcome == LoadOutcome::ReadError)
    return " Datei nicht ganz gelesen, ihr Rest geht verloren! Speichern? (J/N)";
  if (load.textAfterEnd && load.linesCut > 0)
    return " Enden langer Zeilen und Text nach Ctrl-Z gehen verloren! Speichern? (J/N)";
  if (load.textAfterEnd) return " Der Text nach Ctrl-Z in der Datei geht verloren! Speichern? (J/N)";
  return " Die Enden zu langer Zeilen gehen verloren! Speichern? (J/N)";
}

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
  editor_.SetRescuable(!protectedText_);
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

bool EditorShell::AskYesNo(std::string_view question) {
  WriteRowOne(question);
  std::uint8_t key = 0;
  do {
    key = static_cast<std::uint8_t>(common::ToUpperAscii(static_cast<char>(keys_.GetKey())));
  } while (key != 'J' && key != 'N' && key != kEsc && key != kCtrlU);
  ClearRowOne();
  return key == 'J';
}

SaveOutcome EditorShell::RefuseSave(std::string message) {
  // Nothing was lost: the text stays modified, the file and its backup as they were, and a user
  // who was leaving stays in the editor to see why.
  keys_.console().Beep();
  editor_.Post(LoopRequest::Stay());
  ShowPending(std::move(message));
  return SaveOutcome::Failed;
}

SaveOutcome EditorShell::SaveText(SaveMode mode) {
  Editor& editor = editor_;
  if (mode == SaveMode::AskFirst) {
    if (!editor.textModified()) return SaveOutcome::Declined;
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
  }
  // The help and the manual are never written; ^K W can still write a block of them elsewhere.
  if (protectedText_) return RefuseSave(" Gesch\x81tzter Text wird nicht gespeichert (Block mit ^K W schreiben)");
  const std::string& name = editor.fileName();
  // The line being edited belongs to the text that is saved.
  editor.CommitLine();
  const WriteRisks risks = editor.text().RisksOfWriting(name);
  if (risks.notAFile) return RefuseSave(" Keine gew\x94hnliche Datei, nicht gespeichert: " + name);
  if (risks.unread) return RefuseSave(" Datei nicht lesbar, Text nicht gespeichert: " + name);
  if (risks.loadedInPart) return RefuseSave(WriteFailureMessage(WriteOutcome::RefusedPartial, name));
  const bool asked = (risks.notWhole.NotWhole() && !AskYesNo(LossQuestion(risks.notWhole))) ||
                     (risks.changedOnDisk && !AskYesNo(" Datei wurde inzwischen ver\x84ndert! \x9A"
                                                       "berschreiben? (J/N)"));
  if (asked) {
    editor.Post(LoopRequest::Stay());
    return SaveOutcome::Cancelled;
  }
  WriteRowOne(" Speichern des Textes");
  platform::FileError error = 0;
  const WriteOutcome outcome = editor.text().WriteText(name, error, platform::Backup::Keep);
  ClearRowOne();
  if (outcome == WriteOutcome::Written) {
    editor.TextSaved();
    return SaveOutcome::Saved;
  }
  keys_.console().deviceErrors().Report(error, platform::TransferDirection::Write);
  return RefuseSave(WriteFailureMessage(outcome, name));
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
  // The new text is protected exactly when ED would have opened it protected, and from where ED
  // would have opened it.
  protectedText_ = IsProgramText(answer);
  editor.LoadFile(protectedText_ && programFile_ ? programFile_(common::ToUpperAscii(answer)) : answer);
  editor.SetRescuable(!protectedText_);
  editor.Post(LoopRequest::MoveTo(EditCursor{}));
}

void EditorShell::RestartErrorWalk(bool listingWritten) {
  listingOld_ = !listingWritten;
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
  const bool changed = editor.textModified();
  const SaveOutcome saved = SaveText(SaveMode::AskFirst);
  if (saved == SaveOutcome::Cancelled || saved == SaveOutcome::Failed) return;
  // N assembles the file as it is on disk; the change in the editor is still not saved.
  if (saved == SaveOutcome::Declined && changed) editor.SetTextModified(true);
  WriteRowOne(" Assemblieren von Datei " + name);
  CollectedMessages messages;
  const assembler::AssemblyResult result = assembler_.AssembleFile(memory_, name, messages);
  RestartErrorWalk(result.listingWritten);
  if (assembled_) assembled_(name, result, messages);
  // Each report on a row 1 of its own, so that every file that could not be written is named.
  for (const std::string& message : messages.reports()) {
    if (message.empty()) continue;
    WriteRowOne(" " + message + " - ESC dr\x81" + "cken");
    WaitForEsc();
  }
  if (result.errorCount <= 0) {
    // A listing or HEX file that was not written is no success, whatever the program's errors.
    if (result.filesWritten) ShowPending(" Kein Fehler aufgetreten");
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
  if (listingOld_) {
    // Its error lines belong to another text than the one just assembled.
    ShowPending(" Listing-Datei " + name + ".LST stammt nicht von dieser Assemblierung");
    return false;
  }
  listing_.clear();
  std::string line;
  // Whole lines: an error far right in a long line has its caret beyond the 255th column.
  while (reader.ReadLine(line, assembler::kMaxListingLine)) listing_.push_back(line);
  if (reader.Error() != 0) {
    // Half a listing would lead to some of the errors only: the walk does not start.
    listing_.clear();
    WriteRowOne("Listing-Datei " + name + ".LST  nicht ganz lesbar - ESC dr\x81" + "cken");
    helpTopic_ = "NoListing";
    WaitForEsc();
    return false;
  }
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
  // The listing is written in the encoding of text files; its error columns count characters.
  ShowPending(" " + platform::TextToCp437(error->message, editor_.textEncoding()));
  if (error->column < 1 || error->lineNumber < 1) return;
  // The listing counts the file's lines; the text may hold a long line as pieces.
  const TextBuffer::Place place = editor_.text().PlaceOfFileLine(error->lineNumber, error->column);
  editor_.Post(LoopRequest::MoveTo(EditCursor{place.column, 5, place.line}));
}

}  // namespace zam::editor
