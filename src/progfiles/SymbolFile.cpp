/*
 * Converts a program's symbols to text lines and back. When reading, each line goes through
 * ParseSymbolLine, which splits it into fields and classifies it, and ReadSymbolFile collects the
 * symbols. Reading is all or nothing: a bad line or a read error empties the list, so the status
 * has to be looked at before the symbols. Writing formats one line per symbol in the order given.
 */
#include "progfiles/SymbolFile.h"

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Text.h"

namespace zam::progfiles {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a line between blanks and tabs.
std::vector<std::string_view> Fields(std::string_view line) {
  // The fields are views into the caller's line and end with it.
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Trailing blanks leave start at the end of the line; without this test they would add an
    // empty field, and ParseSymbolLine reads the first character of a field unchecked.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A name of a line read from the file: a line of a longer name was cut by the reader.
constexpr std::size_t kMaxLine = 4096;

}  // namespace

std::string FormatSymbolLine(const symbols::ProgramSymbol& symbol) {
  std::string line = common::HexWord(symbol.value) + " " + symbol.name;
  if (symbol.kind == symbols::SymbolKind::Equate) line += " EQU";
  return line;
}

SymbolLine ParseSymbolLine(std::string_view line) {
  SymbolLine result;
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.empty() || fields[0][0] == ';') {
    result.kind = SymbolLine::Kind::Comment;
    return result;
  }
  // The kind is still Bad here, so each early return below rejects the line. Four digits at most
  // keep the value within FFFF, and the later cast loses nothing.
  if (fields.size() < 2 || fields.size() > 3 || fields[0].size() > 4) return result;
  std::uint32_t value = 0;
  if (!common::ReadHexadecimal(fields[0], value)) return result;
  if (fields.size() == 3 && common::ToUpperAscii(fields[2]) != "EQU") return result;
  result.kind = SymbolLine::Kind::Symbol;
  // "1f loop equ" becomes LOOP with value 001F as an Equate; without the third field it would be a
  // Label.
  result.symbol = {common::ToUpperAscii(fields[1]), static_cast<std::uint16_t>(value),
                   fields.size() == 3 ? symbols::SymbolKind::Equate : symbols::SymbolKind::Label};
  return result;
}

SymbolFileRead ReadSymbolFile(std::string_view name) {
  SymbolFileRead result;
  platform::TextReader reader;
  if (const platform::FileError error = reader.Open(name); error != 0) {
    result.error = error;
    return result;
  }
  std::string line;
  while (reader.ReadLine(line, kMaxLine)) {
    ++result.lineNumber;
    const SymbolLine parsed = ParseSymbolLine(line);
    if (parsed.kind == SymbolLine::Kind::Comment) continue;
    // The limit is tested before the symbol is added, so exactly kMaxSymbolFileNames names are
    // accepted. Comment lines do not count towards it.
    if (parsed.kind == SymbolLine::Kind::Bad || result.symbols.size() == kMaxSymbolFileNames) {
      result.status = SymbolFileRead::Status::BadLine;
      result.symbols.clear();
      return result;
    }
    result.symbols.push_back(parsed.symbol);
  }
  if (reader.Error() != 0) {
    result.status = SymbolFileRead::Status::ReadFailed;
    result.error = reader.Error();
    result.symbols.clear();
    return result;
  }
  result.status = SymbolFileRead::Status::Read;
  return result;
}

platform::FileError WriteSymbolFile(std::string_view name, const std::vector<symbols::ProgramSymbol>& symbols) {
  platform::FileReplacement file;
  if (const platform::FileError error = file.Open(name, platform::Backup::None); error != 0) return error;
  for (const symbols::ProgramSymbol& symbol : symbols) file.WriteLine(FormatSymbolLine(symbol));
  return file.Commit();
}

}  // namespace zam::progfiles
