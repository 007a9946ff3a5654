// One assembly from start to end: the statement loop, the forward references, the HEX records, and
// the clean-up that leaves only the bytes in memory, the outputs and the error count behind. For a
// source file, the listing and the HEX file go to the current directory under the source's base
// name, whatever directory the source is in.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "assembler/Assembler.h"
#include "assembler/ListingLines.h"
#include "common/HexFormat.h"

namespace zam::assembler {

namespace {

// True when both names lead to one existing file, so that writing the one would destroy the other.
bool SameFile(std::string_view first, std::string_view second) {
  std::error_code error;
  return std::filesystem::equivalent(platform::ResolvePath(first), platform::ResolvePath(second), error) && !error;
}

// The listing's lines into a file that replaces the old listing when it is whole.
class FileReplacementLines : public OutputLines {
 public:
  explicit FileReplacementLines(platform::FileReplacement& file) : file_(file) {}
  void WriteLine(std::string_view line) override { file_.WriteLine(line); }

 private:
  platform::FileReplacement& file_;
};

// Collects bytes into records of at most 16 bytes, each starting where the previous one ended.
class HexRecordWriter {
 public:
  explicit HexRecordWriter(OutputLines& file) : file_(file) {}
  bool HoldsBytes() const { return count_ > 0; }
  void StartAt(std::uint16_t address) { address_ = address; }
  void Append(std::uint8_t byte) {
    bytes_[count_++] = byte;
    if (count_ == bytes_.size()) Write();
  }
  void Write() {
    file_.WriteLine(common::FormatHexRecord(0x00, address_, bytes_.data(), count_));
    address_ = static_cast<std::uint16_t>(address_ + count_);
    count_ = 0;
  }

