// The programs of one test file: every file that its lines name, read once however many lines name
// it, and every source assembled once in each language a case asks for, with the bytes it stores,
// its error report and its labels. A case then only copies them into its fresh machine, so that a
// file of thirty cases costs one assembly, and an assembly error is reported once.
//
// A file that cannot be read, or a source that does not assemble, is the submission's fault: the
// cases that use it fail. What the test file itself gets wrong (a binary image that does not fit
// at its address, a label that the assembled program does not have) is a fault of the test file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assembler/Tokens.h"
#include "check/TestFile.h"
#include "platform/TextEncoding.h"

namespace zam::check {

// One file named by the test file.
struct ProgramFile {
  std::string name;       // as the test file writes it
  std::string content;    // its bytes
  std::string readError;  // why it could not be read; empty when it was
};

// What an assembly stores: runs of adjacent bytes.
struct StoredBytes {
  std::uint16_t address = 0;
  std::vector<std::uint8_t> bytes;
};

// The language a source is assembled in: the syntax and, in the extended one, whether numbers
// without a suffix are hexadecimal (ZAHLEN:HEX).
struct Language {
  assembler::Syntax syntax = assembler::Syntax::Standard;
  bool hexadecimalNumbers = false;
  friend bool operator==(const Language&, const Language&) = default;
};

// How ASM at the prompt assembles a source in the test file's folder: what the CONFIG.ZAM there
// (else the current folder's) chooses.
struct FolderSettings {
  Language language;         // SYNTAX:ERWEITERT and ZAHLEN:HEX, unless the test file names its own
  bool codeListing = false;  // LISTING:CODE: the report's listing lines show address and code
  platform::TextEncoding encoding = platform::TextEncoding::Cp437;  // ZEICHENSATZ:UTF8
};

// One assembly of a source file in one language.
struct Assembly {
  int file = -1;
  Language language;
  int errorCount = 0;
  std::vector<std::string> report;  // the listing's error lines, each below its source line (UTF-8)
  std::vector<StoredBytes> stored;  // what a successful assembly puts into the memory
  std::map<std::string, std::uint16_t, std::less<>> labels;  // labels and EQU names, upper case
};

// The longest program file read: a source or HEX file of a few hundred lines is far below it.
inline constexpr std::size_t kMaxProgramFile = 64u << 20;

// Reads a test file whole (at most kMaxTestFile bytes). Returns what went wrong, empty on success.
std::string ReadTestFile(const std::string& path, std::string& text);

class ProgramSet {
 public:
  // Sources are read in the folder's encoding, and listed in its listing form.
  explicit ProgramSet(const FolderSettings& folder = {}) : folder_(folder) {}

  // Reads every file that the plan's statements name (relative to `directory`, the test file's)
  // and points each statement at it. False with the fault in `error` for a binary image that does
  // not fit into the memory from its address on.
  bool Load(TestPlan& plan, const std::string& directory, ParseError& error);

  // Assembles every source that a case uses, in the case's language (the file's or the case's
  // syntax line, else the folder's), its INCLUDE files found beside it, and checks every label
  // that the statements name against the program assembled before them. False with the fault in
  // `error` for an unknown label or a label-addressed memory line that does not fit.
  bool Prepare(const TestPlan& plan, ParseError& error);

  const ProgramFile& File(int index) const { return files_[static_cast<std::size_t>(index)]; }
  // The assembly of a file in a language (Prepare made it).
  const Assembly& AssemblyOf(int file, const Language& language) const;

 private:
  const Assembly& Assemble(int file, const Language& language);

  FolderSettings folder_;
  std::vector<ProgramFile> files_;
  std::vector<std::string> paths_;  // each file's path, from the current folder
  std::vector<Assembly> assemblies_;
};

// The language of a case's sources: the case's or the file's syntax line, else the folder's.
Language LanguageOf(const TestPlan& plan, const TestCase& testCase, const Language& folderLanguage);

// The value of a 16-bit value of the test file: its number, or its label's value (with the offset,
// modulo 65,536) in the program assembled before it, the label spelt as the assembler names it
// (in the standard syntax, cut to its first 10 characters as the source's names are). False for a
// label that `assembly` (which may be null) does not have.
bool ResolveValue(const WordValue& value, const Assembly* assembly, std::uint16_t& result);

}  // namespace zam::check
