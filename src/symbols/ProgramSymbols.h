// The names of the program in memory: every label and EQU name that its assembly (or its symbol
// file) gave, and, where a listing of it is known, the source line behind each instruction. The
// monitor keeps one of these for the whole run; an assembly (ASM, F9, TA) or a HEX file with its
// symbol file replaces what it holds, while commands that only change memory (RESET, RAND, a
// binary L) leave it, as the names describe the program and not the bytes. It is a plain table:
// it reads no files and knows nothing of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zam::symbols {

enum class SymbolKind : std::uint8_t {
  Label,   // an address of the program
  Equate,  // a value named with EQU (or SET)
};

struct ProgramSymbol {
  std::string name;  // upper case; any length, any characters the assembler allows
  std::uint16_t value = 0;
  SymbolKind kind = SymbolKind::Label;
  friend bool operator==(const ProgramSymbol&, const ProgramSymbol&) = default;
};

// One source line of the listing that produced code: the address of its first byte, its number in
// the source and its text (tabs and all, as the listing has it).
struct SourceLine {
  std::uint16_t address = 0;
  int lineNumber = 0;
  std::string text;
  friend bool operator==(const SourceLine&, const SourceLine&) = default;
};

class ProgramSymbols {
 public:
  // The names of a newly loaded program, in any order and any letter case; a name given twice
  // keeps its first value. The source lines go with the old program.
  void Replace(std::vector<ProgramSymbol> symbols);
  // The source lines of the program's listing, in any order; of two lines at one address, the
  // later one (a later ORG over the same memory) counts.
  void SetSourceLines(std::vector<SourceLine> lines);
  void Clear();

  bool Empty() const { return symbols_.empty(); }
  bool HasSourceLines() const { return !lines_.empty(); }
  // Every name, in ascending order of value and, for one value, labels first, then by name.
  const std::vector<ProgramSymbol>& symbols() const { return symbols_; }

  // The symbol of a name in any letter case; nullptr when the program has none of that name. A
  // name longer than 10 characters also finds the name of its first 10 when no name of the table
  // is longer (the standard assembler's names, significant to 10 characters).
  const ProgramSymbol* Find(std::string_view name) const;
  // The label that marks an address (the first in the order above), or empty.
  std::string_view LabelAt(std::uint16_t address) const;
  // The name that stands for a 16-bit operand: the label at that address, else an EQU name of
  // that value, else empty.
  std::string_view NameFor(std::uint16_t value) const;
  // The source line whose code starts at the address; nullptr when none is known.
  const SourceLine* SourceLineAt(std::uint16_t address) const;

 private:
  const ProgramSymbol* FindExactly(std::string_view name) const;
  // The first symbol of the value, or symbols_.end().
  std::vector<ProgramSymbol>::const_iterator FirstOfValue(std::uint16_t value) const;

  std::vector<ProgramSymbol> symbols_;  // by value, labels first, then by name
  std::vector<std::size_t> byName_;     // indices into symbols_, by name
  std::vector<SourceLine> lines_;       // by address, one per address
  std::size_t longestName_ = 0;
};

}  // namespace zam::symbols
