// The editor's text in memory: a doubly linked list of lines, each holding at most 255 characters.
// The list owns its nodes; every node and its text is charged to the program's heap
// (platform::Heap, which --heap-limit can shrink), so that the editor sees memory run short as the
// rest of the program does. Loading and writing a text file live here too.
//
// A line is a string of characters (platform::TextChar), one for each character whatever the
// file's encoding, so that a column is a character: in a code page 437 text each byte of the file
// is one; in a UTF-8 text (ZEICHENSATZ:UTF8) a character that code page 437 has is its byte, one
// that it lacks and a byte that is no UTF-8 are characters of their own, kept exactly, and a tab
// is the character 9 (platform/TextEncoding.h has the codes).
//
// A code page 437 text is read and written as the Parts say: a Ctrl-Z ends it, a longer line is
// cut at 255 bytes, every line is written with CR LF. A UTF-8 text comes back byte for byte: each
// line keeps the line end it had (CR LF, LF or CR), the last line keeps having none when it had
// none, a byte order mark before the first line is kept apart and written again, a Ctrl-Z is a
// character like any other, and a line longer than 255 characters becomes pieces of 255 that are
// written without a line end between them as long as the next piece still follows (each node has
// an id, and a piece names the id of the one it continues in). A line the editor makes takes the
// text's line end for new lines: that of the file's first line, or LF in a new UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/Text.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"

