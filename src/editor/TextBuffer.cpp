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
  source_.clear();
  sourceStamp_.reset();
  lastLoad_ = LoadReport{};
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
  source_ = platform::ResolvePath(name);
  sourceStamp_ = platform::StampOfFile(name);
  ReadLines(name);
  if (lastLoad_.outcome == LoadOutcome::CutShort) partialSource_ = source_;
  return lastLoad_.outcome;
}

LoadOutcome TextBuffer::ReadLines(std::string_view name) {
  LineNode* tail = nullptr;
  lastLoad_ = ReadTextFile(name, [this, &tail](const std::string& line) {
    if (FreeMemory() < kMemoryReserve) return false;
    InsertLineAfter(tail, line);
    return true;
  });
  return lastLoad_.outcome;
}

LoadReport ReadTextFile(std::string_view name, const std::function<bool(const std::string&)>& take) {
  LoadReport report;
  // Only a regular file is read: a directory, a device or a FIFO could hang the reader or never
  // end. A regular file that cannot be opened is there all the same: an empty text is not its
  // contents.
  if (platform::KindOfFile(name) != platform::FileKind::Regular) {
    report.outcome = LoadOutcome::CannotOpen;
    return report;
  }
  platform::ByteReader reader;
  if (reader.Open(name) != 0) {
    report.outcome = LoadOutcome::Unreadable;
    return report;
  }
  // The lines of a text file: one ends at CR LF, at a lone CR or at a lone LF, a Ctrl-Z ends the
  // text, and a longer line keeps its first 255 bytes. The last line counts when it holds a byte.
  std::string line;
  bool afterCr = false;  // the byte before was a CR: a LF now belongs to its line end
  bool lineCut = false;  // the current line lost bytes beyond the 255th
  bool ended = false;    // a Ctrl-Z was read
  bool refused = false;  // `take` wanted no more lines
  auto endLine = [&] {
    if (!take(line)) {
      refused = true;
      return;
    }
    if (lineCut) ++report.linesCut;
    line.clear();
    lineCut = false;
  };
  std::uint8_t buffer[32768];
  for (std::size_t count; !refused && !report.textAfterEnd && (count = reader.Read(buffer, sizeof buffer)) > 0;) {
    for (std::size_t i = 0; i < count && !refused; ++i) {
      const auto byte = static_cast<char>(buffer[i]);
      if (ended) {
        report.textAfterEnd = true;  // a byte behind the Ctrl-Z: it is not read
        break;
      }
      if (afterCr) {
        afterCr = false;
        if (byte == '\n') continue;
      }
      if (byte == '\x1A') {
        ended = true;
      } else if (byte == '\r' || byte == '\n') {
        afterCr = byte == '\r';
        endLine();
      } else if (line.size() < common::kMaxLineLength) {
        line.push_back(byte);
      } else {
        lineCut = true;
      }
    }
  }
  if (!refused && !line.empty()) endLine();
  if (refused) {
    report.outcome = LoadOutcome::CutShort;
  } else if (reader.Error() != 0) {
    report.outcome = LoadOutcome::ReadError;
    report.readError = reader.Error();
  }
  return report;
}

WriteOutcome WriteTextFile(std::string_view name, const std::function<bool(std::string_view&)>& nextLine,
                           bool lastLineEnd, platform::Backup backup, platform::FileError& error) {
  platform::FileReplacement file;
  error = file.Open(name, backup);
  if (error != 0) {
    // The file itself is not at fault: its folder cannot take the new file written beside it.
    const platform::FileKind kind = platform::KindOfFile(name);
    const bool folder = (error == EACCES || error == EPERM) &&
                        (kind == platform::FileKind::Regular || kind == platform::FileKind::Missing);
    return folder ? WriteOutcome::FolderRefused : WriteOutcome::Failed;
  }
  std::string_view line;
  bool any = nextLine(line);
  while (any) {
    std::string_view current = line;
    any = nextLine(line);
    if (any || lastLineEnd)
      file.WriteLine(current);
    else
      file.Write(current);
  }
  error = file.Commit();
  if (error != 0) return file.BackupFailed() ? WriteOutcome::BackupFailed : WriteOutcome::Failed;
  return WriteOutcome::Written;
}

WriteOutcome TextBuffer::WriteText(std::string_view name, platform::FileError& error, platform::Backup backup) {
  error = 0;
  const std::string target = platform::ResolvePath(name);
  if (!partialSource_.empty() && target == partialSource_) return WriteOutcome::RefusedPartial;
  const LineNode* node = first_;
  const WriteOutcome outcome = WriteTextFile(
      name,
      [&node](std::string_view& line) {
        if (node == nullptr) return false;
        line = node->text;
        node = node->next;
        return true;
      },
      true, backup, error);
  if (outcome == WriteOutcome::Written && target == source_) {
    // The file holds the whole text now.
    lastLoad_ = LoadReport{};
    sourceStamp_ = platform::StampOfFile(name);
  }
  return outcome;
}

std::string LoadMessage(const LoadReport& load, std::string_view name) {
  const std::string file(name);
  switch (load.outcome) {
    case LoadOutcome::Unreadable: return " Datei kann nicht gelesen werden: " + file;
    case LoadOutcome::ReadError: return " Lesefehler, Text nicht vollst\x84ndig geladen: " + file;
    case LoadOutcome::CutShort: return " Text nur teilweise geladen: " + file;
    default: break;
  }
  if (load.textAfterEnd && load.linesCut > 0)
    return " Text nach Ctrl-Z nicht geladen," + CutLinesMessage(load.linesCut, name);
  if (load.textAfterEnd) return " Text nach Ctrl-Z nicht geladen: " + file;
  return CutLinesMessage(load.linesCut, name);
}

std::string CutLinesMessage(int linesCut, std::string_view name) {
  const std::string file(name);
  if (linesCut == 1) return " 1 Zeile auf 255 Zeichen gek\x81rzt: " + file;
  if (linesCut > 1) return " " + std::to_string(linesCut) + " Zeilen auf 255 Zeichen gek\x81rzt: " + file;
  return {};
}

std::string WriteFailureMessage(WriteOutcome outcome, std::string_view name) {
  const std::string file(name);
  switch (outcome) {
    case WriteOutcome::RefusedPartial: return " Text nur teilweise geladen, nicht gespeichert: " + file;
    case WriteOutcome::BackupFailed: return " Sicherungsdatei nicht m\x94glich: " + platform::BackupName(name);
    case WriteOutcome::FolderRefused: return " Im Ordner kann keine Datei angelegt werden: " + file;
    default: return " Datei kann nicht geschrieben werden: " + file;
  }
}

WriteRisks TextBuffer::RisksOfWriting(std::string_view name) const {
  WriteRisks risks;
  const platform::FileKind kind = platform::KindOfFile(name);
  risks.notAFile = kind == platform::FileKind::CharacterDevice || kind == platform::FileKind::Other;
  if (source_.empty() || platform::ResolvePath(name) != source_) return risks;
  risks.unread = lastLoad_.outcome == LoadOutcome::Unreadable;
  risks.loadedInPart = !partialSource_.empty();
  if (lastLoad_.NotWhole()) risks.notWhole = lastLoad_;
  // Another program has written, cut, replaced or created the file since.
  const std::optional<platform::FileStamp> now = platform::StampOfFile(name);
  risks.changedOnDisk = now.has_value() && now != sourceStamp_;
  return risks;
}

void TextBuffer::NoteFileWritten(std::string_view name) {
  if (!source_.empty() && platform::ResolvePath(name) == source_) sourceStamp_ = platform::StampOfFile(name);
}

}  // namespace zam::editor
