// One assembly from start to end: the statement loop, the forward references, the HEX records, and
// the clean-up that leaves only the bytes in memory, the outputs and the error count behind. For a
// source file, the listing and the HEX file go to the current directory under the source's base
// name, whatever directory the source is in.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "assembler/Assembler.h"
#include "assembler/AssemblyRun.h"
#include "assembler/ListingLines.h"
#include "common/Format.h"
#include "common/HexFormat.h"

namespace zam::assembler {

namespace {

// True when both names lead to one existing file, so that writing the one would destroy the other.
bool SameFile(std::string_view first, std::string_view second) {
  std::error_code error;
  return std::filesystem::equivalent(platform::ResolvePath(first), platform::ResolvePath(second), error) && !error;
}

// The listing's lines into a file that replaces the old listing when it is whole. A UTF-8 listing
// ends its lines with LF, as the text files of its host do.
class FileReplacementLines : public OutputLines {
 public:
  FileReplacementLines(platform::FileReplacement& file, platform::TextEncoding encoding)
      : file_(file), encoding_(encoding) {}
  void WriteLine(std::string_view line) override {
    if (encoding_ == platform::TextEncoding::Cp437) return file_.WriteLine(line);
    file_.Write(platform::Cp437ToText(line, encoding_));
    file_.Write("\n");
  }

