// The full-screen source editor: the text model (the text, which lives for the whole run of the
// program, the cursor kept between runs, the marks and the modes), the view that draws it, and
// the edit loop that reads one key at a time and runs its command. The commands change the model;
// the loop then draws the window and the status line from it. A command that asks something on
// row 1 (a search text, a block position, a file name) reads its keys itself and draws the text
// rows first when it has moved the cursor.
//
// The editor is handed the key reader, the screen and the heap, and knows nothing of the monitor:
// the monitor's ED command opens a full-screen window and calls EditFile, and a test can drive it
// on a scripted console alone. What the function-key routines of the editor's shell want of the
// loop (leaving called off, the cursor put elsewhere, a message on row 1) they post as one
// LoopRequest, which the loop applies after the key that ran them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorView.h"
#include "editor/TextBuffer.h"
#include "editor/TextModel.h"
#include "keys/KeyReader.h"
#include "platform/Environment.h"
#include "platform/Screen.h"

namespace zam::editor {

// How the text is to be saved: at once (F2, ^K S), or asking first when it has changed (leaving,
// F3, F9).
enum class SaveMode { Now, AskFirst };

// What a function-key routine or the leave routine asks of the edit loop. Posted requests are
// merged: a later cursor position or message replaces an earlier one.
struct LoopRequest {
  bool stay = false;                 // leaving is called off: editing goes on
  std::optional<EditCursor> moveTo;  // the cursor goes there, the view set up anew
  std::string message;               // shown on row 1 until the next key (empty: none)

