/*
 * Reads the files that a test plan names, assembles the sources among them and turns
 * label-addressed values into numbers. Load must run first: it gives each statement that names a
 * file an index into files_, and paths_ grows in step with it, so one index serves both. Prepare
 * then walks each case with the prelude in front of it, has Assemble make the program in the
 * case's language, and checks the labels of the statements that follow against that program.
 * AssemblyOf afterwards only looks up what Prepare left in assemblies_. Faults of the test file
 * stop Load and Prepare with an error, while unreadable files and failed assemblies are recorded
 * and passed over.
 */
#include "check/Programs.h"

#include <cerrno>
#include <cstdio>
#include <map>

#include "assembler/Assembler.h"
#include "assembler/LineSource.h"
#include "assembler/ListingLines.h"
#include "cpu/Machine.h"
#include "platform/Cp437.h"
#include "platform/Files.h"

namespace zam::check {

namespace {

// Why a file could not be read, in the words of the report.
std::string ReadErrorText(platform::FileError error) {
  switch (error) {
    case ENOENT: return "no such file";
    case EISDIR: return "it is a directory";
    case EINVAL: return "not a regular file";
    case EACCES: return "no permission to read it";
    // The number stays in the text, so that errors without words of their own can still be told
    // apart.
    default: return "read error " + std::to_string(error);
  }
}

// Reads a whole file, but no more than `limit` bytes of it.
std::string ReadBounded(const std::string& path, std::size_t limit, std::string& content) {
  // The result is the error text, empty on success; the bytes are appended to `content`, which the
  // callers pass in empty.
  platform::ByteReader reader;
  if (const platform::FileError error = reader.Open(path)) return ReadErrorText(error);
  std::uint8_t buffer[65536];
  // A count of 0 ends the loop at the end of the file and after a failed read alike; only Error(),
  // asked below, tells the two apart.
  while (const std::size_t count = reader.Read(buffer, sizeof buffer)) {
    // Tested before the append, so that `content` never grows past the limit; a file of exactly
    // `limit` bytes is still accepted. The part already read is dropped, and the shift turns bytes
    // into MiB: 64u << 20 is reported as 64.
    if (content.size() + count > limit) {
      content.clear();
      return "larger than " + std::to_string(limit >> 20) + " MiB";
    }
    content.append(reinterpret_cast<const char*>(buffer), count);
  }
  if (reader.Error() != 0) return ReadErrorText(reader.Error());
  return {};
}

// Takes each byte as one character of code page 437. The cast matters where char is signed: a byte
// from 80H on would otherwise be negative.
std::string Utf8(std::string_view text) {
  std::string result;
  for (char c : text) result += platform::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return result;
}

// Where an assembly's messages would go without a listing; the check always has a listing.
class DiscardLines final : public common::MessageSink {
 public:
  void ShowMessage(bool, std::string_view) override {}
  void WriteLine(std::string_view) override {}
};

// Each error line of a listing with the source line above it, so that the caret stands under its
// column.
std::vector<std::string> ErrorReport(const std::string& listing) {
  // `previous` holds the latest line that is not an error line. It is cleared once reported, so
  // that two error lines below one source line give three lines, not the source line twice.
  std::vector<std::string> lines;
  std::string previous;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find("\r\n", start);
    // A last line without a line end runs to the end of the text; `start` then lands beyond the
    // size and the loop stops.
    if (end == std::string::npos) end = listing.size();
    const std::string_view line(listing.data() + start, end - start);
    if (assembler::ParseErrorLine(line)) {
      if (!previous.empty()) lines.push_back(Utf8(previous));
      lines.push_back(Utf8(line));
      previous.clear();
    } else {
      previous = line;
    }
    start = end + 2;
  }
  return lines;
}

// The mask keeps the number to four digits, so it fits the buffer whatever is passed: 1FH gives
// 001F.
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// Every 16-bit value a statement writes, with what it is for.
template <typename Visit>
void ForEachValue(const Statement& statement, Visit visit) {
  // The address is visited for every kind of statement, even one that does not use it; a visitor
  // has to pass over values without a label itself, as the one in Prepare does.
  visit(statement.address);
  for (const Assignment& item : statement.items) {
    if (item.kind == ItemKind::Memory) {
      visit(item.first);
      visit(item.last);
    }
    if (item.kind == ItemKind::Word || item.kind == ItemKind::Pair) visit(item.word);
  }
}

// A plain number is shown as four hexadecimal digits and H, a label with its offset in decimal.
// The sign is written apart from the amount: offset -3 on TAB gives TAB-3, and offset 0 is left
// out.
std::string LabelText(const WordValue& value) {
  if (value.label.empty()) return Hex4(value.value) + "H";
  std::string text = Printable(value.label, kMaxEchoedWord);
  if (value.offset != 0)
    text += (value.offset < 0 ? "-" : "+") + std::to_string(value.offset < 0 ? -value.offset : value.offset);
  return text;
}

// What the parser could not check while an address was a label: that the bytes of a memory line
// fit from their address on, and that a range runs forwards with one byte for each address.
std::string CheckResolved(const Statement& statement, const Assembly* assembly) {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  // Computed in more than 16 bits, so that address 0 leaves room for 65,536 bytes instead of none.
  // From FFF0H on, 16 bytes fit and a 17th is refused.
  if (statement.kind == StatementKind::Memory && !statement.address.label.empty() &&
      ResolveValue(statement.address, assembly, first) && statement.bytes.size() > 0x10000u - first)
    return std::to_string(statement.bytes.size()) + " bytes from " + LabelText(statement.address) + " (" + Hex4(first) +
           "H) on run past FFFFH";
  for (const Assignment& item : statement.items) {
    if (item.kind != ItemKind::Memory || (item.first.label.empty() && item.last.label.empty())) continue;
    // Prepare has already looked up every label of the statement when it calls this, so nothing is
    // reported here for one that is not found.
    if (!ResolveValue(item.first, assembly, first) || !ResolveValue(item.last, assembly, last)) continue;
    const std::string range = "range [" + LabelText(item.first) + ".." + LabelText(item.last) + "] (" + Hex4(first) +
                              "H to " + Hex4(last) + "H)";
    // Has to come before the count below, where a negative difference would turn into a huge
    // unsigned number.
    if (last < first) return range + " runs backwards";
    // Both ends belong to the range: 0100H to 0103H needs 4 bytes.
    const std::size_t wanted = static_cast<std::size_t>(last - first) + 1;
    if (item.values.size() != wanted)
      return range + " needs " + std::to_string(wanted) + " bytes, " + std::to_string(item.values.size()) + " given";
  }
  return {};
}

}  // namespace

