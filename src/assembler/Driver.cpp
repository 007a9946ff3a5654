// One assembly from start to end: opening the source and the listing, the statement loop, the
// forward references, the HEX file, and the clean-up that leaves only the bytes in memory, the two
// files and the error count behind. The listing and the HEX file go to the current directory under
// the source's base name, whatever directory the source is in.
#include <array>
#include <filesystem>
#include <string>

#include "assembler/Assembler.h"
#include "progfiles/HexFormat.h"
#include "screen/Format.h"

namespace zam::assembler {

namespace {

// True when both names lead to one existing file, so that writing the one would destroy the other.
bool SameFile(std::string_view first, std::string_view second) {
  std::error_code error;
  return std::filesystem::equivalent(platform::ResolvePath(first), platform::ResolvePath(second), error) && !error;
}

// Collects bytes into records of at most 16 bytes, each starting where the previous one ended.
class HexRecordWriter {
 public:
  explicit HexRecordWriter(platform::TextWriter& file) : file_(file) {}
  bool HoldsBytes() const { return count_ > 0; }
  void StartAt(std::uint16_t address) { address_ = address; }
  void Append(std::uint8_t byte) {
    bytes_[count_++] = byte;
    if (count_ == bytes_.size()) Write();
  }
  void Write() {
    if (file_.IsOpen()) file_.WriteLine(progfiles::FormatHexRecord(0x00, address_, bytes_.data(), count_));
    address_ = static_cast<std::uint16_t>(address_ + count_);
    count_ = 0;
  }

 private:
  platform::TextWriter& file_;
  std::array<std::uint8_t, 16> bytes_{};
  std::size_t count_ = 0;
  std::uint16_t address_ = 0;
};

}  // namespace

void Assembler::SetAssemblyTarget(cpu::SimMemory& memory, AssemblyMode mode) {
  target_ = &memory;
  mode_ = mode;
}

void Assembler::SetConsole(platform::Console* console, monitor::HelpRequest help) {
  console_ = console;
  help_ = std::move(help);
}

void Assembler::SetLocationCounter(std::uint16_t address) {
  locationCounter_ = address;
  StartStatement();
}

void Assembler::AssembleSource(std::string_view name) {
  segments_.assign(1, OrgSegment{});
  listingOpen_ = false;
  // Tables left over from an assembly that was cut off (its input ended) are not carried over.
  ClearSymbols(symbolTable_);
  ClearSymbols(fixupList_);
  abortAssembly_ = false;
  errorCount_ = 0;
  lineHadError_ = false;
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

  if (mode_ == AssemblyMode::FromFile && !OpenFiles(name)) {
    locationCounter_ = 0;
    return;
  }
  RunStatementLoop();
  WriteHexFile();
  ClearSymbols(symbolTable_);
  ClearSymbols(fixupList_);
  segments_.clear();
  if (mode_ == AssemblyMode::FromFile) {
    listing_.Close();
    listingOpen_ = false;
    source_.Close();
  }
  locationCounter_ = 0;
}

bool Assembler::OpenFiles(std::string_view name) {
  const platform::PathParts parts = platform::SplitPath(name);
  sourceName_ = std::string(name);
  hexFileName_ = parts.name + ".HEX";
  const std::string listingName = parts.name + ".LST";
  if (source_.Open(name) != 0) {
    abortAssembly_ = true;
    ReportAsmError(AsmError::InputFileNotFound);
    return false;
  }
  // A listing that would replace the source itself is not made: the assembly goes on without one.
  if (!SameFile(name, listingName)) listingOpen_ = listing_.Create(listingName) == 0;
  return true;
}

void Assembler::ListSourceLine(int lineNumber, std::uint16_t address, std::string_view text) {
  std::string number = std::to_string(lineNumber);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  std::string line = number + " " + screen::HexWord(address) + "  ";
  line += text;
  listing_.WriteLine(line);
}

void Assembler::ListErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix) {
  std::string line = "* " + std::to_string(column) + ", " + std::to_string(lineNumber) + ":";
  const int width = column + 10 - static_cast<int>(line.size());
  line.append(static_cast<std::size_t>(width < 1 ? 1 : width), ' ');
  line += "^ ";
  line += message;
  line += suffix;
  listing_.WriteLine(line);
}

void Assembler::WriteHexFile() {
  if (mode_ == AssemblyMode::Interactive || target_ == nullptr) return;
  platform::TextWriter file;
  // A HEX file that would replace the source is not written, like one that cannot be created.
  if (!SameFile(sourceName_, hexFileName_)) file.Create(hexFileName_);
  HexRecordWriter records(file);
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
  file.Close();
}

}  // namespace zam::assembler
