// The text being edited, as the editor's commands see it: the line list, the cursor's line with
// its working copy (the line buffer), the cursor, the two block marks and the three modes. Every
// command of the editor changes the text through here; nothing here draws, reads keys or sounds
// the bell. A refused change (a line that would grow beyond 255 characters) is counted in
// refusals(), which the edit loop turns into beeps.
//
// Which copy of the cursor's line is the truth: the line buffer. The screen shows the buffer on the
// cursor's row, and everything that reads the text as a whole (saving, searching, block
// operations, leaving the editor) commits the buffer first. Most commands commit at once; after
// ^Q Y and a replacement the change stays in the buffer until the next command that commits, and
// until then the stored line is only the state that ^Q L goes back to. Every other line's truth is
// its stored text.
//
// Coordinates: columns and line numbers count from 1. The cursor's row is its row in the text
// area of the window (1 to textRows); the movements keep it, because which line a page or a
// scroll reaches depends on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/TextBuffer.h"
#include "platform/Environment.h"

namespace zam::editor {

// The cursor: kept between runs of the editor.
struct EditCursor {
  int column = 1;  // 1..256
  int row = 1;     // text row, 1..textRows
  int line = 1;    // line number
  friend bool operator==(const EditCursor&, const EditCursor&) = default;
};

struct BlockMark {
  LineNode* node = nullptr;  // filled in only when a block operation locates the block
  int column = 0;
  int line = 0;
  bool set = false;
};

// Program-wide editor modes; they keep their values between runs.
struct EditModes {
  bool insertMode = true;
  bool autoIndent = true;
  bool columnBlocks = false;
};

// The movements that repeat while their key is held down.
enum class Movement { LineDown, LineUp, PageDown, PageUp, ScrollUp, ScrollDown };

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
int FindForward(LineView pattern, LineView text, int start, bool ignoreCase);
// Start of the last occurrence of pattern in text that ends at or before limit; 0 when none.
int FindBackward(LineView pattern, LineView text, int limit, bool ignoreCase);

// How a block command ended.
enum class BlockOutcome {
  Done,
  Refused,   // nothing to do (no valid block, or the cursor where it cannot go): nothing changed
  NoMemory,  // a copy would take the heap below the reserve: nothing changed
  TooLong,   // a column block would push a line beyond 255 characters: nothing changed
};

// What ^K W writes: the block's lines, each but the last followed by a line end; the last gets
// one too when `lastLineEnd` is on.
struct BlockFileText {
  std::vector<LineText> lines;
  bool lastLineEnd = false;
};

class TextModel {
 public:
  explicit TextModel(platform::Heap heap = {});
  TextModel(const TextModel&) = delete;
  TextModel& operator=(const TextModel&) = delete;

  // --- the text and its state -------------------------------------------------------------------
  TextBuffer& text() { return text_; }
  const TextBuffer& text() const { return text_; }
  const EditCursor& cursor() const { return cursor_; }
  // The cursor's line; null outside a run of the editor and after the text was replaced.
  const LineNode* current() const { return current_; }
  const LineText& lineBuffer() const { return lineBuffer_; }
  const BlockMark& blockBegin() const { return blockBegin_; }
  const BlockMark& blockEnd() const { return blockEnd_; }
  const EditModes& modes() const { return modes_; }
  // The text has changed since the question whether to save it was last answered (leaving asks).
  bool modified() const { return modified_; }
  void SetModified(bool modified) {
    modified_ = modified;
    if (modified) unsaved_ = true;
  }
  // The text has changed since it was loaded or last saved: what the file does not hold.
  bool unsaved() const { return unsaved_; }
  // The text was saved whole: nothing of it is unsaved.
  void Saved() { modified_ = unsaved_ = false; }
  // How many changes were refused since the last call (each is one beep).
  int TakeRefusals();

  // --- runs of the editor -----------------------------------------------------------------------
  // A run starts: the marks are forgotten and the cursor may use `textRows` rows.
  void StartRun(int textRows);
  // Finds the cursor's line anew (making one empty line of an empty text), clamping the cursor to
  // the text: at the start of a run, and after a command rebuilt the lines. True when the text
  // was empty (the cursor then goes to 1, 1, 1).
  bool SetUpCursor();
  // Moves the cursor to `target` after committing the line buffer, and sets it up there (as
  // SetUpCursor).
  bool MoveCursorTo(const EditCursor& target);
  // Disposes of the text and loads the named file (a regular file only, in the encoding) as the
  // new, unchanged text; the cursor stays where it was until it is set up on the new lines.
  LoadOutcome Load(std::string_view name, platform::TextEncoding encoding = platform::TextEncoding::Cp437);
  // Drops the line buffer's trailing blanks and stores it in the current line when it differs. In
  // a UTF-8 text a line whose only difference is in its trailing blanks (the cursor went beyond
  // its end and came back) stays as it is, so that a file only looked at is saved as it came.
  void CommitLine();
  // The line shown in the first text row.
  const LineNode* TopLine() const;

  // --- movements (each commits the line buffer first) -----------------------------------------
  void CursorLeft();
  void CursorRight();
  void TabRight();
  void LineStart();
  void LineEnd();
  void WindowTop();
  void WindowBottom();
  void TextTop();
  void TextEnd();
  void WordRight();
  void WordLeft();
  // The repeating movements: whether one can take a step now, and one step (the caller commits
  // before the first step and reloads the buffer after the last).
  bool CanMove(Movement movement) const;
  void Step(Movement movement);
  // One whole movement on another command's behalf: commit, one step, reload the buffer.
  void Move(Movement movement);
  // The line buffer holds the cursor's stored line again (after the steps of a movement).
  void ReloadLine();