// The size error is recognised by its first word, so the wording in ReadBounded and this test have
// to change together.
std::string ReadTestFile(const std::string& path, std::string& text) {
  const std::string error = ReadBounded(path, kMaxTestFile, text);
  if (error.empty()) return {};
  if (error.starts_with("larger")) return "the test file is " + error;
  return "cannot read the test file (" + error + ")";
}

Language LanguageOf(const TestPlan& plan, const TestCase& testCase, const Language& folderLanguage) {
  // A named syntax settles both fields: the folder's hexadecimal numbers do not carry over to a
  // file that names the plain extended syntax.
  const std::optional<SourceSyntax> named = plan.SyntaxOf(testCase);
  if (!named) return folderLanguage;
  switch (*named) {
    case SourceSyntax::Standard: return {assembler::Syntax::Standard, false};
    case SourceSyntax::Extended: return {assembler::Syntax::Extended, false};
    case SourceSyntax::ExtendedHex: return {assembler::Syntax::Extended, true};
  }
  return folderLanguage;
}

// A number resolves even without an assembly. When the answer is false, `result` is left as it
// was.
bool ResolveValue(const WordValue& value, const Assembly* assembly, std::uint16_t& result) {
  if (value.label.empty()) {
    result = value.value;
    return true;
  }
  if (assembly == nullptr) return false;
  // The extended syntax counts every character of a name; the standard one keeps the first 10 of
  // a longer name, and so a longer label of the test file means the name cut to as many.
  constexpr std::size_t kStandardSignificant = 10;
  std::string_view label = value.label;
  if (assembly->language.syntax == assembler::Syntax::Standard) label = label.substr(0, kStandardSignificant);
  const auto found = assembly->labels.find(label);
  if (found == assembly->labels.end()) return false;
  // The cast keeps the low 16 bits, so an offset wraps around the memory: FFFFH with offset 2
  // gives 0001H.
  result = static_cast<std::uint16_t>(found->second + value.offset);
  return true;
}

