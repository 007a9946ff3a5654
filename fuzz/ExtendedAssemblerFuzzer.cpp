// The assembler in its extended syntax on any source text, with macros, conditionals and included
// files (the input's parts after NUL bytes are the files 1.INC, 2.INC, ...). Beyond "no crash, no
// endless assembly": every HEX record it writes is one the loader reads, every error it counts is
// an error line of the listing, and a source that the standard syntax assembles without an error
// gives the same bytes in the extended syntax whenever that assembles it without an error too.
// Two kinds of source are left out of that comparison, because the two languages read them
// differently on purpose: names that agree in their first ten characters (one name in the standard
// syntax only), and END: (the end of the source there, a label in the extended syntax).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "assembler/Assembler.h"
#include "assembler/LineSource.h"
#include "assembler/ListingLines.h"
#include "assembler/SourceFrames.h"
#include "common/HexFormat.h"
#include "common/Text.h"
#include "cpu/Machine.h"

namespace {

using namespace zam;

bool IsWordChar(char c) { return common::IsTextWordChar(static_cast<unsigned char>(c)) || c == '_'; }

// Two different words that agree in their first ten characters (letter case aside).
bool HasNamesAgreeingInTenCharacters(std::string_view text) {
  std::set<std::string> words;
  std::set<std::string> prefixes;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!IsWordChar(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    const std::string word = common::ToUpperAscii(text.substr(at, end - at));
    at = end;
    if (word.size() <= 10 || !words.insert(word).second) continue;
    if (!prefixes.insert(word.substr(0, 10)).second) return true;
  }
  return false;
}

bool HasEndLabel(std::string_view text) {
  const std::string upper = common::ToUpperAscii(text);
  for (std::size_t at = upper.find("END:"); at != std::string::npos; at = upper.find("END:", at + 1))
    if (at == 0 || !IsWordChar(upper[at - 1])) return true;
  return false;
}

// The included files of one input, in memory.
class InputFiles : public assembler::SourceFiles {
 public:
  explicit InputFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::unique_ptr<assembler::LineSource> Open(std::string_view name, std::string_view /*including*/,
                                              std::string& identity, std::string& path) override {
    identity = path = Identity(name);
    const auto found = files_.find(identity);
    if (found == files_.end()) return nullptr;
    return std::make_unique<assembler::TextLineSource>(found->second);
  }
  std::string Identity(std::string_view name) override { return common::ToUpperAscii(name); }

 private:
  std::map<std::string, std::string> files_;
};

struct Outcome {
  int errors = 0;
  std::size_t errorLines = 0;
  std::string hex;
};

Outcome Assemble(assembler::Assembler& assembler, cpu::SimMemory& memory, std::string_view text,
                 assembler::Syntax syntax, InputFiles& files) {
  std::memset(memory.Data(), 0x5A, memory.Size());
  assembler.SetSyntax(syntax);
  assembler::TextLineSource source(text);
  assembler::TextOutputLines listing;
  assembler::TextOutputLines hex;
  fuzz::NullSink sink;
  const assembler::AssemblyResult result =
      assembler.AssembleSource(memory, source, {&listing, &hex, &files, "MAIN.ZAM"}, sink);
  Outcome outcome;
  outcome.errors = result.errorCount;
  for (const std::string& line : fuzz::SplitLines(listing.text))
    if (assembler::ParseErrorLine(line)) ++outcome.errorLines;
  outcome.hex = hex.text;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static assembler::Assembler* const assemblerInstance = [] {
    auto* instance = new assembler::Assembler();
    // Far fewer lines than a program may expand, so that a recursion is cut off in milliseconds.
    instance->SetExpansionLimit(2000);
    return instance;
  }();
  static cpu::SimMemory standardMemory;
  static cpu::SimMemory extendedMemory;
  if (!standardMemory.Allocated()) standardMemory.Allocate(cpu::SimMemory::kFullSize);
  if (!extendedMemory.Allocated()) extendedMemory.Allocate(cpu::SimMemory::kFullSize);
  const std::string_view input = fuzz::AsText(data, size);
  const std::string_view text = input.substr(0, input.find('\0'));
  std::map<std::string, std::string> parts;
  for (std::size_t at = text.size(), number = 1; at < input.size(); ++number) {
    const std::size_t end = std::min(input.find('\0', at + 1), input.size());
    parts[std::to_string(number) + ".INC"] = std::string(input.substr(at + 1, end - at - 1));
    at = end;
  }
  InputFiles files(std::move(parts));

  const Outcome extended = Assemble(*assemblerInstance, extendedMemory, text, assembler::Syntax::Extended, files);
  fuzz::Require(extended.errors >= 0, "a negative error count");
  fuzz::Require(extended.errorLines == static_cast<std::size_t>(extended.errors),
                "the error count differs from the listing's error lines");
  for (const std::string& line : fuzz::SplitLines(extended.hex)) {
    common::HexRecord record;
    fuzz::Require(common::ParseHexRecord(line, record), "the assembler wrote a HEX record the loader refuses");
  }

  if (extended.errors != 0) return 0;
  const Outcome standard = Assemble(*assemblerInstance, standardMemory, text, assembler::Syntax::Standard, files);
  if (standard.errors != 0 || HasNamesAgreeingInTenCharacters(text) || HasEndLabel(text)) return 0;
  fuzz::Require(std::memcmp(standardMemory.Data(), extendedMemory.Data(), standardMemory.Size()) == 0,
                "a source that assembles in both syntaxes gives other bytes in the extended one");
  return 0;
}