 private:
  OutputLines& file_;
  std::array<std::uint8_t, 16> bytes_{};
  std::size_t count_ = 0;
  std::uint16_t address_ = 0;
};

}  // namespace

bool FileLineSource::ReadLine(std::string& line, std::uint16_t /*locationCounter*/) {
  return file_.ReadLine(line, maxLength_);
}

void Assembler::SetLocationCounter(std::uint16_t address) {
  locationCounter_ = address;
  StartStatement();
}

AssemblyResult Assembler::AssembleSource(cpu::SimMemory& memory, LineSource& source, const AssemblyOutputs& outputs,
                                         common::MessageSink& sink) {
  locationCounter_ = 0;
  return Run(memory, AssemblyMode::FromFile, source, outputs, sink);
}

AssemblyResult Assembler::AssembleLines(cpu::SimMemory& memory, LineSource& prompt, std::uint16_t start,
                                        common::MessageSink& sink) {
  locationCounter_ = start;
  return Run(memory, AssemblyMode::Interactive, prompt, {}, sink);
}

AssemblyResult Assembler::AssembleFile(cpu::SimMemory& memory, std::string_view name, common::MessageSink& sink) {
  const platform::PathParts parts = platform::SplitPath(name);
  const std::string hexName = parts.name + ".HEX";
  const std::string listingName = parts.name + ".LST";
  platform::TextReader file;
  if (file.Open(name) != 0) {
    // Nothing is read and nothing written: the one error goes to the screen.
    target_ = &memory;
    sink_ = &sink;
    listing_ = nullptr;
    mode_ = AssemblyMode::FromFile;
    errorCount_ = 0;
    messageSuffix_.clear();
    abortAssembly_ = true;
    ReportAsmError(AsmError::InputFileNotFound);
    locationCounter_ = 0;
    return {errorCount_, lineHadError_, locationCounter_, false, {}};
  }
  // A line is read whole up to a bound far beyond what the lexer keeps, so that it can tell
  // whether more than blanks was cut off; a file without line ends cannot fill the memory.
  FileLineSource lines(file, kMaxReadLine);

  // Both files are written beside the old ones and take their place only when whole, so that a
  // full disk or an unwritable place never leaves a cut-off file where the last good one was. A
  // file that would replace the source itself is not made. Every file that is not made is named
  // on the screen; without a listing the errors go there too.
  bool written = true;
  const auto cannotWrite = [&](std::string_view fileName) {
    sink.ShowMessage(true, "Datei kann nicht geschrieben werden:");
    sink.ShowMessage(false, fileName);
    written = false;
  };
  platform::FileReplacement listingFile;
  if (SameFile(name, listingName) || listingFile.Open(listingName, platform::Backup::None) != 0) {
    listingFile.Discard();
    cannotWrite(listingName);
  }
  FileReplacementLines listing(listingFile);
  TextOutputLines hex;
  AssemblyResult result = AssembleSource(memory, lines, {listingFile.IsOpen() ? &listing : nullptr, &hex}, sink);
  file.Close();
  if (listingFile.IsOpen() && listingFile.Commit() != 0) cannotWrite(listingName);

  platform::FileReplacement hexFile;
  bool hexWritten = !SameFile(name, hexName) && hexFile.Open(hexName, platform::Backup::None) == 0;
  if (hexWritten) {
    hexFile.Write(hex.text);
    hexWritten = hexFile.Commit() == 0;
  }
  if (!hexWritten) cannotWrite(hexName);
  result.filesWritten = written;
  return result;
}

AssemblyResult Assembler::Run(cpu::SimMemory& memory, AssemblyMode mode, LineSource& source,
                              const AssemblyOutputs& outputs, common::MessageSink& sink) {
  target_ = &memory;
  mode_ = mode;
  source_ = &source;
  listing_ = mode == AssemblyMode::FromFile ? outputs.listing : nullptr;
  hex_ = mode == AssemblyMode::FromFile ? outputs.hex : nullptr;
  sink_ = &sink;

  segments_.assign(1, OrgSegment{});
  // Tables left over from an assembly that was cut off (its input ended) are not carried over.
  ClearSymbols(symbolTable_);
  ClearSymbols(fixupList_);
  fixupExpressions_.clear();
  abortAssembly_ = false;
  errorCount_ = 0;
  lineHadError_ = false;
  lineCut_ = inComment_ = false;
  column_ = lineEnd_ = lineNumber_ = 0;
  lookahead_ = ' ';
  token_ = TokenKind::EndOfLine;
  // A report names the last word read; none of an earlier assembly's words may show up.
  lineText_.clear();
  identText_.clear();
  numberValue_ = 0;
  messageSuffix_.clear();
  firstOrgPending_ = true;
  StartStatement();

  RunStatementLoop();
  WriteHexFile();
  std::vector<AssembledSymbol> symbols = CollectSymbols();
  ClearSymbols(symbolTable_);
  ClearSymbols(fixupList_);
  fixupExpressions_.clear();
  segments_.clear();
  locationCounter_ = 0;
  source_ = nullptr;
  listing_ = hex_ = nullptr;
  return {errorCount_, lineHadError_, endAddress_, true, std::move(symbols)};
}

std::vector<AssembledSymbol> Assembler::CollectSymbols() const {
  std::vector<AssembledSymbol> symbols;
  for (const SymbolRecord* record = symbolTable_.records().First(); record != nullptr;
       record = SymbolRecordList::Next(record)) {
    // A name entered more than once (EQU allows it) counts with the record a lookup finds.
    if (FindSymbol(record->name, symbolTable_) != record) continue;
    // Labels carry no width; EQU names carry 2.
    symbols.push_back({record->name, record->value, record->width == 0 ? SymbolKind::Label : SymbolKind::Equate});
  }
  std::stable_sort(symbols.begin(), symbols.end(), [](const AssembledSymbol& a, const AssembledSymbol& b) {
    return a.value != b.value ? a.value < b.value : a.name < b.name;
  });
  return symbols;
}

const AssembledSymbol* FindAssembledSymbol(const AssemblyResult& result, std::string_view name) {
  const std::string upper = UpperCaseName(name);
  for (const AssembledSymbol& symbol : result.symbols)
    if (symbol.name == upper) return &symbol;
  return nullptr;
}

void Assembler::ListSourceLine(int lineNumber, std::uint16_t address, std::string_view text) {
  if (listing_ != nullptr) listing_->WriteLine(FormatSourceLine(lineNumber, address, text));
}

void Assembler::ListErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix) {
  if (listing_ != nullptr) listing_->WriteLine(FormatErrorLine(column, lineNumber, message, suffix));
}

void Assembler::WriteHexFile() {
  if (hex_ == nullptr) return;
  HexRecordWriter records(*hex_);
  for (const OrgSegment& segment : segments_) {
    if (records.HoldsBytes()) records.Write();
    records.StartAt(segment.start);
    // A segment whose code ran past FFFF ends below its start; its bytes are counted round the
    // top of memory, and no record crosses from FFFF to 0000.
    const int length = (segment.end - segment.start) & 0xFFFF;
    for (int offset = 0; offset < length; ++offset) {
      const auto address = static_cast<std::uint16_t>(segment.start + offset);
      if (address == 0 && offset > 0 && records.HoldsBytes()) records.Write();
      records.Append(target_->Read(address));
    }
  }
  records.Write();
}

}  // namespace zam::assembler