  // --- editing ----------------------------------------------------------------------------------
  void InsertChar(platform::TextChar character);
  void DeleteCharAt();
  // Appends the next line to the line buffer when the two fit in 255 characters (a refusal
  // otherwise); does not commit. True when it joined.
  bool JoinNextLine();
  void Backspace();
  void DeleteChar();
  void DeleteWord();
  void DeleteLine();
  void SplitLine();
  void NewLine();
  void DeleteToLineEnd();
  void RestoreLine();
  void ToggleInsert() { modes_.insertMode = !modes_.insertMode; }
  void ToggleIndent() { modes_.autoIndent = !modes_.autoIndent; }
  void ToggleColumnBlocks();

  // --- search -----------------------------------------------------------------------------------
  // Moves the cursor to the next match of the settings' search text (committing first); false,
  // and nothing moved, when there is none.
  bool FindNext(const SearchSettings& search);
  // True when the match at `position` of `text` counts (whole words, when asked for).
  static bool IsWholeWord(const SearchSettings& search, LineView text, int position);
  // Replaces `searchLength` characters at the cursor by `replacement` in the line buffer (a
  // pending change). False, and nothing changed, when the line would grow beyond 255 characters.
  bool ReplaceAtCursor(int searchLength, LineView replacement);
  // Moves the cursor right by `count` columns, without a commit: behind a match or a replacement.
  void SkipColumns(int count) { cursor_.column += count; }

  // --- blocks -----------------------------------------------------------------------------------
  enum class Mark { Begin, End };
  // Puts the mark at the cursor. With `commitWhenComplete`, a block that both marks now make
  // commits the line buffer (the block is about to be shown).
  void SetMark(Mark mark, bool commitWhenComplete);
  void HideBlock();
  void MarkWord();
  void MarkLine();
  bool BlockValid() const;
  bool CursorInBlock() const;
  bool CursorAtMark(const BlockMark& mark) const;
  // The commands of ^K Y, ^K C and ^K V once both marks are set (and, for ^K C and ^K V, the
  // cursor at the target).
  BlockOutcome DeleteBlock();
  BlockOutcome CopyBlock();
  BlockOutcome MoveBlock();
  // What ^K W writes for the marked block (BlockValid first).
  BlockFileText BlockFile();
  // ^K R: the begin mark goes to the cursor, and `lines` (a file's lines) are inserted there as
  // the new marked block.
  void InsertBlockFile(const std::vector<LineText>& lines);
  // True when `bytes` more can be charged and the heap still holds the reserve.
  bool CanTake(std::size_t bytes) const { return text_.CanTake(bytes); }

 private:
  int Length() const { return static_cast<int>(lineBuffer_.size()); }
  platform::TextChar CharAt(int column) const { return lineBuffer_[static_cast<std::size_t>(column - 1)]; }
  void Refuse() { ++refusals_; }
  void MarkChanged() { modified_ = unsaved_ = true; }
  BlockMark& MarkOf(Mark mark) { return mark == Mark::Begin ? blockBegin_ : blockEnd_; }
  // Keeps the set marks in step with a change at the cursor: dl lines inserted (or removed, when
  // negative) below the cursor's line, dc columns inserted (or removed) at the cursor column.
  void AdjustMarks(int columnChange, int lineChange);
  // Marks after the next line was joined onto the cursor's line at `joinColumn` (the length of
  // the cursor's line before the join): marks on the joined line move up onto the same text.
  void MarksAfterJoin(int joinColumn);
  void LocateBlock();
  // Removes the located block. True when a stream block's first and last line could not be joined
  // (together beyond 255 characters): the rest of the last line then stays a line of its own
  // behind the first, and the refusal is counted.
  bool DeleteBlockText();
  // The block's text (located first); column blocks give whole lines from column 1.
  std::vector<LineText> CopyBlockToList() const;
  // Inserts the list at the cursor. False when the list's first line could not join the cursor's
  // line (together beyond 255 characters): the inserted text then starts at column 1 of the next
  // line.
  bool InsertLines(const std::vector<LineText>& list);
  // After an insertion of `count` lines whose first line could not join the cursor's line at
  // `column`: the marks, set as if it had joined, move onto the text inserted.
  void MarksPastRefusedJoin(int count, int column);
  // No mark stands left of column 1.
  void ClampMarks();
  // True when a copy of `list` leaves the heap at or above the reserve.
  bool ListFits(const std::vector<LineText>& list) const;
  // True when a column block inserted at the cursor leaves every line within 255 characters
  // (after the block's own removal, for a move).
  bool ColumnInsertFits(bool afterDeletion) const;

  TextBuffer text_;
  LineNode* current_ = nullptr;
  LineText lineBuffer_;
  EditCursor cursor_;
  BlockMark blockBegin_;
  BlockMark blockEnd_;  // the position just after the block's last character
  EditModes modes_;
  int textRows_ = 22;
  bool modified_ = false;
  bool unsaved_ = false;
  int refusals_ = 0;
};

}  // namespace zam::editor