  static LoopRequest Stay() {
    LoopRequest request;
    request.stay = true;
    return request;
  }
  static LoopRequest MoveTo(const EditCursor& cursor) {
    LoopRequest request;
    request.moveTo = cursor;
    return request;
  }
  static LoopRequest Message(std::string text) {
    LoopRequest request;
    request.message = std::move(text);
    return request;
  }
};

class Editor {
 public:
  Editor(keys::KeyReader& keys, platform::Screen& screen, platform::Heap heap = {});
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Opens `name` (or resumes the present text when `name` is empty and there is one; a new text
  // "NONAME.ZAM" when there is none) and runs the edit loop over the screen's current window until
  // the user leaves. The text stays in memory afterwards.
  void EditFile(std::string_view name);
  // Runs the edit loop on the present text; `width` columns, `height` rows besides the last.
  void EditLoop(int width, int height, bool statusLine);

  // --- the text -----------------------------------------------------------------------------------
  TextBuffer& text() { return model_.text(); }
  const TextBuffer& text() const { return model_.text(); }
  const TextModel& model() const { return model_; }
  const EditCursor& cursor() const { return model_.cursor(); }
  const EditModes& modes() const { return model_.modes(); }
  bool textModified() const { return model_.modified(); }
  void SetTextModified(bool modified) { model_.SetModified(modified); }
  // Changes since the text was loaded or saved, which the file does not hold (see TextModel).
  bool textUnsaved() const { return model_.unsaved(); }
  void TextSaved() { model_.Saved(); }
  // Stores the line buffer's change in the text (see TextModel).
  void CommitLine() { model_.CommitLine(); }
  // Disposes of the text and loads the named file (the text's name from now on), unchanged: in
  // the encoding of text files (below), but the help and the manual (ZAM.HLP, ZAM.DOC), which are
  // the program's own code page 437 files, in code page 437.
  LoadOutcome LoadFile(std::string_view name);
  // The encoding of text files (UTF-8 with ZEICHENSATZ:UTF8): the edited file, the block files of
  // ^K R and ^K W. With UTF-8, tabs show to the next multiple of eight columns as well.
  void SetTextEncoding(platform::TextEncoding encoding) {
    textEncoding_ = encoding;
    view_.SetTabsExpanded(encoding == platform::TextEncoding::Utf8);
  }
  platform::TextEncoding textEncoding() const { return textEncoding_; }
  const std::string& fileName() const { return fileName_; }
  void SetFileName(std::string_view name);
  // The result of the last load.
  LoadOutcome lastLoad() const { return lastLoad_; }
  // Where the emergency copy of the text goes when SIGHUP or SIGTERM ends the program: beside its
  // file, the file's name with ".RET" added (never the file itself). Written only when the text
  // holds changes that the file does not, and only when `rescuable` (the help and the manual are
  // not).
  std::string EmergencyCopyName() const { return fileName_ + ".RET"; }
  void SetRescuable(bool rescuable) { rescuable_ = rescuable; }
  const SearchSettings& search() const { return search_; }

  // --- the window -------------------------------------------------------------------------------
  int windowWidth() const { return view_.width(); }
  int horizontalOffset() const { return view_.horizontalOffset(); }
  // The movement key being repeated while its key is held down (0 between commands).
  std::uint8_t repeatKey() const { return repeatKey_; }
  void SetAttributes(const EditorAttributes& attributes) { view_.SetAttributes(attributes); }
  const EditorAttributes& attributes() const { return view_.attributes(); }

  // --- what the program around the editor hands it ------------------------------------------------
  // Told which help section F1 should show ("Suchen" while a search asks, "Editor" afterwards).
  void SetHelpTopicHook(std::function<void(std::string_view)> hook) { helpTopicHook_ = std::move(hook); }
  // Runs when the user leaves, asked to save with the question; it posts `stay` to call leaving off.
  using LeaveRoutine = std::function<void(SaveMode)>;
  void SetLeaveRoutine(LeaveRoutine routine) { leaveRoutine_ = std::move(routine); }
  void Post(const LoopRequest& request);
  // True while the loop waits for the next command key (not inside a command's own question).
  bool BetweenCommands() const { return betweenCommands_; }

 private:
  struct KeyCommand {
    std::uint8_t key;
    void (Editor::*command)();
  };
  static const KeyCommand kPlainKeys[];
  static const KeyCommand kQKeys[];
  static const KeyCommand kKKeys[];
  // Runs the command of `key` in `map`; false when the map has none.
  bool RunCommand(const KeyCommand* map, std::size_t size, std::uint8_t key);
  template <std::size_t N>
  bool RunCommand(const KeyCommand (&map)[N], std::uint8_t key) {
    return RunCommand(map, N, key);
  }

  // --- the loop -----------------------------------------------------------------------------------
  void SetUpView();
  // Applies a posted move; the message stays for the frame.
  void ApplyMove();
  // The view of one key: scrolled to the cursor, the text rows, the status line and a message or
  // the memory warning on row 1, the cursor in place.
  void Frame();
  // A key inside a command (a prefix's second key, a question's answer). What the command has
  // changed so far is drawn by the command before it asks (ShowCursor, WaitForEsc, AskReplace).
  std::uint8_t ReadKey();
  void Beep();
  void SoundRefusals();
  // The loop's sideways scroll: when the cursor's column is outside the window, the change pending
  // on its line is committed and the window scrolls just far enough.
  void ScrollToCursor();
  // ScrollToCursor, the text rows drawn, then the screen's cursor put on the cursor's cell.
  void ShowCursor();
  void SetHelpTopic(std::string_view topic) {
    if (helpTopicHook_) helpTopicHook_(topic);
  }
  void ShowMessage(std::string message) { Post(LoopRequest::Message(std::move(message))); }
  // The repeating-movement pattern: while the movement can step, step; go on while its key has
  // been pressed again in the meantime.
  void Repeat(std::uint8_t code, Movement movement);
  // A press of `code` repeated for as long as the same key is waiting.
  template <class Press>
  void RepeatPress(std::uint8_t code, Press press);

  // --- the commands of the key maps ---------------------------------------------------------------
  void TypeCharacter(std::uint8_t character);
  void NewLine() { model_.NewLine(); }
  void Backspace() { model_.Backspace(); }
  void DeleteChar() { model_.DeleteChar(); }
  void DeleteWord() { model_.DeleteWord(); }
  void DeleteLine();
  void SplitLine();
  void TypeControlCode();
  void ToggleInsert() { model_.ToggleInsert(); }
  void TabRight() { model_.TabRight(); }
  void CursorLeft() { model_.CursorLeft(); }
  void CursorRight() { model_.CursorRight(); }
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void WordLeft() { model_.WordLeft(); }
  void WordRight() { model_.WordRight(); }
  void ScrollDown();
  void ScrollUp();
  void QPrefix();
  void KPrefix();
  void Leave() { leaving_ = true; }
  // ^Q
  void LineStart() { model_.LineStart(); }
  void LineEnd() { model_.LineEnd(); }
  void WindowTop() { model_.WindowTop(); }
  void WindowBottom() { model_.WindowBottom(); }
  void TextTop();
  void TextEnd();
  void DeleteToLineEnd() { model_.DeleteToLineEnd(); }
  void RestoreLine() { model_.RestoreLine(); }
  void ToggleIndent() { model_.ToggleIndent(); }
  void FindAsking();
  void ReplaceAsking();
  // ^K
  void MarkBlockBegin() { model_.SetMark(TextModel::Mark::Begin, true); }
  void MarkBlockEnd() { model_.SetMark(TextModel::Mark::End, true); }
  void HideBlock() { model_.HideBlock(); }
  void MarkWord() { model_.MarkWord(); }
  void MarkLine() { model_.MarkLine(); }
  void ToggleColumnBlocks() { model_.ToggleColumnBlocks(); }
  void CopyBlock();
  void MoveBlock();
  void DeleteBlock();
  void SaveWithF2Routine() { keys_.RunFunctionKeyHook(2); }
  void ReadBlockFile();
  void WriteBlockFile();
  // ^K W once the name is known.
  void WriteBlockTo(const std::string& name);
  // A question on row 1, answered with J or N (Esc and Ctrl-U count as N).
  bool AskYesNo(std::string_view question);

  // --- search and replace ---------------------------------------------------------------------
  void Find(bool prompt);
  void Replace(bool prompt);
  void RepeatLastSearch();
  // Reads up to 32 characters at the console cursor; Esc gives an empty text.
  void ReadPromptText(std::string& text);
  void ReadSearchOptions();
  // The answer to "Ersetzen (j/n)?": J, N or Ctrl-U, while the cursor blinks between the question
  // and the match.
  std::uint8_t AskReplace();
  // Draws the text rows, then reads keys until Esc.
  void WaitForEsc();

  // --- block prompts --------------------------------------------------------------------------
  // Lets the user move the cursor to a position and take it with Enter; false after Ctrl-U.
  // Without a mark the position is the target of a copy or move, of which only the cursor counts.
  bool AskPosition(std::string_view prompt, std::optional<TextModel::Mark> mark);
  enum class BlockKind { Delete, Copy, Move };
  // Asks for the positions that are missing; false when the user cancelled.
  bool AskBlock(BlockKind kind);
  // Row 1 after a prompt: the status line, or without one the first text row.
  void RestoreRowOne();
  // What a block command's outcome means to the user: a beep, and the memory message.
  void ReportBlockOutcome(BlockOutcome outcome);

  keys::KeyReader& keys_;
  platform::Screen& screen_;
  TextModel model_;
  EditorView view_;
  std::string fileName_;
  platform::TextEncoding textEncoding_ = platform::TextEncoding::Cp437;
  LoadOutcome lastLoad_ = LoadOutcome::Loaded;
  // The emergency copy's host path, made when the text gets its name: the signal handler that
  // writes the copy may not make it.
  std::string emergencyPath_;
  bool rescuable_ = true;
  // The ending routine (platform::SetEndingRoutine): writes the emergency copy of the editor that
  // is registered, from inside the signal handler.
  static void WriteEmergencyCopy();
  SearchSettings search_;
  std::function<void(std::string_view)> helpTopicHook_;
  LeaveRoutine leaveRoutine_;
  LoopRequest request_;
  bool leaving_ = false;
  bool betweenCommands_ = false;
  std::uint8_t repeatKey_ = 0;
};

}  // namespace zam::editor
