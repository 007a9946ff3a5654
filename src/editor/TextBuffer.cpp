#include "editor/TextBuffer.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace zam::editor {

LineText LineFromCp437(std::string_view bytes) { return platform::DecodeText(bytes, platform::TextEncoding::Cp437); }

std::string LineToCp437(LineView text) { return platform::EncodeText(text, platform::TextEncoding::Cp437); }

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf: break;
  }
  return "\r\n";
}

TextBuffer::TextBuffer(platform::Heap heap) : heap_(heap) {}

TextBuffer::~TextBuffer() { DisposeText(); }

int TextBuffer::LineCount() const {
  int count = 0;
  for (const LineNode* node = first_; node != nullptr; node = node->next) ++count;
  return count;
}

TextBuffer::Place TextBuffer::PlaceOfFileLine(int fileLine, int column) const {
  const auto continues = [](const LineNode* node) {
    return node->joinsWith != 0 && node->next != nullptr && node->next->id == node->joinsWith;
  };
  Place place{1, column};
  const LineNode* node = first_;
  for (int line = 1; line < fileLine; ++place.line) {
    if (node == nullptr || !continues(node)) ++line;
    if (node != nullptr) node = node->next;
  }
  // The piece that holds the column.
  for (; node != nullptr && continues(node) && place.column > static_cast<int>(node->text.size()); node = node->next) {
    place.column -= static_cast<int>(node->text.size());
    ++place.line;
  }
  return place;
}

LineNode* TextBuffer::NodeAt(int lineNumber) const {
  LineNode* node = first_;
  for (int n = 1; node != nullptr && n < lineNumber; ++n) node = node->next;
  return lineNumber >= 1 ? node : nullptr;
}

LineNode* TextBuffer::NewNode(LineView text) {
  auto* node = new LineNode;
  node->text.assign(text.substr(0, common::kMaxLineLength));
  node->end = newLineEnd_;
  node->id = nextId_++;
  bytesInUse_ += kNodeCost + node->text.size() + 1;
  return node;
}

void TextBuffer::FreeNode(LineNode* node) {
  bytesInUse_ -= std::min(bytesInUse_, kNodeCost + node->text.size() + 1);
  delete node;
}

void TextBuffer::InsertLineAfter(LineNode*& node, LineView text) {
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

void TextBuffer::ReplaceText(LineNode* node, LineView text) {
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
  byteOrderMark_ = false;
  finalLineEnd_ = true;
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

LoadOutcome TextBuffer::LoadText(std::string_view name, platform::TextEncoding encoding) {
  DisposeText();
  encoding_ = encoding;
  // A new text's lines end as the host's text files do; a file's, as its first line does.
  newLineEnd_ = encoding == platform::TextEncoding::Utf8 ? LineEnd::Lf : LineEnd::CrLf;
  source_ = platform::ResolvePath(name);
  sourceStamp_ = platform::StampOfFile(name);
  ReadLines(name);
  if (lastLoad_.outcome == LoadOutcome::CutShort) partialSource_ = source_;
  return lastLoad_.outcome;
}

LoadOutcome TextBuffer::ReadLines(std::string_view name) {
  const bool utf8 = encoding_ == platform::TextEncoding::Utf8;
  LineNode* tail = nullptr;
  bool firstEnd = true;
  lastLoad_ = ReadTextFile(
      name, encoding_,
      [this, utf8, &tail, &firstEnd](const FileLine& line) {
        if (FreeMemory() < kMemoryReserve) return false;
        if (utf8 && !line.continues && line.ended && firstEnd) {
          newLineEnd_ = line.end;
          firstEnd = false;
        }
        InsertLineAfter(tail, line.text);
        if (line.continues)
          tail->joinsWith = nextId_;  // the id that the next node takes
        else if (line.ended)
          tail->end = line.end;
        finalLineEnd_ = line.continues || line.ended;
        return true;
      },
      &byteOrderMark_);
  if (!utf8) return lastLoad_.outcome;
  // A file without a line has no line end after its last line either.
  if (first_ == nullptr && lastLoad_.outcome == LoadOutcome::Loaded) finalLineEnd_ = false;
  // A piece and a last line without a line end take the text's, should a line ever follow them.
  for (LineNode* node = first_; node != nullptr; node = node->next) {
    const bool endless = node->joinsWith != 0 || (node->next == nullptr && !finalLineEnd_);
    if (endless) node->end = newLineEnd_;
  }
  return lastLoad_.outcome;
}

namespace {

// The lines of a code page 437 text file: one ends at CR LF, at a lone CR or at a lone LF, a
// Ctrl-Z ends the text, and a longer line keeps its first 255 bytes. The last line counts when
// it holds a byte.
void ReadCp437Lines(platform::ByteReader& reader, const std::function<bool(const FileLine&)>& take, LoadReport& report,
                    bool& refused) {
  FileLine line;
  bool afterCr = false;  // the byte before was a CR: a LF now belongs to its line end
  bool lineCut = false;  // the current line lost bytes beyond the 255th
  bool ended = false;    // a Ctrl-Z was read
  auto endLine = [&](bool lineEnd) {
    line.ended = lineEnd;
    if (!take(line)) {
      refused = true;
      return;
    }
    if (lineCut) ++report.linesCut;
    line.text.clear();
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
        endLine(true);
      } else if (line.text.size() < common::kMaxLineLength) {
        line.text.push_back(static_cast<unsigned char>(byte));
      } else {
        lineCut = true;
      }
    }
  }
  if (!refused && !line.text.empty()) endLine(false);
}

// The length of the bytes without a UTF-8 sequence begun at their end that more bytes could still
// complete (a sequence is at most four bytes long).
std::size_t WithoutUnfinishedSequence(std::string_view bytes) {
  std::size_t lead = bytes.size();
  while (lead > 0 && bytes.size() - lead < 3 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return bytes.size();
  const auto first = static_cast<unsigned char>(bytes[lead - 1]);
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  return length > bytes.size() - (lead - 1) ? lead - 1 : bytes.size();
}

// The lines of a UTF-8 text file, every byte of it: a line ends at CR LF, at a lone CR or at a
// lone LF (bytes that no UTF-8 sequence holds, so that a line can be decoded alone), and a longer
// line is handed on in pieces of 255 characters as it is read, so that a file without line ends
// takes no more memory than its lines. The last line counts when it holds a byte.
void ReadUtf8Lines(platform::ByteReader& reader, const std::function<bool(const FileLine&)>& take, bool& refused,
                   bool* byteOrderMark) {
  constexpr std::size_t kPiece = common::kMaxLineLength;
  std::string bytes;  // of the line being read, not decoded yet
  LineText chars;     // of the line being read, not handed on yet
  bool afterCr = false;
  bool first = true;  // the first line's bytes have not been looked at yet
  auto decode = [&](bool whole) {
    if (first && bytes.size() >= 3) {
      if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        if (byteOrderMark != nullptr) *byteOrderMark = true;
      }
      first = false;
    }
    const std::size_t length = whole ? bytes.size() : WithoutUnfinishedSequence(bytes);
    chars += platform::DecodeText(std::string_view(bytes).substr(0, length), platform::TextEncoding::Utf8);
    bytes.erase(0, length);
  };
  auto hand = [&](std::size_t length, bool continues, bool ended, LineEnd end) {
    FileLine line;
    line.text = chars.substr(0, length);
    line.continues = continues;
    line.ended = ended;
    line.end = end;
    chars.erase(0, length);
    if (!take(line)) refused = true;
  };
  auto endLine = [&](bool ended, LineEnd end) {
    decode(true);
    first = false;
    while (!refused && chars.size() > kPiece) hand(kPiece, true, true, end);
    if (!refused) hand(chars.size(), false, ended, end);
  };
  std::uint8_t buffer[32768];
  for (std::size_t count; !refused && (count = reader.Read(buffer, sizeof buffer)) > 0;) {
    for (std::size_t i = 0; i < count && !refused; ++i) {
      const auto byte = static_cast<char>(buffer[i]);
      if (afterCr) {
        afterCr = false;
        endLine(true, byte == '\n' ? LineEnd::CrLf : LineEnd::Cr);
        if (byte == '\n' || refused) continue;
      }
      if (byte == '\r') {
        afterCr = true;
      } else if (byte == '\n') {
        endLine(true, LineEnd::Lf);
      } else {
        bytes.push_back(byte);
        if (bytes.size() >= 4 * kPiece) {
          decode(false);
          while (!refused && chars.size() > kPiece) hand(kPiece, true, true, LineEnd::Lf);
        }
      }
    }
  }
  if (!refused && afterCr) endLine(true, LineEnd::Cr);
  if (!refused && (!bytes.empty() || !chars.empty())) endLine(false, LineEnd::Lf);
}

}  // namespace

