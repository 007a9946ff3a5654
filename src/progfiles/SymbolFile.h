// The symbol file NAME.SYM that ASM writes beside NAME.HEX and that L NAME.HEX /H (and TA) read
// back: the names of a program as plain text, one line per name, sorted by address:
//
//     1000 START
//     1009 SCHLEIFE
//     2000 TABELLE
//     000A ZAEHLER EQU
//
// that is, the value as four hexadecimal digits, a blank and the name; a name given with EQU (a
// value, not an address of the program) carries " EQU" behind it. Lines end with CR LF. The reader
// takes what a person may have written by hand as well: one to four hexadecimal digits in either
// case, blanks or tabs between the fields, empty lines and lines starting with ';' as comments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "symbols/ProgramSymbols.h"

namespace zam::progfiles {

// A file of more names than this is refused (no assembly makes that many).
inline constexpr std::size_t kMaxSymbolFileNames = 1'000'000;

std::string FormatSymbolLine(const symbols::ProgramSymbol& symbol);

// How one line of a symbol file reads.
struct SymbolLine {
  enum class Kind { Symbol, Comment, Bad };
  Kind kind = Kind::Bad;
  symbols::ProgramSymbol symbol;
};
SymbolLine ParseSymbolLine(std::string_view line);

struct SymbolFileRead {
  enum class Status {
    Read,
    NotOpened,   // missing, not a regular file, no access
    BadLine,     // line `lineNumber` is not a symbol line (or one too many)
    ReadFailed,  // reading failed with `error` after `lineNumber` lines
  };
  Status status = Status::NotOpened;
  int lineNumber = 0;
  platform::FileError error = 0;
  std::vector<symbols::ProgramSymbol> symbols;
};
// Reads the whole file; its names only when every line was good.
SymbolFileRead ReadSymbolFile(std::string_view name);

// Writes the names (as the table orders them) into the file, beside the old one, which it
// replaces only once written whole. Returns 0 or the error.
platform::FileError WriteSymbolFile(std::string_view name, const std::vector<symbols::ProgramSymbol>& symbols);

}  // namespace zam::progfiles