bool ProgramSet::Load(TestPlan& plan, const std::string& directory, ParseError& error) {
  // Keyed by the name as written, so two spellings of one path count as two files.
  std::map<std::string, int> known;
  auto load = [&](Statement& statement) {
    if (statement.file.empty()) return true;
    // The index is the size before the new entry is added, which is the place the entry will take.
    // For a name already known, emplace changes nothing and hands back the earlier index.
    const auto [entry, added] = known.emplace(statement.file, static_cast<int>(files_.size()));
    if (added) {
      ProgramFile& file = files_.emplace_back();
      file.name = statement.file;
      const std::string& path =
          paths_.emplace_back(file.name.front() == '/' || directory.empty() ? file.name : directory + "/" + file.name);
      file.readError = ReadBounded(path, kMaxProgramFile, file.content);
    }
    statement.program = entry->second;
    const ProgramFile& file = files_[static_cast<std::size_t>(statement.program)];
    // An unreadable file is no fault of the test file: loading goes on, and the reason stays in
    // readError.
    if (statement.kind != StatementKind::Binary || !file.readError.empty()) return true;
    if (file.content.size() > 0x10000) {
      error = {statement.line, "'" + Printable(file.name, kMaxEchoedWord) + "' is larger than the memory"};
      return false;
    }
    // An image may end exactly at FFFFH: from FF00H on, 256 bytes fit and 257 do not. A file
    // larger than the whole memory was refused above with a message that names no address.
    if (file.content.size() > 0x10000u - statement.address.value) {
      error = {statement.line, "'" + Printable(file.name, kMaxEchoedWord) + "' (" +
                                   std::to_string(file.content.size()) + " bytes) runs past FFFFH from " +
                                   Hex4(statement.address.value) + "H on"};
      return false;
    }
    return true;
  };
  for (Statement& statement : plan.prelude)
    if (!load(statement)) return false;
  for (TestCase& testCase : plan.cases)
    for (Statement& statement : testCase.statements)
      if (!load(statement)) return false;
  return true;
}

const Assembly& ProgramSet::AssemblyOf(int file, const Language& language) const {
  for (const Assembly& assembly : assemblies_)
    if (assembly.file == file && assembly.language == language) return assembly;
  // Static, so that the returned reference stays valid after the call.
  static const Assembly kNone;  // Prepare has made every assembly that a case asks for
  return kNone;
}

