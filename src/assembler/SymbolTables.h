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

#include "common/SortedList.h"

namespace zam::assembler {

// Thrown by AddSymbol when no memory for a new record can be had. Nothing in the assembler can go
// on after that; the program's main line reports it and ends.
struct SymbolShortage {};

// The memory that the records of the tables may take together. Unlimited unless the program runs
// with a smaller heap than the host's (the shortage path can then be tried out).
class RecordBudget {
 public:
  void SetLimit(std::size_t bytes) { limit_ = bytes; }
  bool Take(std::size_t bytes) {
    if (bytes > limit_ - used_) return false;
    used_ += bytes;
    return true;
  }
  void Give(std::size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }

 private:
  std::size_t limit_ = static_cast<std::size_t>(-1);
  std::size_t used_ = 0;
};

struct SymbolRecord {
  std::string name;         // upper case
  std::uint16_t value = 0;  // keyword: its token kind; label: its address; EQU: its value;
                            // forward reference: the address of the bytes to patch
  std::uint16_t width = 0;  // forward reference: operand width in bytes (1 or 2); EQU names 2
  // Forward reference of the extended syntax: 1 + the index of the expression to work out, 0 when
  // the operand is the name alone.
  std::uint32_t expression = 0;
  SymbolRecord* next = nullptr;
};

struct SymbolOrder : common::NextFieldLinks<SymbolRecord> {
  static bool Precedes(const SymbolRecord& a, const SymbolRecord& b) { return a.value < b.value; }
};

using SymbolRecordList = common::SortedList<SymbolRecord, SymbolOrder>;

// One table: the ordered list plus its two indexes (the last record of every run of equal values,
// for the insertion point, and the first record of every name, for lookups).
class SymbolList {
 public:
  SymbolList() = default;
  SymbolList(const SymbolList&) = delete;
  SymbolList& operator=(const SymbolList&) = delete;
  // A table that goes gives its records' memory back to the budget.
  ~SymbolList() { ClearSymbols(*this); }

  const SymbolRecordList& records() const { return list_; }
  // The budget that this table's records are taken from (none: unlimited).
  void SetBudget(RecordBudget* budget) { budget_ = budget; }

 private:
  friend void AddSymbol(std::string_view name, std::uint16_t value, std::uint16_t width, SymbolList& list,
                        std::uint32_t expression);
  friend const SymbolRecord* FindUpperCaseSymbol(std::string_view name, const SymbolList& list);
  friend bool CountsForItsName(const SymbolRecord& record, const SymbolList& list);
  friend const SymbolRecord* FirstSymbol(SymbolList& list);
  friend const SymbolRecord* NextSymbol(SymbolList& list);
  friend void ClearSymbols(SymbolList& list);

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  SymbolRecordList list_;
  RecordBudget* budget_ = nullptr;
  std::size_t bytesTaken_ = 0;
  std::map<std::uint16_t, SymbolRecord*> lastOfValue_;
  std::unordered_map<std::string, SymbolRecord*, NameHash, std::equal_to<>> firstOfName_;
};

// Enters a record with the upper-cased name; an existing record of the same name is not looked for.
// Throws SymbolShortage when the memory for it cannot be had.
void AddSymbol(std::string_view name, std::uint16_t value, std::uint16_t width, SymbolList& list,
               std::uint32_t expression = 0);
// The first record in list order whose name equals the upper-cased name; nullptr when none does.
const SymbolRecord* FindSymbol(std::string_view name, const SymbolList& list);
// The same for a name that is upper case already (every word the lexer reads is).
const SymbolRecord* FindUpperCaseSymbol(std::string_view name, const SymbolList& list);
// Whether the record is the one that FindSymbol gives for its name.
bool CountsForItsName(const SymbolRecord& record, const SymbolList& list);
// A walk in list order that keeps its place in the list: nullptr once the list is passed.
const SymbolRecord* FirstSymbol(SymbolList& list);
const SymbolRecord* NextSymbol(SymbolList& list);
// Removes and frees every record.
void ClearSymbols(SymbolList& list);

}  // namespace zam::assembler