namespace zam::editor {

// Loading a file and copying a block stop when FreeMemory falls below this; the edit loop warns
// while it is below.
inline constexpr int kMemoryReserve = 1000;
// FreeMemory never reports more than this.
inline constexpr int kFreeMemoryCap = 32767;
// What one node costs besides its text: three pointers of a segmented PC, as the stored layout of a
// line is reckoned (text pointer, next, prev).
inline constexpr std::size_t kNodeCost = 12;

// The characters of a line.
using LineText = platform::TextString;
using LineView = platform::TextView;

// A line of code page 437 bytes, one character each (a test's text, the help's), and back (a
// character above 0xFF as its code page 437 byte).
LineText LineFromCp437(std::string_view bytes);
std::string LineToCp437(LineView text);

// A character of a word (word movements, word deletion, whole-word search): an ASCII letter or
// digit (common::IsTextWordChar).
constexpr bool IsWordCharacter(platform::TextChar c) {
  return c < 0x80 && common::IsTextWordChar(static_cast<unsigned char>(c));
}

// What ends a line in its file.
enum class LineEnd : std::uint8_t { CrLf, Lf, Cr };
std::string_view LineEndBytes(LineEnd end);

struct LineNode {
  LineText text;                // at most common::kMaxLineLength characters
  LineEnd end = LineEnd::CrLf;  // what follows it in a UTF-8 file (a code page 437 text writes CR LF)
  std::uint64_t id = 0;         // unique in its list
  std::uint64_t joinsWith = 0;  // a piece of a longer line: the id of the piece it continues in
  LineNode* next = nullptr;
  LineNode* prev = nullptr;
};

// How a load ended.
enum class LoadOutcome {
  Loaded,      // the file was read to its end (by the rules of text files: see LoadReport)
  CutShort,    // memory ran short: only the first lines are in the list
  CannotOpen,  // missing, or not a regular file: the list is empty
  Unreadable,  // a regular file that cannot be opened for reading: the list is empty
  ReadError,   // reading failed part-way: the list holds what was read before
};

// What a load of a file left out of the text.
struct LoadReport {
  LoadOutcome outcome = LoadOutcome::Loaded;
  int linesCut = 0;                   // lines longer than 255 characters, kept as their first 255
  bool textAfterEnd = false;          // bytes after a Ctrl-Z, which ends the text, were not read
  platform::FileError readError = 0;  // with ReadError: the host's error
  // True when the text is not all the file held: written over the file, it would lose the rest.
  bool NotWhole() const {
    return outcome == LoadOutcome::CutShort || outcome == LoadOutcome::ReadError || linesCut > 0 || textAfterEnd;
  }
};

// One line of a file as it was read.
struct FileLine {
  LineText text;
  LineEnd end = LineEnd::CrLf;
  bool ended = true;       // a line end follows it (only a file's last line may have none)
  bool continues = false;  // UTF-8: a piece of a longer line, which goes on in the next one
};

// Reads the named text file (a regular file only) line by line, handing each line to `take` until
// it returns false (the outcome is then CutShort). Lines end at CR LF, CR or LF. In code page 437
// a Ctrl-Z ends the text and a longer line keeps its first 255 bytes; the report says what was
// left out. In UTF-8 nothing is left out (see above); a byte order mark is no part of the first
// line and sets `byteOrderMark`.
LoadReport ReadTextFile(std::string_view name, platform::TextEncoding encoding,
                        const std::function<bool(const FileLine&)>& take, bool* byteOrderMark = nullptr);

// How a write ended.
enum class WriteOutcome {
  Written,
  // The text was loaded only in part and the target is the file it came from: writing it would
  // destroy the lines that are not in memory, so nothing is written.
  RefusedPartial,
  Failed,
  BackupFailed,   // the old file could not become its backup (a .BAK that is a directory): nothing written
  FolderRefused,  // the folder takes no new file (no write access): nothing written
};

// One line to write: its characters and the bytes that follow them ("\r\n", "\n", "\r" or none).
struct OutputLine {
  LineView text;
  std::string_view end;
};

// Writes the lines that `nextLine` gives, in the encoding, as the named text file, after `lead`
// (a byte order mark). The file is written beside its target and put in its place only when it
// was written whole (with Backup::Keep the old file becomes its .BAK then). `error` receives the
// host error of a failed write.
WriteOutcome WriteTextFile(std::string_view name, platform::TextEncoding encoding,
                           const std::function<bool(OutputLine&)>& nextLine, platform::Backup backup,
                           platform::FileError& error, std::string_view lead = {});

// The words on row 1 for what a load left out (empty when it read the file whole), and for a write
// that failed or was refused.
std::string LoadMessage(const LoadReport& load, std::string_view name);
std::string CutLinesMessage(int linesCut, std::string_view name);  // empty for none
std::string WriteFailureMessage(WriteOutcome outcome, std::string_view name);

// What stands against writing the text under a name, looked at before a save.
struct WriteRisks {
  bool notAFile = false;       // the name is a device, a FIFO or a socket, which a save never overwrites
  bool unread = false;         // it is the text's own file, which could not be read: the text is not its contents
  bool loadedInPart = false;   // it is the text's own file, of which memory held only a part
  LoadReport notWhole;         // it is the text's own file, which was not read whole (NotWhole())
  bool changedOnDisk = false;  // it is the text's own file, changed by another program since it was read or saved
};

// The line list with its heap accounting. One list lives for the whole run of the program.
class TextBuffer {
 public:
  explicit TextBuffer(platform::Heap heap = {});
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  LineNode* first() const { return first_; }
  bool empty() const { return first_ == nullptr; }
  // Makes `node` (a node of this list, or nullptr) the first node; used when a new list is built
  // from scratch with InsertLineAfter.
  void SetFirst(LineNode* node) { first_ = node; }
  int LineCount() const;
  LineNode* NodeAt(int lineNumber) const;  // 1-based; nullptr beyond the end
  // Where character `column` of line `fileLine` of the text's file stands in the text (both
  // 1-based): a UTF-8 file's line of more than 255 characters is held as pieces, which puts the
  // lines behind it further down than in the file. Beyond the text's end it counts on as if every
  // further line were one.
  struct Place {
    int line = 1;
    int column = 1;
  };
  Place PlaceOfFileLine(int fileLine, int column) const;