LoadReport ReadTextFile(std::string_view name, platform::TextEncoding encoding,
                        const std::function<bool(const FileLine&)>& take, bool* byteOrderMark) {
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
  bool refused = false;  // `take` wanted no more lines
  if (encoding == platform::TextEncoding::Utf8)
    ReadUtf8Lines(reader, take, refused, byteOrderMark);
  else
    ReadCp437Lines(reader, take, report, refused);
  if (refused) {
    report.outcome = LoadOutcome::CutShort;
  } else if (reader.Error() != 0) {
    report.outcome = LoadOutcome::ReadError;
    report.readError = reader.Error();
  }
  return report;
}

WriteOutcome WriteTextFile(std::string_view name, platform::TextEncoding encoding,
                           const std::function<bool(OutputLine&)>& nextLine, platform::Backup backup,
                           platform::FileError& error, std::string_view lead) {
  platform::FileReplacement file;
  error = file.Open(name, backup);
  if (error != 0) {
    // The file itself is not at fault: its folder cannot take the new file written beside it.
    const platform::FileKind kind = platform::KindOfFile(name);
    const bool folder = (error == EACCES || error == EPERM) &&
                        (kind == platform::FileKind::Regular || kind == platform::FileKind::Missing);
    return folder ? WriteOutcome::FolderRefused : WriteOutcome::Failed;
  }
  file.Write(lead);
  for (OutputLine line; nextLine(line);) {
    file.Write(platform::EncodeText(line.text, encoding));
    file.Write(line.end);
  }
  error = file.Commit();
  if (error != 0) return file.BackupFailed() ? WriteOutcome::BackupFailed : WriteOutcome::Failed;
  return WriteOutcome::Written;
}

std::string_view TextBuffer::EndAfter(const LineNode* node) const {
  if (encoding_ == platform::TextEncoding::Cp437) return "\r\n";
  if (node->next == nullptr) return finalLineEnd_ ? LineEndBytes(node->end) : std::string_view();
  if (node->joinsWith != 0 && node->next->id == node->joinsWith) return {};
  return LineEndBytes(node->end);
}

WriteOutcome TextBuffer::WriteText(std::string_view name, platform::FileError& error, platform::Backup backup) {
  error = 0;
  const std::string target = platform::ResolvePath(name);
  if (!partialSource_.empty() && target == partialSource_) return WriteOutcome::RefusedPartial;
  const LineNode* node = first_;
  const WriteOutcome outcome = WriteTextFile(
      name, encoding_,
      [this, &node](OutputLine& line) {
        if (node == nullptr) return false;
        line = {node->text, EndAfter(node)};
        node = node->next;
        return true;
      },
      backup, error, Lead());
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