 private:
  platform::FileReplacement& file_;
  platform::TextEncoding encoding_;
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

Assembler::Assembler() {
  for (const ReservedWord& word : ReservedWords())
    AddSymbol(word.name, static_cast<std::uint16_t>(word.kind), 0, keywordTable_);
}

AssemblyResult Assembler::Keep(AssemblyResult result) {
  last_ = {result.errorCount, result.lineHadError};
  return result;
}

RunSetup Assembler::Setup(cpu::SimMemory& memory, AssemblyMode mode, LineSource& source, common::MessageSink& sink) {
  RunSetup setup;
  setup.target = &memory;
  setup.mode = mode;
  setup.source = &source;
  setup.sink = &sink;
  setup.syntax = syntax_;
  setup.keywords = &keywordTable_;
  setup.budget = &recordBudget_;
  setup.baseSetting = &baseSetting_;
  setup.hexadecimalNumbers = hexadecimalNumbers_;
  setup.codeListing = codeListing_;
  setup.encoding = textEncoding_;
  setup.expansionLimit = expansionLimit_;
  return setup;
}

AssemblyResult Assembler::AssembleSource(cpu::SimMemory& memory, LineSource& source, const AssemblyOutputs& outputs,
                                         common::MessageSink& sink) {
  DecodingLineSource decoded(source, textEncoding_);
  RunSetup setup =
      Setup(memory, AssemblyMode::FromFile, textEncoding_ == platform::TextEncoding::Cp437 ? source : decoded, sink);
  setup.listing = outputs.listing;
  setup.hex = outputs.hex;
  setup.files = outputs.files;
  setup.sourceName = std::string(outputs.sourceName);
  AssemblyRun run(setup);
  return Keep(run.Assemble());
}

AssemblyResult Assembler::AssembleLines(cpu::SimMemory& memory, LineSource& prompt, std::uint16_t start,
                                        common::MessageSink& sink) {
  RunSetup setup = Setup(memory, AssemblyMode::Interactive, prompt, sink);
  setup.start = start;
  AssemblyRun run(setup);
  return Keep(run.Assemble());
}

AssemblyResult Assembler::AssembleFile(cpu::SimMemory& memory, std::string_view name, common::MessageSink& sink) {
  const platform::PathParts parts = platform::SplitPath(name);
  const std::string hexName = parts.name + ".HEX";
  const std::string listingName = parts.name + ".LST";
  platform::TextReader file;
  if (file.Open(name) != 0) {
    // Nothing is read and nothing written: the one error goes to the screen.
    TextLineSource nothing("");
    AssemblyRun run(Setup(memory, AssemblyMode::FromFile, nothing, sink));
    return Keep(run.ReportMissingSource());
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
  FileReplacementLines listing(listingFile, textEncoding_);
  TextOutputLines hex;
  AssemblyResult result =
      AssembleSource(memory, lines, {listingFile.IsOpen() ? &listing : nullptr, &hex, nullptr, name}, sink);
  file.Close();
  if (result.sourceReadFailed) {
    // The program is not whole: the listing and the HEX file of the last good assembly stay.
    listingFile.Discard();
    sink.ShowMessage(true, "Lesefehler in der Quelldatei:");
    sink.ShowMessage(false, name);
    sink.ShowMessage(false, "LST- und HEX-Datei nicht ersetzt");
    result.filesWritten = result.listingWritten = false;
    return result;
  }
  result.listingWritten = listingFile.IsOpen() && listingFile.Commit() == 0;
  if (written && !result.listingWritten) cannotWrite(listingName);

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

AssemblyRun::AssemblyRun(const RunSetup& setup)
    : target_(setup.target),
      mode_(setup.mode),
      listing_(setup.mode == AssemblyMode::FromFile ? setup.listing : nullptr),
      hex_(setup.mode == AssemblyMode::FromFile ? setup.hex : nullptr),
      sink_(setup.sink),
      extended_(setup.syntax == Syntax::Extended),
      hexadecimalNumbers_(extended_ && setup.hexadecimalNumbers),
      codeListing_(extended_ && setup.codeListing),
      baseSetting_(*setup.baseSetting),
      hostFiles_(setup.encoding),
      files_(setup.files != nullptr ? setup.files : &hostFiles_),
      sources_(*setup.source, setup.sourceName, *this),
      // The standard syntax reads its source directly; the extended one through the stack of
      // included files and expansions.
      lexer_(extended_ ? static_cast<LineSource&>(sources_) : *setup.source, setup.mode, setup.syntax, *setup.keywords,
             *this),
      locationCounter_(setup.start),
      statementStart_(setup.start),
      keepListing_(extended_ && listing_ != nullptr),
      expansionLimit_(setup.expansionLimit) {
  symbolTable_.SetBudget(setup.budget);
  fixupList_.SetBudget(setup.budget);
  lexer_.SetHexadecimalNumbers(hexadecimalNumbers_);
  if (extended_ && !setup.sourceName.empty()) textIdentity_ = files_->Identity(setup.sourceName);
}

AssemblyResult AssemblyRun::Assemble() {
  RunStatementLoop();
  WriteHexFile();
  if (keepListing_) WriteKeptListing();
  return {errorCount_,         lexer_.lineHadError(), endAddress_,      true,
          listing_ != nullptr, CollectSymbols(),      sourceReadFailed_};
}

AssemblyResult AssemblyRun::ReportMissingSource() {
  lexer_.Abort();
  ReportAsmError(AsmError::InputFileNotFound);
  return {errorCount_, lexer_.lineHadError(), 0, false, false, {}, false};
}

bool AssemblyRun::LineFetched() {
  if (!extended_) {
    if (listing_ != nullptr)
      listing_->WriteLine(FormatSourceLine(lexer_.lineNumber(), locationCounter_, lexer_.lineText()));
    return true;
  }
  // The extended syntax lists a line of an expansion under the number of the line that called it
  // (marked +), and a line of an included file under its own number (marked =).
  const SourceFrame& frame = sources_.producer();
  char marker = ' ';
  listedNumber_ = lexer_.lineNumber();
  if (frame.kind == FrameKind::Include) {
    marker = '=';
    listedNumber_ = frame.linesRead;
  } else if (frame.kind != FrameKind::Text) {
    marker = '+';
    listedNumber_ = frame.listedNumber;
  }
  if (keepListing_) {
    Keep({ListedLine::Kind::Source, listedNumber_, 0, marker, locationCounter_, 0, 0, 0, 0}, lexer_.lineText());
    currentListed_ = listed_.size() - 1;
  }
  return LineFetchedExtended();
}

void AssemblyRun::WriteMessage(std::string_view text) {
  if (sink_ != nullptr) sink_->WriteLine(text);
}

void AssemblyRun::ListErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix) {
  if (keepListing_)
    Keep({ListedLine::Kind::Error, lineNumber, column, ' ', 0, 0, 0, 0, 0}, std::string(message) + std::string(suffix));
  else if (listing_ != nullptr)
    listing_->WriteLine(FormatErrorLine(column, lineNumber, message, suffix));
}

void AssemblyRun::ReportAsmError(AsmError error, RestOfLine rest) {
  lexer_.NoteLineError();
  ++errorCount_;
  if (error == AsmError::SourceNotReadable) sourceReadFailed_ = true;
  const std::string_view message = AsmErrorText(error);
  // In the extended syntax a message names the macro or the included file its line came from.
  if (extended_) messageSuffix_ += OriginOfLine();
  // A line taken into a macro's body or skipped by IF has not been read as a statement, so the
  // lexer has no column on it; an error found there (a block left open at the end) is put at the
  // line's start, where F4 can go.
  const int column = extended_ ? std::max(1, lexer_.column()) : lexer_.column();
  if (listing_ != nullptr)
    ListErrorLine(column, lexer_.lineNumber(), message, messageSuffix_);
  else
    WriteMessage(std::string(message) + messageSuffix_);
  messageSuffix_.clear();
  // The bytes the statement in error has stored so far are given up, and the memory they went to
  // gets its old contents back. The end of the source (or of what could be read of it) is no
  // statement's fault: a list on the last line keeps its bytes, and a statement cut off in the
  // middle reports its own error next.
  if (error != AsmError::UnexpectedEndOfFile && error != AsmError::SourceNotReadable) {
    if (codeListing_ && currentListed_ < listed_.size()) {
      ListedLine& line = listed_[currentListed_];
      line.codeBytes =
          static_cast<std::uint16_t>(line.codeBytes - std::min<std::size_t>(line.codeBytes, statementBytes_.size()));
    }
    for (auto stored = statementBytes_.rbegin(); stored != statementBytes_.rend(); ++stored)
      target_->Write(stored->first, stored->second);
    statementBytes_.clear();
    // Its forward references go with its bytes (a list may have recorded some before the error).
    for (const std::size_t index : statementFixups_) fixupExpressions_[index].clear();
    statementFixups_.clear();
    locationCounter_ = statementStart_;
  }
  if (rest == RestOfLine::Skip)
    while (!lexer_.aborted() && lexer_.token() != TokenKind::EndOfLine) lexer_.NextToken();
}

std::string AssemblyRun::OriginOfLine() const {
  if (!sources_.Nested()) return {};
  // The innermost three places; a deeper nesting is only hinted at, so that a recursion cannot
  // make its messages ever longer.
  constexpr std::size_t kPlacesNamed = 3;
  std::string origin;
  for (std::size_t i = sources_.producerIndex(), named = 0; i > 0; --i, ++named) {
    const SourceFrame& frame = sources_.frame(i);
    if (named == kPlacesNamed) {
      origin += "; ...";
      break;
    }
    if (!origin.empty()) origin += "; ";
    if (frame.kind == FrameKind::Macro) origin += "Makro ";
    origin += frame.name + ", Zeile " + std::to_string(frame.linesRead);
  }
  return " (" + origin + ")";
}

AssemblyRun::ReferenceSite AssemblyRun::SiteOfReference(int column) const {
  return {currentListed_, column, lexer_.lineNumber(), extended_ ? OriginOfLine() : std::string()};
}

// An error found after the last statement that belongs to an earlier line: kept, and listed under
// that line when the listing is written.
void AssemblyRun::ReportAt(const ReferenceSite& site, AsmError error, std::string_view suffix) {
  ++errorCount_;
  std::string text = std::string(AsmErrorText(error)) + std::string(suffix) + site.origin;
  lateErrors_.push_back({site, std::move(text)});
}

std::string AssemblyRun::FormatListedSource(const ListedLine& line) const {
  if (!codeListing_) return FormatSourceLine(line.number, line.address, TextOf(line), line.marker);
  std::string number = std::to_string(line.number);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  // LISTING:CODE: the address of the line's first byte and up to four bytes before the text.
  const std::uint16_t address = line.codeBytes > 0 ? line.codeAddress : line.address;
  std::string bytes;
  for (std::uint16_t i = 0; i < line.codeBytes && i < kCodeBytesPerLine; ++i)
    bytes += common::HexByte(target_->Read(static_cast<std::uint16_t>(address + i))) + " ";
  bytes.resize(3 * kCodeBytesPerLine, ' ');
  return number + " " + common::HexWord(address) + line.marker + " " + bytes + " " + std::string(TextOf(line));
}

void AssemblyRun::Keep(ListedLine line, std::string_view text) {
  line.textStart = listedText_.size();
  line.textLength = text.size();
  listedText_ += text;
  listed_.push_back(line);
}

void AssemblyRun::WriteKeptListing() {
  std::stable_sort(lateErrors_.begin(), lateErrors_.end(),
                   [](const LateError& a, const LateError& b) { return a.site.listed < b.site.listed; });
  const int indent = codeListing_ ? kCodeFieldWidth : 0;
  auto late = lateErrors_.begin();
  // The errors found at the end that belong to the block of lines up to `block`.
  const auto writeLate = [&](std::size_t block) {
    for (; late != lateErrors_.end() && (late->site.listed <= block || block == listed_.size()); ++late)
      listing_->WriteLine(FormatErrorLine(late->site.column, late->site.lineNumber, late->text, "", indent));
  };
  std::size_t block = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    const ListedLine& line = listed_[i];
    if (line.kind == ListedLine::Kind::Source) {
      if (block != static_cast<std::size_t>(-1)) writeLate(block);
      block = i;
      listing_->WriteLine(FormatListedSource(line));
      // The bytes that do not fit its line follow on lines of their own, four to a line.
      for (std::uint16_t done = kCodeBytesPerLine; codeListing_ && done < line.codeBytes; done += kCodeBytesPerLine) {
        const auto address = static_cast<std::uint16_t>(line.codeAddress + done);
        std::string more = "      " + common::HexWord(address) + "  ";
        for (std::uint16_t j = done; j < line.codeBytes && j < done + kCodeBytesPerLine; ++j)
          more += common::HexByte(target_->Read(static_cast<std::uint16_t>(line.codeAddress + j))) + " ";
        more.pop_back();
        listing_->WriteLine(more);
      }
    } else if (line.kind == ListedLine::Kind::Error) {
      listing_->WriteLine(FormatErrorLine(line.column, line.number, TextOf(line), "", indent));
    } else {
      listing_->WriteLine(TextOf(line));
    }
  }
  writeLate(listed_.size());
}

std::vector<AssembledSymbol> AssemblyRun::CollectSymbols() const {
  std::vector<AssembledSymbol> symbols;
  for (const SymbolRecord* record = symbolTable_.records().First(); record != nullptr;
       record = SymbolRecordList::Next(record)) {
    // A name entered more than once (EQU allows it) counts with the record a lookup finds.
    if (!CountsForItsName(*record, symbolTable_)) continue;
    // Labels carry no width; EQU names carry 2.
    symbols.push_back({record->name, record->value, record->width == 0 ? SymbolKind::Label : SymbolKind::Equate});
  }
  if (!setNames_.empty()) {
    for (const auto& [name, value] : setNames_) symbols.push_back({name, value, SymbolKind::Equate});
    std::sort(symbols.begin(), symbols.end(),
              [](const AssembledSymbol& a, const AssembledSymbol& b) { return a.value < b.value; });
  }
  // The table is in order of value already; names of one value go in alphabetical order.
  for (auto run = symbols.begin(); run != symbols.end();) {
    auto end = run + 1;
    while (end != symbols.end() && end->value == run->value) ++end;
    if (end - run > 1)
      std::sort(run, end, [](const AssembledSymbol& a, const AssembledSymbol& b) { return a.name < b.name; });
    run = end;
  }
  return symbols;
}

const AssembledSymbol* FindAssembledSymbol(const AssemblyResult& result, std::string_view name) {
  const std::string upper = common::ToUpperAscii(name);
  for (const AssembledSymbol& symbol : result.symbols)
    if (symbol.name == upper) return &symbol;
  return nullptr;
}

void AssemblyRun::WriteHexFile() {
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