  // A new node holding `text` (cut to 255 characters), with the line end for new lines. With
  // `node` null it has no neighbours; otherwise it is linked in right after `node`. Either way
  // `node` names the new node afterwards. A list that was empty gets the new node as its first.
  void InsertLineAfter(LineNode*& node, LineView text);
  void InsertLineAfter(LineNode*& node, std::string_view cp437) { InsertLineAfter(node, LineFromCp437(cp437)); }
  // Unlinks and frees the node; the list's first node moves on when it was the one removed.
  void RemoveLine(LineNode* node);
  // Replaces the node's text by `text` (a fresh heap text of exactly its length).
  void ReplaceText(LineNode* node, LineView text);
  void ReplaceText(LineNode* node, std::string_view cp437) { ReplaceText(node, LineFromCp437(cp437)); }
  // Frees every node; the list becomes empty.
  void DisposeText();

  // The heap the lines are charged to (the program's, less what others hold for the whole run).
  void SetHeap(platform::Heap heap) { heap_ = heap; }
  // True when `bytes` more can be charged and the heap still holds the reserve (not capped).
  bool CanTake(std::size_t bytes) const;
  // The largest block the heap could still give, capped at 32767.
  int FreeMemory() const;
  std::size_t bytesInUse() const { return bytesInUse_; }

  // Disposes of the present text and loads the named file (a regular file only) in the encoding;
  // it becomes the text's own file (ReadTextFile says how lines are read). Loading stops when
  // FreeMemory falls below the reserve. A file that cannot be opened leaves an empty text in the
  // encoding, which a new file takes.
  LoadOutcome LoadText(std::string_view name, platform::TextEncoding encoding = platform::TextEncoding::Cp437);
  // The encoding the text was loaded in (and is written in).
  platform::TextEncoding encoding() const { return encoding_; }
  // The line end that a new line takes, and the bytes of it.
  LineEnd newLineEnd() const { return newLineEnd_; }
  // What the last load left out.
  const LoadReport& lastLoad() const { return lastLoad_; }
  // Creates the named file with the text: in code page 437 every line followed by CR LF, in UTF-8
  // as it was read (see above). The file is written beside its target and put in its place only
  // when it was written whole (with Backup::Keep the old file becomes its .BAK then). `error`
  // receives the host error of a failed write. Written over the text's own file, the file holds
  // the whole text from then on.
  WriteOutcome WriteText(std::string_view name, platform::FileError& error,
                         platform::Backup backup = platform::Backup::None);
  // What a write under `name` would put at risk (see WriteRisks).
  WriteRisks RisksOfWriting(std::string_view name) const;
  // Another write (a block of ^K W) has replaced the named file: if it is the text's own file, that
  // state is the one a later save compares with.
  void NoteFileWritten(std::string_view name);
  // True after a load that memory cut short, until another file is loaded or the text disposed.
  bool loadedInPart() const { return !partialSource_.empty(); }
  // What follows `node` when the text is written in UTF-8: nothing between two pieces of a line
  // that still stand together, and after the last line only when the file had a line end there.
  std::string_view EndAfter(const LineNode* node) const;
  // What the text's file begins with before its first line: the byte order mark it had (UTF-8).
  std::string_view Lead() const { return byteOrderMark_ ? "\xEF\xBB\xBF" : ""; }

 private:
  LineNode* NewNode(LineView text);
  // LoadText's reading, into the empty list.
  LoadOutcome ReadLines(std::string_view name);
  void FreeNode(LineNode* node);

  platform::Heap heap_;
  LineNode* first_ = nullptr;
  std::size_t bytesInUse_ = 0;
  std::string partialSource_;                       // resolved path of the file that loaded only in part
  std::string source_;                              // resolved path of the text's own file ("" before the first load)
  std::optional<platform::FileStamp> sourceStamp_;  // that file as it was read or last written
  LoadReport lastLoad_;
  platform::TextEncoding encoding_ = platform::TextEncoding::Cp437;
  LineEnd newLineEnd_ = LineEnd::CrLf;
  bool finalLineEnd_ = true;    // UTF-8: the last line is followed by its line end
  bool byteOrderMark_ = false;  // UTF-8: the file began with a byte order mark
  std::uint64_t nextId_ = 1;
};

}  // namespace zam::editor
