#include "symbols/ProgramSymbols.h"

#include <algorithm>

#include "common/Text.h"

namespace zam::symbols {

namespace {

bool InTableOrder(const ProgramSymbol& a, const ProgramSymbol& b) {
  if (a.value != b.value) return a.value < b.value;
  if (a.kind != b.kind) return a.kind == SymbolKind::Label;
  return a.name < b.name;
}

}  // namespace

void ProgramSymbols::Replace(std::vector<ProgramSymbol> symbols) {
  for (ProgramSymbol& symbol : symbols) symbol.name = common::ToUpperAscii(symbol.name);
  // A name given twice keeps its first entry: a stable sort by name brings the copies together.
  std::vector<std::size_t> order(symbols.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return symbols[a].name < symbols[b].name; });
  std::vector<ProgramSymbol> unique;
  unique.reserve(symbols.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    if (unique.empty() || symbols[order[k]].name != unique.back().name) unique.push_back(std::move(symbols[order[k]]));

  symbols_ = std::move(unique);
  std::sort(symbols_.begin(), symbols_.end(), InTableOrder);
  byName_.resize(symbols_.size());
  for (std::size_t i = 0; i < byName_.size(); ++i) byName_[i] = i;
  std::sort(byName_.begin(), byName_.end(),
            [&](std::size_t a, std::size_t b) { return symbols_[a].name < symbols_[b].name; });
  longestName_ = 0;
  for (const ProgramSymbol& symbol : symbols_) longestName_ = std::max(longestName_, symbol.name.size());
  lines_.clear();
}

void ProgramSymbols::SetSourceLines(std::vector<SourceLine> lines) {
  // Later lines win at one address: a stable sort keeps their order, and the last of each run stays.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const SourceLine& a, const SourceLine& b) { return a.address < b.address; });
  lines_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i + 1 == lines.size() || lines[i + 1].address != lines[i].address) lines_.push_back(std::move(lines[i]));
}

void ProgramSymbols::Clear() {
  symbols_.clear();
  byName_.clear();
  lines_.clear();
  longestName_ = 0;
}

const ProgramSymbol* ProgramSymbols::Find(std::string_view name) const {
  if (const ProgramSymbol* exact = FindExactly(name)) return exact;
  // The standard assembler keeps the first 10 characters of a name: a table whose names are none
  // longer came from it (or from its symbol file), and a longer name typed as the source spells it
  // stands for its first 10 characters, as it did in the source.
  constexpr std::size_t kStandardSignificant = 10;
  if (name.size() > kStandardSignificant && longestName_ <= kStandardSignificant)
    return FindExactly(name.substr(0, kStandardSignificant));
  return nullptr;
}

const ProgramSymbol* ProgramSymbols::FindExactly(std::string_view name) const {
  const std::string upper = common::ToUpperAscii(name);
  const auto at =
      std::lower_bound(byName_.begin(), byName_.end(), upper,
                       [&](std::size_t index, const std::string& key) { return symbols_[index].name < key; });
  if (at == byName_.end() || symbols_[*at].name != upper) return nullptr;
  return &symbols_[*at];
}

std::vector<ProgramSymbol>::const_iterator ProgramSymbols::FirstOfValue(std::uint16_t value) const {
  const auto at = std::lower_bound(symbols_.begin(), symbols_.end(), value,
                                   [](const ProgramSymbol& symbol, std::uint16_t key) { return symbol.value < key; });
  return at != symbols_.end() && at->value == value ? at : symbols_.end();
}

std::string_view ProgramSymbols::LabelAt(std::uint16_t address) const {
  const auto at = FirstOfValue(address);
  return at != symbols_.end() && at->kind == SymbolKind::Label ? std::string_view(at->name) : std::string_view();
}

std::string_view ProgramSymbols::NameFor(std::uint16_t value) const {
  const auto at = FirstOfValue(value);
  return at != symbols_.end() ? std::string_view(at->name) : std::string_view();
}

const SourceLine* ProgramSymbols::SourceLineAt(std::uint16_t address) const {
  const auto at = std::lower_bound(lines_.begin(), lines_.end(), address,
                                   [](const SourceLine& line, std::uint16_t key) { return line.address < key; });
  return at != lines_.end() && at->address == address ? &*at : nullptr;
}

}  // namespace zam::symbols
