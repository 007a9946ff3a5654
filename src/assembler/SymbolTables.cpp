// Symbol tables on the ordered list, with the two indexes that stand in for its walks.
#include "assembler/SymbolTables.h"

#include <iterator>
#include <memory>
#include <new>

#include "common/Text.h"

namespace zam::assembler {

namespace {
// What a record costs the heap: the record and its name.
std::size_t RecordBytes(std::string_view name) { return sizeof(SymbolRecord) + name.size(); }
}  // namespace

void AddSymbol(std::string_view name, std::uint16_t value, std::uint16_t width, SymbolList& list,
               std::uint32_t expression) {
  const std::size_t bytes = RecordBytes(name);
  if (list.budget_ != nullptr && !list.budget_->Take(bytes)) throw SymbolShortage{};
  std::unique_ptr<SymbolRecord> record;
  try {
    record = std::make_unique<SymbolRecord>();
    record->name = common::ToUpperAscii(name);
  } catch (const std::bad_alloc&) {
    if (list.budget_ != nullptr) list.budget_->Give(bytes);
    throw SymbolShortage{};
  }
  list.bytesTaken_ += bytes;
  record->value = value;
  record->width = width;
  record->expression = expression;

  // The walk would stop in front of the first record whose value is not below the new one, so the
  // new record follows the last record of the highest smaller value.
  auto run = list.lastOfValue_.lower_bound(value);
  SymbolRecord* position = run == list.lastOfValue_.begin() ? nullptr : std::prev(run)->second;
  SymbolRecord* added = list.list_.InsertAfter(position, std::move(record));
  if (run == list.lastOfValue_.end() || run->first != value) list.lastOfValue_.emplace_hint(run, value, added);

  // The new record comes in front of every record of the same name unless one of them has a
  // smaller value.
  auto [entry, inserted] = list.firstOfName_.try_emplace(added->name, added);
  if (!inserted && value <= entry->second->value) entry->second = added;
}

const SymbolRecord* FindSymbol(std::string_view name, const SymbolList& list) {
  return FindUpperCaseSymbol(common::ToUpperAscii(name), list);
}

const SymbolRecord* FindUpperCaseSymbol(std::string_view name, const SymbolList& list) {
  const auto found = list.firstOfName_.find(name);
  return found == list.firstOfName_.end() ? nullptr : found->second;
}

bool CountsForItsName(const SymbolRecord& record, const SymbolList& list) {
  const auto found = list.firstOfName_.find(record.name);
  return found != list.firstOfName_.end() && found->second == &record;
}

const SymbolRecord* FirstSymbol(SymbolList& list) {
  list.list_.SetCursor(list.list_.First());
  return list.list_.cursor();
}

const SymbolRecord* NextSymbol(SymbolList& list) {
  list.list_.SetCursor(SymbolRecordList::Next(list.list_.cursor()));
  return list.list_.cursor();
}

void ClearSymbols(SymbolList& list) {
  if (list.budget_ != nullptr) list.budget_->Give(list.bytesTaken_);
  list.bytesTaken_ = 0;
  list.lastOfValue_.clear();
  list.firstOfName_.clear();
  list.list_.Clear();
}

}  // namespace zam::assembler
