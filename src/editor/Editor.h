// The full-screen source editor: the text (a TextBuffer that lives for the whole run of the
// program), the cursor kept between runs, the mode flags, and the edit loop with its screen, its
// cursor movements and its editing commands. It is handed the key reader, the screen and the heap,
// and knows nothing of the monitor: the monitor's ED command opens a full-screen window and calls
// EditFile, and a test can drive it on a scripted console alone.
//
// Coordinates: columns and line numbers count from 1; a "text row" counts from 1 in the text area
// (below the status line); "window rows" and "window columns" count in the screen's current
// window, which the editor fills.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/TextBuffer.h"
#include "keys/KeyReader.h"
#include "platform/Environment.h"
#include "platform/Screen.h"

namespace zam::editor {

// The cursor: kept between runs of the editor.
struct EditCursor {
  int column = 1;  // 1..256
  int row = 1;     // text row, 1..textRows
  int line = 1;    // line number
};

struct BlockMark {
  LineNode* node = nullptr;  // filled in only when a block command locates the block
  int column = 0;
  int line = 0;
  bool set = false;
};

struct EditorAttributes {
  std::uint8_t text = 0x0F;    // white on black
  std::uint8_t block = 0x70;   // black on light grey
  std::uint8_t status = 0x07;  // light grey on black
};

// The state of one run of the edit loop.
struct EditState {
  BlockMark blockBegin;
  BlockMark blockEnd;  // the position just after the block's last character
  int width = 80;      // W: columns of the window
  int height = 24;     // H: rows of the window minus 1
  bool statusLine = true;
  int textRows = 22;         // rows the cursor may use
  int firstRowOffset = 1;    // text row r is window row r + firstRowOffset
  int horizontalOffset = 0;  // text columns scrolled out to the left
  std::uint8_t key = 0;      // the last key read
  LineNode* current = nullptr;
  std::string lineBuffer;  // the working copy of the current line
};

// The characters that make up words: digits and ASCII letters.
bool IsWordChar(std::uint8_t character);

// What find and replace remember between runs of the editor.
struct SearchSettings {
  enum class Kind { Find, Replace };
  std::string searchText;   // at most 32 characters
  std::string replaceText;  // at most 32 characters
  std::string optionsText;  // at most 32 characters
  bool ignoreCase = false;  // U
  bool wholeWords = false;  // W
  bool backwards = false;   // B
  bool global = false;      // G
  bool noAsk = false;       // N
  Kind lastKind = Kind::Find;
  bool searchDone = false;
};

// Position (1-based) of pattern in text at or after start; 0 when there is none.
int FindForward(std::string_view pattern, std::string_view text, int start, bool ignoreCase);
// Start of the last occurrence of pattern in text that ends at or before limit; 0 when none.
int FindBackward(std::string_view pattern, std::string_view text, int limit, bool ignoreCase);

class Editor {
 public:
  Editor(keys::KeyReader& keys, platform::Screen& screen, platform::Heap heap = {});
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Opens `name` (or resumes the present text when `name` is empty and there is one; a new text
  // "NONAME.ZAM" when there is none) and runs the edit loop over the screen's current window until
  // the user leaves. The text stays in memory afterwards.
  void EditFile(std::string_view name);
  // Runs the edit loop on the present text; width and height as in EditState (H = rows - 1).
  void EditLoop(int width, int height, bool statusLine);

  TextBuffer& text() { return text_; }
  const TextBuffer& text() const { return text_; }
  EditCursor& cursor() { return cursor_; }
  EditState& state() { return state_; }
  const std::string& fileName() const { return fileName_; }
  void SetFileName(std::string_view name) { fileName_ = std::string(name.substr(0, 255)); }
  // The result of the last load of EditFile.
  LoadOutcome lastLoad() const { return lastLoad_; }

  // Program-wide editor settings and flags; they keep their values between runs.
  bool insertMode = true;
  bool autoIndent = true;
  bool columnBlocks = false;
  std::uint8_t repeatKey = 0;
  bool textModified = false;
  EditorAttributes attributes;

  SearchSettings search;
  bool screenUpdates = true;  // off while a replace without questions runs after a key press
  // Tells the program which help section F1 should show ("Suchen" while a search asks).
  std::function<void(std::string_view)> helpTopicHook;

  // Requests that function-key routines leave for the loop, and the leave routine.
  bool leaveRequested = false;
  bool repositionRequest = false;
  EditCursor requestedCursor;
  bool messagePending = false;
  std::string pendingMessage;
  bool askBeforeSave = false;
  std::function<void()> leaveHook;  // runs when the user leaves; may clear leaveRequested
  // On while the loop waits for the next command key (not inside a command's own prompt).
  bool readingCommand = false;

  // --- the text buffer's commit step -----------------------------------------------------------
  // Drops the line buffer's trailing blanks and stores it in the current node when it differs.
  void CommitLine();

  // --- drawing --------------------------------------------------------------------------------
  void PutEditorText(std::string_view text, int x, int y);
  void DrawSegment(std::string_view text, int from, int textRow, int toColumn);
  void DrawLine(std::string_view text, int from, int textRow, int lineNumber);
  // Draws the text rows from `fromRow` to the last, starting with `node`. Returns true when the
  // redraw was abandoned because the key in repeatKey was pressed again.
  bool RedrawWindow(const LineNode* node, int fromRow);
  LineNode* TopLine() const;
  void DrawStatusLine();
  void DrawPosition();
  void SetUpView();

  // --- movements ------------------------------------------------------------------------------
  void CursorLeft();
  void CursorRight();
  void TabRight();
  void LineStart();
  void LineEnd();
  void WindowTop();
  void WindowBottom();
  void TextTop();
  void TextEnd();
  void LineDown();
  void LineUp();
  void PageDown();
  void PageUp();
  void ScrollUp();
  void ScrollDown();
  void WordRight();
  void WordLeft();

  // --- editing commands -----------------------------------------------------------------------
  void InsertChar(std::uint8_t character);
  void DeleteCharAt();
  bool JoinNextLine();
  void Backspace();
  void DeleteChar();
  void DeleteWord();
  void DeleteLine();
  void SplitLine(bool repeat);
  void NewLine();
  void DeleteToLineEnd();
  void RestoreLine();
  void ToggleInsert();
  void ToggleIndent();
  // Keeps the set marks in step with a change at the cursor: dl lines inserted (or removed, when
  // negative) below the cursor's line, dc columns inserted (or removed) at the cursor column.
  void AdjustMarks(int columnChange, int lineChange);

  // --- search and replace -----------------------------------------------------------------------
  void Find(bool prompt);
  void Replace(bool prompt);
  void RepeatLastSearch();
  bool FindNext();
  bool IsWholeWord(std::string_view text, int position) const;
  // Reads up to 32 characters at the console cursor; Esc gives an empty text.
  void ReadPromptText(std::string& text);
  void ReadSearchOptions();

  // --- blocks ---------------------------------------------------------------------------------
  void SetMark(BlockMark& mark, bool redraw);
  void HideBlock();
  void ToggleColumnBlocks();
  void MarkWord();
  void MarkLine();
  void CopyBlock();
  void MoveBlock();
  void DeleteBlock();
  bool BlockValid() const;
  bool CursorInBlock() const;
  bool CursorAtMark(const BlockMark& mark) const;
  void LocateBlock();
  // Lets the user move the cursor to a position and take it with Enter; false after Ctrl-U.
  bool AskPosition(std::string_view prompt, BlockMark& mark);
  enum class BlockKind { Delete, Copy, Move };
  // Asks for the positions that are missing; false when the user cancelled.
  bool AskBlock(BlockKind kind);
  void RestoreRowOne();
  void DeleteBlockText();
  // The block's text (located first); column blocks give whole lines from column 1.
  std::vector<std::string> CopyBlockToList() const;
  void InsertLines(const std::vector<std::string>& list);

  // --- block files ----------------------------------------------------------------------------
  void WriteBlockFile();
  void ReadBlockFile();

 private:
  // The next key: one held back from an abandoned redraw first, else the key reader's.
  std::uint8_t ReadKey();
  void Dispatch(std::uint8_t key);
  // Scrolls sideways just far enough that the cursor's column is in the window.
  void ScrollToCursor();
  // ScrollToCursor, then the screen's cursor put on the cursor's cell.
  void ShowCursor();
  // True when a copy of `list` leaves the heap at or above the reserve; otherwise beeps and
  // leaves the memory warning for the loop.
  bool ListFits(const std::vector<std::string>& list);
  // True when a column block inserted at the cursor leaves every line within 255 characters
  // (after the block's own removal, for a move); otherwise beeps.
  bool ColumnInsertFits(bool afterDeletion);
  void QPrefix();
  void KPrefix();
  void ShowPrefix(std::string_view text);
  // Writes straight into the cells of the window (window coordinates), no translation.
  void PutCells(int x, int y, std::string_view text, std::uint8_t attribute);
  void Beep();
  void SetHelpTopic(std::string_view topic) {
    if (helpTopicHook) helpTopicHook(topic);
  }
  // Writes text at row 1, column 1 through the console and clears the rest of the row.
  void RowOneText(std::string_view text);
  void WaitForEsc();
  // Draws every text row again, the cursor's line from the line buffer: after a console line
  // input on row 1, whose echo may have run on over the rows below.
  void RedrawTextRows();
  // The answer to "Ersetzen (j/n)?": J, N or Ctrl-U, while the cursor blinks between the question
  // and the match.
  std::uint8_t AskReplace();
  // The repeating-movement pattern: while `canStep`, take a step and redraw; go on while the
  // redraw was abandoned for the same key.
  template <class CanStep, class Step>
  void Repeat(std::uint8_t code, CanStep canStep, Step step);
  // Makes the next repeating movement take one step only: used where a command moves the cursor
  // on its own behalf (Backspace, Enter, the word movements across lines).
  void OneStep() { repeatable_ = false; }
  // Marks after the next line was joined onto the cursor's line at `joinColumn` (the length of
  // the cursor's line before the join): marks on the joined line move up onto the same text.
  void MarksAfterJoin(int joinColumn);
  int Length() const { return static_cast<int>(state_.lineBuffer.size()); }
  std::uint8_t CharAt(int column) const {
    return static_cast<std::uint8_t>(state_.lineBuffer[static_cast<std::size_t>(column - 1)]);
  }

  keys::KeyReader& keys_;
  platform::Screen& screen_;
  TextBuffer text_;
  EditCursor cursor_;
  EditState state_;
  std::string fileName_;
  LoadOutcome lastLoad_ = LoadOutcome::Loaded;
  std::uint8_t editAttr_ = 0x0F;  // the attribute PutEditorText writes with
  std::uint8_t heldKey_ = 0;      // a key read during an abandoned redraw, not the repeat key
  bool repeatable_ = true;        // off for one movement taken on another command's behalf
};

}  // namespace zam::editor
