/*
 * Evaluates command words built from numbers and program names joined by '+' and '-', and measures
 * how far such a word reaches in the raw line. Both public functions cut the word into terms and
 * classify each one by the same helpers, so they agree on what a part is. ReadAddressWord adds the
 * terms up, while JoinedAddressLength only decides whether they belong together.
 */
#include "symbols/AddressWords.h"

#include <algorithm>
#include <vector>

#include "common/Numbers.h"
#include "common/Text.h"

namespace zam::symbols {

namespace {

// A name of the program begins with a letter, or in the extended syntax with '_', '?' or '@'.
bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?' || c == '@';
}

// One part of an address between '+' and '-'.
struct Term {
  std::string_view text;
  bool negative = false;
};

// The parts of a word split at '+' and '-'; empty when a part is empty ("A++B", "A-").
std::vector<Term> SplitTerms(std::string_view word) {
  std::vector<Term> terms;
  std::size_t start = 0;
  bool negative = false;
  // The loop runs one step past the last character so that the end closes the last part like a
  // sign. ENDE-START gives ENDE, then START marked negative.
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && word[i] != '+' && word[i] != '-') continue;
    // This also rejects a leading sign, as in "+1", and an empty word.
    if (i == start) return {};
    terms.push_back({word.substr(start, i - start), negative});
    if (i < word.size()) negative = word[i] == '-';
    start = i + 1;
  }
  return terms;
}

enum class TermKind : std::uint8_t { Number, Name, Forced, Invalid };

TermKind KindOf(std::string_view term, bool hexOnlyMode) {
  // The number test comes first, so a name that reads as a number needs the '.' to be found. The
  // term must not be empty, which SplitTerms ensures; a lone '.' ends up Invalid.
  if (!common::ParseNumber(term, hexOnlyMode).error) return TermKind::Number;
  if (term.size() > 1 && term[0] == kNamePrefix) return TermKind::Forced;
  if (IsNameStart(term[0])) return TermKind::Name;
  return TermKind::Invalid;
}

// The symbol a name part stands for: after '.' the name without it, or with it (a name of the
// program that itself begins with a dot).
const ProgramSymbol* Lookup(std::string_view term, TermKind kind, const ProgramSymbols& symbols) {
  if (kind == TermKind::Forced) {
    if (const ProgramSymbol* symbol = symbols.Find(term.substr(1))) return symbol;
  }
  return symbols.Find(term);
}

}  // namespace

AddressWord ReadAddressWord(std::string_view word, bool hexOnlyMode, const ProgramSymbols& symbols) {
  AddressWord result;
  if (word.empty()) return result;
  if (const common::ParsedNumber number = common::ParseNumber(word, hexOnlyMode); !number.error) {
    result.value = number.value;
    result.error = AddressError::None;
    return result;
  }
  const std::vector<Term> terms = SplitTerms(word);
  if (terms.empty()) return result;
  unsigned total = 0;
  for (const Term& term : terms) {
    const TermKind kind = KindOf(term.text, hexOnlyMode);
    unsigned value = 0;
    // One bad part rejects the whole word: the total reaches the result only after the last term,
    // so the value stays 0.
    if (kind == TermKind::Invalid) return result;
    if (kind == TermKind::Number) {
      value = common::ParseNumber(term.text, hexOnlyMode).value;
    } else if (const ProgramSymbol* symbol = Lookup(term.text, kind, symbols)) {
      value = symbol->value;
    } else {
      if (kind == TermKind::Forced || !symbols.Empty()) {
        result.error = AddressError::UnknownName;
        result.unknownName = std::string(kind == TermKind::Forced ? term.text.substr(1) : term.text);
      }
      return result;
    }
    total = term.negative ? total - value : total + value;
  }
  // Sums wrap to 16 bits: 2000H - 2010H gives FFF0H.
  result.value = static_cast<std::uint16_t>(total);
  result.error = AddressError::None;
  return result;
}

std::size_t JoinedAddressLength(std::string_view text, bool hexOnlyMode, const ProgramSymbols& symbols) {
  // '@' can be part of a name, so it extends the stretch, but SplitTerms does not cut there.
  const auto joins = [](char c) { return c == '+' || c == '-' || c == '@'; };
  std::size_t length = 0;
  while (length < text.size() && (joins(text[length]) || common::IsCommandWordChar(text[length]))) ++length;
  while (length > 0 && (text[length - 1] == '+' || text[length - 1] == '-')) --length;
  // The terms are views into this copy, so it has to live as long as they do.
  const std::string word = common::ToUpperAscii(text.substr(0, length));
  if (std::none_of(word.begin(), word.end(), joins)) return 0;
  const std::vector<Term> terms = SplitTerms(word);
  if (terms.empty()) return 0;
  bool names = false;
  for (const Term& term : terms) {
    const TermKind kind = KindOf(term.text, hexOnlyMode);
    if (kind == TermKind::Invalid) return 0;
    // An unknown plain name does not break the stretch. If START is known and XYZ is not,
    // START+XYZ is still joined, and ReadAddressWord then reports XYZ.
    if (kind == TermKind::Forced || (kind == TermKind::Name && Lookup(term.text, kind, symbols) != nullptr))
      names = true;
  }
  return names ? length : 0;
}

}  // namespace zam::symbols
