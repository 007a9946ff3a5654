#include "progfiles/SourceListing.h"

#include "common/Numbers.h"

namespace zam::progfiles {

namespace {

// A listing line is at most a source line (255 characters) behind its 12 columns.
constexpr std::size_t kMaxListingLine = 1024;

// A listing with the code bytes (LISTING:CODE) puts up to four of them before the text, each as two
// hexadecimal digits and a blank, padded to 12 characters and followed by a blank: "06 03        ".
// A field with at least one byte is taken off; no source text starts that way.
std::string_view WithoutCodeField(std::string_view text) {
  constexpr std::size_t kGroups = 4, kField = 3 * kGroups + 1;
  if (text.size() < kField || text[kField - 1] != ' ') return text;
  std::size_t bytes = 0;
  for (std::size_t group = 0; group < kGroups; ++group) {
    const std::string_view cell = text.substr(3 * group, 3);
    if (cell == "   ") continue;
    if (bytes != group || common::HexDigitValue(cell[0]) < 0 || common::HexDigitValue(cell[1]) < 0 || cell[2] != ' ')
      return text;
    ++bytes;
  }
  return bytes > 0 ? text.substr(kField) : text;
}

// Takes the listing's lines one by one; a source line is kept once the next one shows that it made
// code.
class CodeLineCollector {
 public:
  void Add(std::string_view text) {
    const std::optional<ListedSourceLine> current = ParseListedSourceLine(text);
    if (!current) return;
    if (pending_) {
      const int advance = (current->address - previous_.address) & 0xFFFF;
      if (advance >= 1 && advance <= 3) lines_.push_back(previous_);
    }
    previous_ = {current->address, current->lineNumber, std::string(current->text.substr(0, kSourceTextKept))};
    pending_ = true;
  }
  std::vector<symbols::SourceLine> Take() { return std::move(lines_); }

 private:
  std::vector<symbols::SourceLine> lines_;
  symbols::SourceLine previous_;
  bool pending_ = false;
};

}  // namespace

std::optional<ListedSourceLine> ParseListedSourceLine(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t digits = at;
  long long number = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && number <= 0x7FFFFFFF)
    number = number * 10 + (line[at++] - '0');
  if (at == digits || number > 0x7FFFFFFF) return std::nullopt;
  if (line.substr(at, 1) != " " || line.size() < at + 7 || line[at + 6] != ' ') return std::nullopt;
  const char marker = line[at + 5];
  if (marker != ' ' && marker != '+' && marker != '=') return std::nullopt;
  std::uint32_t address = 0;
  if (!common::ReadHexadecimal(line.substr(at + 1, 4), address)) return std::nullopt;
  return ListedSourceLine{static_cast<int>(number), static_cast<std::uint16_t>(address),
                          WithoutCodeField(line.substr(at + 7))};
}

std::vector<symbols::SourceLine> CodeLinesOfListing(const std::vector<std::string>& listing) {
  CodeLineCollector collector;
  for (const std::string& line : listing) collector.Add(line);
  return collector.Take();
}

platform::FileError ReadCodeLines(std::string_view listingName, std::vector<symbols::SourceLine>& lines) {
  lines.clear();
  platform::TextReader reader;
  if (const platform::FileError error = reader.Open(listingName); error != 0) return error;
  CodeLineCollector collector;
  std::string line;
  while (reader.ReadLine(line, kMaxListingLine)) collector.Add(line);
  if (reader.Error() != 0) return reader.Error();
  lines = collector.Take();
  return 0;
}

}  // namespace zam::progfiles