// Returns the existing assembly when file and language both match. The reference points into
// assemblies_, and a later call that adds an entry may move it.
const Assembly& ProgramSet::Assemble(int file, const Language& language) {
  for (const Assembly& assembly : assemblies_)
    if (assembly.file == file && assembly.language == language) return assembly;
  // Entered before the work is done, so that a failed assembly is kept too and its source is not
  // assembled again for the next case.
  Assembly& assembly = assemblies_.emplace_back();
  assembly.file = file;
  assembly.language = language;
  const std::string& content = files_[static_cast<std::size_t>(file)].content;
  const std::string& path = paths_[static_cast<std::size_t>(file)];

  // What the assembly stores is found by assembling twice, into memory cleared to 00 and to FF:
  // the bytes it stored are the same in both, every other byte differs.
  cpu::SimMemory zeros;
  cpu::SimMemory ones;
  zeros.Allocate(cpu::SimMemory::kFullSize);
  ones.Allocate(cpu::SimMemory::kFullSize);
  std::fill(ones.Data(), ones.Data() + ones.Size(), std::uint8_t{0xFF});
  for (cpu::SimMemory* memory : {&zeros, &ones}) {
    // As ASM assembles the source in its folder: in the folder's listing form and encoding, its
    // INCLUDE files found beside it.
    assembler::Assembler assembler;
    assembler.SetSyntax(language.syntax);
    assembler.SetHexadecimalNumbers(language.hexadecimalNumbers);
    assembler.SetCodeListing(folder_.codeListing);
    assembler.SetTextEncoding(folder_.encoding);
    assembler::TextLineSource source(content);
    assembler::TextOutputLines listing;
    DiscardLines discard;
    const assembler::AssemblyResult result =
        assembler.AssembleSource(*memory, source, {&listing, nullptr, nullptr, path}, discard);
    assembly.errorCount = result.errorCount;
    // An assembly with errors ends here with its report, and `stored` stays empty.
    if (result.errorCount != 0) {
      assembly.report = ErrorReport(listing.text);
      return assembly;
    }
    // The second round meets the names of the first again; emplace leaves existing entries alone.
    for (const assembler::AssembledSymbol& symbol : result.symbols) assembly.labels.emplace(symbol.name, symbol.value);
  }
  for (std::size_t address = 0; address < cpu::SimMemory::kFullSize; ++address) {
    if (zeros.Data()[address] != ones.Data()[address]) continue;
    // A new run starts unless this address directly follows the last one. Bytes at 100H, 101H and
    // 105H make two runs: at 105H the last run ends at 102H, so a second one begins.
    if (assembly.stored.empty() || assembly.stored.back().address + assembly.stored.back().bytes.size() != address)
      assembly.stored.push_back({static_cast<std::uint16_t>(address), {}});
    assembly.stored.back().bytes.push_back(zeros.Data()[address]);
  }
  return assembly;
}

bool ProgramSet::Prepare(const TestPlan& plan, ParseError& error) {
  for (const TestCase& testCase : plan.cases) {
    const Language language = LanguageOf(plan, testCase, folder_.language);
    bool sourceSeen = false;
    const Assembly* assembly = nullptr;  // the program assembled last, when it assembled
    // The prelude is walked anew for each case, since the case's language decides which assembly
    // its labels belong to.
    for (const std::vector<Statement>* part : {&plan.prelude, &testCase.statements}) {
      for (const Statement& statement : *part) {
        if (statement.kind == StatementKind::Source) {
          // Set even when the source cannot be read or assembled: its labels are then left
          // unchecked, and the test file is not blamed for them.
          sourceSeen = true;
          // Cleared before Assemble, which may move the entries of assemblies_; the pointer is
          // therefore never used after the vector has grown.
          assembly = nullptr;
          if (File(statement.program).readError.empty()) {
            const Assembly& made = Assemble(statement.program, language);
            if (made.errorCount == 0) assembly = &made;
          }
          continue;
        }
        std::string fault;
        ForEachValue(statement, [&](const WordValue& value) {
          // Only the first fault of a statement is kept.
          if (value.label.empty() || !fault.empty()) return;
          std::uint16_t resolved = 0;
          if (!sourceSeen)
            fault = "the label " + Printable(value.label, kMaxEchoedWord) + " needs a source line before it";
          else if (assembly != nullptr && !ResolveValue(value, assembly, resolved))
            fault = "the program has no label " + Printable(value.label, kMaxEchoedWord);
        });
        // Runs only once every label of the statement has been found, so the addresses it compares
        // are real ones.
        if (fault.empty() && assembly != nullptr) fault = CheckResolved(statement, assembly);
        if (!fault.empty()) {
          error = {statement.line, fault};
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace zam::check
