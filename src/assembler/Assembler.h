// The built-in single-pass 8085 assembler. The lexer (Lexer.h) fetches source lines and turns
// characters into tokens; the statement parser (Statements.cpp) encodes each instruction straight
// into the target memory and records forward references; the driver (Driver.cpp) runs an assembly
// and writes the listing and the HEX file. The state of one assembly is an AssemblyRun
// (AssemblyRun.h), made afresh for it. The monitor's ASM and A commands, the editor's assemble key
// and the checker all go through this class: it is handed the memory, the source and where it
// reports for each assembly, and keeps nothing of them afterwards but the figures of the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/LineSource.h"
#include "assembler/Messages.h"
#include "assembler/SymbolTables.h"
#include "assembler/Tokens.h"
#include "common/MessageSink.h"
#include "cpu/Machine.h"

namespace zam::assembler {

// A stretch of memory that the HEX file holds: from start up to the address before end.
struct OrgSegment {
  std::uint16_t start = 0;
  std::uint16_t end = 0;
};

// What a name of an assembled program stands for.
enum class SymbolKind : std::uint8_t {
  Label,   // an address: a name defined as a label
  Equate,  // a value: a name defined with EQU (or SET)
};

// One name of an assembled program and the value it has at the end of the assembly.
struct AssembledSymbol {
  std::string name;  // upper case, as the assembler compares names
  std::uint16_t value = 0;
  SymbolKind kind = SymbolKind::Label;
  friend bool operator==(const AssembledSymbol&, const AssembledSymbol&) = default;
};

// What an assembly leaves for its caller.
struct AssemblyResult {
  int errorCount = 0;
  bool lineHadError = false;     // the last line read (or the forward references) had an error
  std::uint16_t endAddress = 0;  // the location counter where the statement loop stopped
  bool filesWritten = true;      // a source file's listing and HEX file were both written whole
  bool listingWritten = true;    // the errors are in a listing (not only on the screen)
  // Every label and EQU name of the program, once each with the value that the program's operands
  // got for it, in ascending order of value and, for equal values, of name. The assembler's own
  // table is emptied after every assembly; this copy is the caller's.
  std::vector<AssembledSymbol> symbols;
  bool sourceReadFailed = false;  // the source (or a file it includes) could not be read to its end
};

// The symbol of that name (any letter case); nullptr when the program has none.
const AssembledSymbol* FindAssembledSymbol(const AssemblyResult& result, std::string_view name);

class SourceFiles;
struct RunSetup;

// Where an assembly writes its listing and its HEX records. Without a listing, error messages go
// to the message sink's output lines; without a HEX output, no HEX records are made. In the
// extended syntax INCLUDE reads its files through `files` (the host's files when none), a name
// written in the source named `sourceName` found beside that source.
struct AssemblyOutputs {
  OutputLines* listing = nullptr;
  OutputLines* hex = nullptr;
  SourceFiles* files = nullptr;
  std::string_view sourceName = {};
};

// The assembler that lasts for the whole program: the keyword table, the language in force, the
// memory the tables may take, and what the line assembler and BASE carry from one run to the next.
// Each assembly is one AssemblyRun, made afresh for it.
class Assembler {
 public:
  // The start-up step: fills the keyword table; base 16.
  Assembler();

  // One complete assembly of a source read as a file is: every line goes to the listing, errors
  // to the listing (or the sink), and the assembled segments to the HEX output.
  AssemblyResult AssembleSource(cpu::SimMemory& memory, LineSource& source, const AssemblyOutputs& outputs,
                                common::MessageSink& sink);
  // The named source file; its listing (.LST) and HEX file (.HEX) are made in the current
  // directory under the source's base name. A source that cannot be opened is one error.
  AssemblyResult AssembleFile(cpu::SimMemory& memory, std::string_view name, common::MessageSink& sink);
  // The line assembler: lines come from the prompt, code goes from `start` on, and every error is
  // reported to the sink at once. It ends with END (or when the prompt gives no more lines).
  AssemblyResult AssembleLines(cpu::SimMemory& memory, LineSource& prompt, std::uint16_t start,
                               common::MessageSink& sink);

  // The language of the next assemblies (standard unless CONFIG.ZAM asks for the extended one).
  void SetSyntax(Syntax syntax) { syntax_ = syntax; }
  Syntax syntax() const { return syntax_; }
  // With the extended syntax only: numbers without a suffix are hexadecimal (ZAHLEN:HEX), and the
  // listing shows each line's address and code bytes (LISTING:CODE).
  void SetHexadecimalNumbers(bool on) { hexadecimalNumbers_ = on; }
  void SetCodeListing(bool on) { codeListing_ = on; }
  // The encoding of sources (UTF-8 with ZEICHENSATZ:UTF8): AssembleSource reads its source, and
  // INCLUDE its files, through a DecodingLineSource; AssembleFile writes the listing in it, with LF
  // line ends. The line assembler's typed lines are code page 437 always.
  void SetTextEncoding(platform::TextEncoding encoding) { textEncoding_ = encoding; }
  platform::TextEncoding textEncoding() const { return textEncoding_; }
  // The lines that the expansions of macros, REPT and IRP may hand out in one assembly; beyond
  // them the assembly reports "Zu viele Zeilen aus Makros, mehr als 1000000" and expands no further.
  static constexpr std::uint64_t kExpansionLimit = 1'000'000;
  void SetExpansionLimit(std::uint64_t lines) { expansionLimit_ = lines; }

  // The figures of the last assembly.
  int errorCount() const { return last_.errorCount; }
  bool lineHadError() const { return last_.lineHadError; }
  // Every assembly leaves the location counter at 0.
  std::uint16_t locationCounter() const { return 0; }
  std::uint16_t baseSetting() const { return baseSetting_; }
  // Where the line assembler starts when it is given no valid address: where the last line
  // assembly stopped, 1800H before the first.
  std::uint16_t lineAssemblerAddress() const { return lineAssemblerAddress_; }
  void SetLineAssemblerAddress(std::uint16_t address) { lineAssemblerAddress_ = address; }
  const SymbolList& keywordTable() const { return keywordTable_; }
  // The memory that the symbol table and the fix-up list may take together (see RecordBudget).
  void SetRecordLimit(std::size_t bytes) { recordBudget_.SetLimit(bytes); }

 private:
  struct LastRun {
    int errorCount = 0;
    bool lineHadError = false;
  };
  AssemblyResult Keep(AssemblyResult result);
  RunSetup Setup(cpu::SimMemory& memory, AssemblyMode mode, LineSource& source, common::MessageSink& sink);

  Syntax syntax_ = Syntax::Standard;
  bool hexadecimalNumbers_ = false;
  bool codeListing_ = false;
  platform::TextEncoding textEncoding_ = platform::TextEncoding::Cp437;
  std::uint64_t expansionLimit_ = kExpansionLimit;
  std::uint16_t baseSetting_ = 16;
  std::uint16_t lineAssemblerAddress_ = 0x1800;
  LastRun last_;
  SymbolList keywordTable_;
  RecordBudget recordBudget_;
};

}  // namespace zam::assembler
