// The listing's line forms. The error line's layout is what the editor and the user read: the
// caret stands under the source character where the error was seen, because a source character at
// position p is listed in column 12 + p and the lexer's column is one past the last character read.
#include "assembler/ListingLines.h"

#include "common/Format.h"

namespace zam::assembler {

namespace {

// Reads decimal digits at `at`; false when there are none or the value does not fit an int.
bool ReadDecimal(std::string_view text, std::size_t& at, int& value) {
  const std::size_t start = at;
  long long total = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    total = total * 10 + (text[at] - '0');
    if (total > 0x7FFFFFFF) return false;
    ++at;
  }
  value = static_cast<int>(total);
  return at > start;
}

bool Expect(std::string_view text, std::size_t& at, std::string_view expected) {
  if (text.substr(at, expected.size()) != expected) return false;
  at += expected.size();
  return true;
}

}  // namespace

std::string FormatSourceLine(int lineNumber, std::uint16_t address, std::string_view text, char marker) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::string number = std::to_string(lineNumber);
  std::string line;
  line.reserve(12 + number.size() + text.size());
  if (number.size() < 5) line.append(5 - number.size(), ' ');
  line += number;
  line += ' ';
  for (int shift = 12; shift >= 0; shift -= 4) line += kDigits[(address >> shift) & 0xF];
  line += marker;
  line += ' ';
  line += text;
  return line;
}

std::string FormatErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix, int indent) {
  std::string line = "* " + std::to_string(column) + ", " + std::to_string(lineNumber) + ":";
  const int width = column + 10 + indent - static_cast<int>(line.size());
  line.append(static_cast<std::size_t>(width < 1 ? 1 : width), ' ');
  line += "^ ";
  line += message;
  line += suffix;
  return line;
}

std::optional<ListedError> ParseErrorLine(std::string_view line) {
  ListedError error;
  std::size_t at = 0;
  if (!Expect(line, at, "* ") || !ReadDecimal(line, at, error.column) || !Expect(line, at, ", ") ||
      !ReadDecimal(line, at, error.lineNumber) || !Expect(line, at, ":") || !Expect(line, at, " "))
    return std::nullopt;
  while (at < line.size() && line[at] == ' ') ++at;
  if (!Expect(line, at, "^ ")) return std::nullopt;
  error.message = std::string(line.substr(at));
  return error;
}

}  // namespace zam::assembler
