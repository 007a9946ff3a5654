#include "editor/TextBuffer.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace zam::editor {

TextBuffer::TextBuffer(platform::Heap heap) : heap_(heap) {}

TextBuffer::~TextBuffer() { DisposeText(); }

int TextBuffer::LineCount() const {
  int count = 0;
  for (const LineNode* node = first_; node != nullptr; node = node->next) ++count;
  return count;
}

LineNode* TextBuffer::NodeAt(int lineNumber) const {
  LineNode* node = first_;
  for (int n = 1; node != nullptr && n < lineNumber; ++n) node = node->next;
  return lineNumber >= 1 ? node : nullptr;
}

LineNode* TextBuffer::NewNode(std::string_view text) {
  auto* node = new LineNode;
  node->text.assign(text.substr(0, common::kMaxLineLength));
  bytesInUse_ += kNodeCost + node->text.size() + 1;
  return node;
}

void TextBuffer::FreeNode(LineNode* node) {
  bytesInUse_ -= std::min(bytesInUse_, kNodeCost + node->text.size() + 1);
  delete node;
}

void TextBuffer::InsertLineAfter(LineNode*& node, std::string_view text) {
  LineNode* fresh = NewNode(text);
  if (node != nullptr) {
    fresh->next = node->next;
    fresh->prev = node;
    if (node->next != nullptr) node->next->prev = fresh;
    node->next = fresh;
  }
  if (first_ == nullptr) first_ = fresh;
  node = fresh;
}

void TextBuffer::RemoveLine(LineNode* node) {
  if (node->prev != nullptr) node->prev->next = node->next;
  if (node->next != nullptr) node->next->prev = node->prev;
  if (first_ == node) first_ = node->next;
  FreeNode(node);
}

void TextBuffer::ReplaceText(LineNode* node, std::string_view text) {
  text = text.substr(0, common::kMaxLineLength);
  bytesInUse_ -= std::min(bytesInUse_, node->text.size() + 1);
  node->text.assign(text);
  node->text.shrink_to_fit();
  bytesInUse_ += node->text.size() + 1;
}

void TextBuffer::DisposeText() {
  while (first_ != nullptr) {
    LineNode* next = first_->next;
    FreeNode(first_);
    first_ = next;
  }
  partialSource_.clear();
}

int TextBuffer::FreeMemory() const {
  // Without a limit the host's memory is far above the cap; asking the host at every key and every
  // loaded line would cost more than the whole edit.
  if (heap_.limit == std::numeric_limits<std::size_t>::max()) return kFreeMemoryCap;
  const std::size_t free = heap_.limit - std::min(heap_.limit, bytesInUse_);
  return static_cast<int>(std::min<std::size_t>(free, kFreeMemoryCap));
}

bool TextBuffer::CanTake(std::size_t bytes) const {
  if (heap_.limit == std::numeric_limits<std::size_t>::max()) return true;
  const std::size_t free = heap_.limit - std::min(heap_.limit, bytesInUse_);
  return free >= bytes && free - bytes >= static_cast<std::size_t>(kMemoryReserve);
}

LoadOutcome TextBuffer::LoadText(std::string_view name) {
  DisposeText();
  // Only a regular file is read: a directory, a device or a FIFO could hang the reader or never end.
  if (!platform::FileExists(name)) return LoadOutcome::CannotOpen;
  platform::TextReader reader;
  if (reader.Open(name) != 0) return LoadOutcome::CannotOpen;
  LineNode* tail = nullptr;
  std::string line;
  while (true) {
    if (FreeMemory() < kMemoryReserve) {
      // Only a text that really leaves lines behind counts as cut short.
      if (reader.ReadLine(line, common::kMaxLineLength)) {
        partialSource_ = platform::ResolvePath(name);
        return LoadOutcome::CutShort;
      }
      break;
    }
    if (!reader.ReadLine(line, common::kMaxLineLength)) break;
    InsertLineAfter(tail, line);
  }
  return LoadOutcome::Loaded;
}

WriteOutcome TextBuffer::WriteText(std::string_view name, platform::FileError& error, platform::Backup backup) {
  error = 0;
  if (!partialSource_.empty() && platform::ResolvePath(name) == partialSource_) return WriteOutcome::RefusedPartial;
  platform::FileReplacement file;
  error = file.Open(name, backup);
  if (error == 0) {
    for (const LineNode* node = first_; node != nullptr; node = node->next) file.WriteLine(node->text);
    error = file.Commit();
  }
  return error == 0 ? WriteOutcome::Written : WriteOutcome::Failed;
}

}  // namespace zam::editor
