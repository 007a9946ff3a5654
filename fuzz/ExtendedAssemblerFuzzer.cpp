// The assembler in its extended syntax on any source text. Beyond "no crash, no endless assembly":
// every HEX record it writes is one the loader reads, every error it counts is an error line of the
// listing, and a source that the standard syntax assembles without an error gives the same bytes
// in the extended syntax whenever that assembles it without an error too (names that agree in
// their first ten characters are one name in the standard syntax only, so such sources are left
// out of that comparison).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "assembler/Assembler.h"
#include "assembler/LineSource.h"
#include "assembler/ListingLines.h"
#include "common/HexFormat.h"
#include "common/Text.h"
#include "cpu/Machine.h"

namespace {

using namespace zam;

// Two different words that agree in their first ten characters (letter case aside).
bool HasNamesAgreeingInTenCharacters(std::string_view text) {
  std::set<std::string> words;
  std::set<std::string> prefixes;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto isWordChar = [](char c) { return common::IsTextWordChar(static_cast<unsigned char>(c)) || c == '_'; };
    if (!isWordChar(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && isWordChar(text[end])) ++end;
    const std::string word = common::ToUpperAscii(text.substr(at, end - at));
    at = end;
    if (word.size() <= 10 || !words.insert(word).second) continue;
    if (!prefixes.insert(word.substr(0, 10)).second) return true;
  }
  return false;
}

struct Outcome {
  int errors = 0;
  std::size_t errorLines = 0;
  std::string hex;
};

Outcome Assemble(assembler::Assembler& assembler, cpu::SimMemory& memory, std::string_view text,
                 assembler::Syntax syntax) {
  std::memset(memory.Data(), 0x5A, memory.Size());
  assembler.SetSyntax(syntax);
  assembler::TextLineSource source(text);
  assembler::TextOutputLines listing;
  assembler::TextOutputLines hex;
  fuzz::NullSink sink;
  const assembler::AssemblyResult result = assembler.AssembleSource(memory, source, {&listing, &hex}, sink);
  Outcome outcome;
  outcome.errors = result.errorCount;
  for (const std::string& line : fuzz::SplitLines(listing.text))
    if (assembler::ParseErrorLine(line)) ++outcome.errorLines;
  outcome.hex = hex.text;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static assembler::Assembler* const assemblerInstance = new assembler::Assembler();
  static cpu::SimMemory standardMemory;
  static cpu::SimMemory extendedMemory;
  if (!standardMemory.Allocated()) standardMemory.Allocate(cpu::SimMemory::kFullSize);
  if (!extendedMemory.Allocated()) extendedMemory.Allocate(cpu::SimMemory::kFullSize);
  const std::string_view text = fuzz::AsText(data, size);

  const Outcome extended = Assemble(*assemblerInstance, extendedMemory, text, assembler::Syntax::Extended);
  fuzz::Require(extended.errors >= 0, "a negative error count");
  fuzz::Require(extended.errorLines == static_cast<std::size_t>(extended.errors),
                "the error count differs from the listing's error lines");
  for (const std::string& line : fuzz::SplitLines(extended.hex)) {
    common::HexRecord record;
    fuzz::Require(common::ParseHexRecord(line, record), "the assembler wrote a HEX record the loader refuses");
  }

  if (extended.errors != 0) return 0;
  const Outcome standard = Assemble(*assemblerInstance, standardMemory, text, assembler::Syntax::Standard);
  if (standard.errors != 0 || HasNamesAgreeingInTenCharacters(text)) return 0;
  fuzz::Require(std::memcmp(standardMemory.Data(), extendedMemory.Data(), standardMemory.Size()) == 0,
                "a source that assembles in both syntaxes gives other bytes in the extended one");
  return 0;
}
