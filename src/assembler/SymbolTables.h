// The assembler's tables of named 16-bit values: the reserved words, the symbols of the current
// assembly (labels and EQU names) and the forward references waiting for a symbol's value. All three
// are SortedLists of SymbolRecords in ascending order of value; a new record goes in front of the
// records with the same value.
//
// A name lookup answers what a walk from the head would: the first record in list order with that
// name, so a name entered more than once (EQU allows it) means its smallest value, and among equal
// values the one entered last. Two indexes keep lookups and insertions from walking the list; they
// give exactly the walk's answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "assembler/SortedList.h"

namespace zam::assembler {

struct SymbolRecord {
  std::string name;         // upper case
  std::uint16_t value = 0;  // keyword: its token kind; label: its address; EQU: its value;
                            // forward reference: the address of the bytes to patch
  std::uint16_t width = 0;  // forward reference: operand width in bytes (1 or 2); EQU names 2
  SymbolRecord* next = nullptr;
};

struct SymbolOrder : NextFieldLinks<SymbolRecord> {
  static bool Precedes(const SymbolRecord& a, const SymbolRecord& b) { return a.value < b.value; }
};

using SymbolRecordList = SortedList<SymbolRecord, SymbolOrder>;

// One table: the ordered list plus its two indexes (the last record of every run of equal values,
// for the insertion point, and the first record of every name, for lookups).
class SymbolList {
 public:
  const SymbolRecordList& records() const { return list_; }

 private:
  friend void AddSymbol(std::string_view name, std::uint16_t value, std::uint16_t width, SymbolList& list);
  friend const SymbolRecord* FindSymbol(std::string_view name, const SymbolList& list);
  friend const SymbolRecord* FirstSymbol(SymbolList& list);
  friend const SymbolRecord* NextSymbol(SymbolList& list);
  friend void ClearSymbols(SymbolList& list);

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  SymbolRecordList list_;
  std::map<std::uint16_t, SymbolRecord*> lastOfValue_;
  std::unordered_map<std::string, SymbolRecord*, NameHash, std::equal_to<>> firstOfName_;
};

// Upper-cases the letters a to z only.
std::string UpperCaseName(std::string_view name);

// Enters a record with the upper-cased name; an existing record of the same name is not looked for.
void AddSymbol(std::string_view name, std::uint16_t value, std::uint16_t width, SymbolList& list);
// The first record in list order whose name equals the upper-cased name; nullptr when none does.
const SymbolRecord* FindSymbol(std::string_view name, const SymbolList& list);
// A walk in list order that keeps its place in the list: nullptr once the list is passed.
const SymbolRecord* FirstSymbol(SymbolList& list);
const SymbolRecord* NextSymbol(SymbolList& list);
// Removes and frees every record.
void ClearSymbols(SymbolList& list);

}  // namespace zam::assembler
