// The editor's text in memory: a doubly linked list of lines, each holding at most 255 bytes. The
// list owns its nodes; every node and its text is charged to the program's heap (platform::Heap,
// which --heap-limit can shrink), so that the editor sees memory run short as the rest of the
// program does. Loading and writing a text file live here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Text.h"
#include "platform/Environment.h"
#include "platform/Files.h"

namespace zam::editor {

// Loading a file and copying a block stop when FreeMemory falls below this; the edit loop warns
// while it is below.
inline constexpr int kMemoryReserve = 1000;
// FreeMemory never reports more than this.
inline constexpr int kFreeMemoryCap = 32767;
// What one node costs besides its text: three pointers of a segmented PC, as the stored layout of a
// line is reckoned (text pointer, next, prev).
inline constexpr std::size_t kNodeCost = 12;

struct LineNode {
  std::string text;  // at most common::kMaxLineLength bytes; any byte value
  LineNode* next = nullptr;
  LineNode* prev = nullptr;
};

// How a load ended.
enum class LoadOutcome {
  Loaded,      // the whole file is in the list
  CutShort,    // memory ran short: only the first lines are in the list
  CannotOpen,  // missing, unreadable or not a regular file: the list is empty
};

// How a write ended.
enum class WriteOutcome {
  Written,
  // The text was loaded only in part and the target is the file it came from: writing it would
  // destroy the lines that are not in memory, so nothing is written.
  RefusedPartial,
  Failed,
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

  // A new node holding `text` (cut to 255 bytes). With `node` null it has no neighbours; otherwise
  // it is linked in right after `node`. Either way `node` names the new node afterwards. A list
  // that was empty gets the new node as its first.
  void InsertLineAfter(LineNode*& node, std::string_view text);
  // Unlinks and frees the node; the list's first node moves on when it was the one removed.
  void RemoveLine(LineNode* node);
  // Replaces the node's text by `text` (a fresh heap text of exactly its length).
  void ReplaceText(LineNode* node, std::string_view text);
  // Frees every node; the list becomes empty.
  void DisposeText();

  // The heap the lines are charged to (the program's, less what others hold for the whole run).
  void SetHeap(platform::Heap heap) { heap_ = heap; }
  // True when `bytes` more can be charged and the heap still holds the reserve (not capped).
  bool CanTake(std::size_t bytes) const;
  // The largest block the heap could still give, capped at 32767.
  int FreeMemory() const;
  std::size_t bytesInUse() const { return bytesInUse_; }

  // Disposes of the present text and loads the named file (a regular file only). Lines end at
  // CR LF, CR or LF, a Ctrl-Z ends the text, a longer line keeps its first 255 bytes. Loading stops
  // when FreeMemory falls below the reserve.
  LoadOutcome LoadText(std::string_view name);
  // Creates the named file with every line followed by CR LF. The file is written beside its
  // target and put in its place only when it was written whole (with Backup::Keep the old file
  // becomes its .BAK then). `error` receives the host error of a failed write.
  WriteOutcome WriteText(std::string_view name, platform::FileError& error,
                         platform::Backup backup = platform::Backup::None);
  // True after a load that memory cut short, until another file is loaded or the text disposed.
  bool loadedInPart() const { return !partialSource_.empty(); }

 private:
  LineNode* NewNode(std::string_view text);
  void FreeNode(LineNode* node);

  platform::Heap heap_;
  LineNode* first_ = nullptr;
  std::size_t bytesInUse_ = 0;
  std::string partialSource_;  // resolved path of the file that loaded only in part
};

}  // namespace zam::editor
