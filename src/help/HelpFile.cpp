#include "help/HelpFile.h"

#include <algorithm>
#include <utility>

#include "common/Text.h"

namespace zam::help {

namespace {

constexpr char kEndOfText = '\x1A';  // Ctrl-Z
constexpr std::string_view kListEnd = "helpend";
constexpr int kLargestCoordinate = 9999;  // far off the screen, and no overflow on the way there

// Walks through the file's bytes: whole lines, single characters and the box numbers.
class Reader {
 public:
  explicit Reader(std::string_view file, std::size_t position = 0)
      : file_(file.substr(0, file.find(kEndOfText))), position_(position) {}

  bool AtEnd() const { return position_ >= file_.size(); }
  std::size_t Position() const { return position_; }

  // The next line without its line end.
  std::string ReadLine() {
    const std::size_t start = position_;
    while (!AtEnd() && !IsLineEnd(file_[position_])) ++position_;
    std::string line(file_.substr(start, position_ - start));
    SkipLineEnd();
    return line;
  }

  void SkipLine() { ReadLine(); }

  // The next character, with every form of line end given as one '\n'.
  char ReadChar() {
    const char c = file_[position_];
    if (IsLineEnd(c)) {
      SkipLineEnd();
      return '\n';
    }
    ++position_;
    return c;
  }

  // A number after blanks, tabs and line ends, with an optional sign. Nothing when no digit follows.
  std::optional<int> ReadInteger() {
    while (!AtEnd() && (file_[position_] == ' ' || file_[position_] == '\t' || IsLineEnd(file_[position_])))
      ++position_;
    bool negative = false;
    if (!AtEnd() && (file_[position_] == '+' || file_[position_] == '-')) negative = file_[position_++] == '-';
    if (AtEnd() || file_[position_] < '0' || file_[position_] > '9') return std::nullopt;
    int value = 0;
    while (!AtEnd() && file_[position_] >= '0' && file_[position_] <= '9')
      value = std::min(kLargestCoordinate, value * 10 + (file_[position_++] - '0'));
    return negative ? -value : value;
  }

 private:
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
  void SkipLineEnd() {
    if (AtEnd()) return;
    if (file_[position_] == '\r') {
      ++position_;
      if (!AtEnd() && file_[position_] == '\n') ++position_;
    } else if (file_[position_] == '\n') {
      ++position_;
    }
  }

  std::string_view file_;
  std::size_t position_ = 0;
};

// Reads what follows a head line: the box, the text and the list of related topics.
HelpSection ReadSectionBody(Reader& reader) {
  HelpSection section;
  int numbers[4] = {};
  bool complete = true;
  for (int& number : numbers) {
    const std::optional<int> value = reader.ReadInteger();
    if (!value) {
      complete = false;
      break;
    }
    number = *value;
  }
  if (complete) section.box = HelpBox{numbers[0], numbers[1], numbers[2], numbers[3]};
  reader.SkipLine();

  while (!reader.AtEnd()) {
    const char c = reader.ReadChar();
    if (c == '#') {
      reader.SkipLine();
      break;
    }
    section.text += c;
  }

  while (!reader.AtEnd()) {
    const std::string line = reader.ReadLine();
    if (line == kListEnd) break;
    if (section.entries.size() < kMaxEntries - 1) section.entries.push_back(line.substr(0, kEntryLength));
  }
  section.entries.emplace_back(kBackEntry);
  return section;
}

}  // namespace

std::optional<HelpSection> FindSection(std::string_view file, std::string_view headLine) {
  return SectionIndex(std::string(file)).Find(headLine);
}

SectionIndex::SectionIndex(std::string file) : file_(std::move(file)) {
  file_.resize(std::min(file_.size(), file_.find(kEndOfText)));
  Reader reader(file_);
  while (!reader.AtEnd()) {
    const std::string line = reader.ReadLine();
    if (line.empty() || line[0] != '#') continue;
    // The first line of a form wins, as in a search from the top.
    bodies_.try_emplace(common::ToUpperAscii(line), reader.Position());
  }
}

std::optional<HelpSection> SectionIndex::Find(std::string_view headLine) const {
  const auto found = bodies_.find(std::string(headLine));
  // A head line that is the text's last line has no section after it.
  if (found == bodies_.end() || found->second >= file_.size()) return std::nullopt;
  Reader reader(file_, found->second);
  return ReadSectionBody(reader);
}

void HelpFile::SetPath(std::string path) {
  if (path == path_) return;
  path_ = std::move(path);
  stamp_.reset();
  sections_.reset();
}

const SectionIndex* HelpFile::Sections() {
  const std::optional<platform::FileStamp> stamp = platform::StampOfFile(path_);
  if (stamp && stamp == stamp_) return &*sections_;
  stamp_.reset();
  sections_.reset();
  if (!stamp || stamp->size > kMaxHelpFileSize) return nullptr;
  platform::ByteReader reader;
  if (reader.Open(path_) != 0) return nullptr;
  std::string text;
  std::uint8_t buffer[65536];
  while (const std::size_t count = reader.Read(buffer, sizeof buffer)) {
    text.append(reinterpret_cast<const char*>(buffer), count);
    if (text.size() > kMaxHelpFileSize) return nullptr;  // it grew since its stamp was taken
  }
  if (reader.Error() != 0) return nullptr;
  sections_.emplace(std::move(text));
  stamp_ = stamp;
  return &*sections_;
}

std::vector<std::string> SectionNames(std::string_view file) {
  std::vector<std::string> names;
  Reader reader(file);
  while (!reader.AtEnd()) {
    const std::string line = reader.ReadLine();
    if (line.size() < 2 || line[0] != '#') continue;
    names.push_back(line.substr(1));
    if (!reader.AtEnd()) ReadSectionBody(reader);
  }
  return names;
}

}  // namespace zam::help
