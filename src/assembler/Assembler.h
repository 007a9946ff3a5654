// The built-in single-pass 8085 assembler: one object with the whole state of an assembly. The
// lexer (Lexer.cpp) fetches source lines, turns characters into tokens and reports errors; the
// statement parser (Statements.cpp) encodes each instruction straight into the target memory and
// records forward references; the driver (Driver.cpp) runs an assembly and writes the listing and
// the HEX file. The monitor's ASM and A commands and the editor's assemble key all go through
// AssembleSource. The assembler is handed the memory, the source and where it reports for each
// assembly, and keeps nothing of them afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/LineSource.h"
#include "assembler/SymbolTables.h"
#include "assembler/Tokens.h"
#include "common/MessageSink.h"
#include "cpu/Machine.h"

namespace zam::assembler {

// The error numbers of the message table.
enum class AsmError : std::uint8_t {
  NumberOfWrongType = 1,    // digits that do not fit the O or B suffix
  BadNumberFormat = 2,      // a number ending in A, C, D, E or F
  TooManyDigits = 3,        // (in the table, not reported)
  InvalidRegisterName = 4,  // (in the table, not reported)
  RegisterNotAllowed = 5,
  TooManyFiles = 6,  // (in the table, not reported)
  CommaExpected = 7,
  UnknownSymbol = 8,        // followed by the last name read
  LabelAlreadyDefined = 9,  // followed by the label
  InputFileNotFound = 10,
  LabelNotDeclared = 11,  // followed by the name (and the instruction's address)
  TextListNotReady = 12,  // (in the table, not reported)
  NumberExpected = 13,
  UnknownInstruction = 14,  // followed by the last name read
  ExpressionExpected = 15,
  UnexpectedEndOfFile = 16,
  BaseNotAllowed = 17,
  RestartOutOfRange = 18,
  LineTooLong = 19,  // more than blanks beyond the 255th character of a line
  // Extended syntax only.
  UnclosedString = 20,
  DivisionByZero = 21,
  ParenthesisExpected = 22,
};

inline constexpr int kAsmErrorCount = 22;
// The message of an error number from 1 to 22 (empty for any other number).
std::string_view AsmErrorText(int number);
inline std::string_view AsmErrorText(AsmError error) { return AsmErrorText(static_cast<int>(error)); }

// The longest source line the lexer reads; a longer line keeps its first 255 characters.
inline constexpr std::size_t kMaxSourceLine = 255;
// How much of a source file's line is read at most (the rest of a longer one counts as text).
inline constexpr std::size_t kMaxReadLine = 1 << 20;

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
  // Every label and EQU name of the program, once each with the value that the program's operands
  // got for it, in ascending order of value and, for equal values, of name. The assembler's own
  // table is emptied after every assembly; this copy is the caller's.
  std::vector<AssembledSymbol> symbols;
};

// The symbol of that name (any letter case); nullptr when the program has none.
const AssembledSymbol* FindAssembledSymbol(const AssemblyResult& result, std::string_view name);

// Where an assembly writes its listing and its HEX records. Without a listing, error messages go
// to the message sink's output lines; without a HEX output, no HEX records are made.
struct AssemblyOutputs {
  OutputLines* listing = nullptr;
  OutputLines* hex = nullptr;
};

class Assembler {
 public:
  // The start-up step: fills the keyword table; location counter 0, base 16.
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
  void SetSyntax(Syntax syntax) { extended_ = syntax == Syntax::Extended; }
  Syntax syntax() const { return extended_ ? Syntax::Extended : Syntax::Standard; }

  // The figures of the last assembly.
  int errorCount() const { return errorCount_; }
  bool lineHadError() const { return lineHadError_; }
  std::uint16_t locationCounter() const { return locationCounter_; }
  std::uint16_t baseSetting() const { return baseSetting_; }
  // Where the line assembler starts when it is given no valid address: where the last line
  // assembly stopped, 1800H before the first.
  std::uint16_t lineAssemblerAddress() const { return lineAssemblerAddress_; }
  void SetLineAssemblerAddress(std::uint16_t address) { lineAssemblerAddress_ = address; }
  const SymbolList& keywordTable() const { return keywordTable_; }
  // The memory that the symbol table and the fix-up list may take together (see RecordBudget).
  void SetRecordLimit(std::size_t bytes) { recordBudget_.SetLimit(bytes); }

 private:
  // Whether a report skips the rest of the source line (not after the last statement).
  enum class RestOfLine : std::uint8_t { Skip, Keep };
  // Whether an operand may name a symbol that is defined only later.
  enum class ForwardReference : std::uint8_t { Allowed, Refused };

  // Lexer.
  void NextChar();
  void NextToken();
  void ReadWord();
  void ReadNumber();
  bool FetchLine();
  void ReportAsmError(AsmError error, RestOfLine rest = RestOfLine::Skip);
  void WriteMessage(std::string_view text);

  // Extended syntax: comments, strings, the location counter, expressions.
  struct ExpressionItem {
    enum class Kind : std::uint8_t { Value, Symbol, Add, Subtract, Multiply, Divide, Negate, High, Low };
    Kind kind = Kind::Value;
    std::uint16_t value = 0;
    std::string name;
  };
  using Expression = std::vector<ExpressionItem>;
  // When an expression is worked out: at once for a directive (a name that is not defined yet but
  // reads as a hexadecimal number is that number), at once or later for an operand (an undefined
  // name waits for the end of the assembly), or at the end for a forward reference.
  enum class Stage : std::uint8_t { Directive, Operand, Final };
  enum class Outcome : std::uint8_t { Value, Undefined, DivisionByZero };

  char RawCharAfterLookahead() const;
  bool SkipComment();
  void SkipToLineEnd();
  void SkipBlockComment();
  void ReadString(char quote);
  void ReadDollar();
  bool NextCharIs(char c);
  bool NextWordIs(std::string_view word) const;
  bool ParseSum(Expression& expression);
  bool ParseTerm(Expression& expression);
  bool ParseUnary(Expression& expression);
  bool ParsePrimary(Expression& expression);
  Outcome Evaluate(const Expression& expression, Stage stage, std::uint16_t& value, std::string& undefined) const;
  std::optional<std::uint16_t> ReadExpression(std::uint16_t width, ForwardReference forward);
  void ReadExtendedList(int width);
  bool ReserveBytes();
  void SkipListingLine();
  void ResolveExpression(const SymbolRecord& fixup);
  bool DefineLabelOrEquate(const std::string& name);
  bool BeginsStatement() const;

  // Statements.
  void RunStatementLoop();
  void AssembleStatement();
  void DefineLabel(const std::string& name);
  bool DefineEquate(const std::string& name);
  void EncodeInstruction();
  bool EncodeMnemonic(const MnemonicEntry& entry);
  bool EncodeRegisterForm(const MnemonicEntry& entry);
  bool EncodeRestart();
  void ReadList(int width);
  bool SetOrigin();
  bool SetBase();
  std::optional<std::uint16_t> ReadOperand(std::uint16_t width, ForwardReference forward = ForwardReference::Allowed);
  std::optional<int> RegisterCode(RegisterSet set);
  bool ExpectComma();
  // NextToken for an operand or the comma: false when reading the token reported an error (a bad
  // number), whose report has skipped the rest of the line, so that the statement gives up without
  // a second report against the line end it now stands on.
  bool NextTokenReadCleanly();
  void StartStatement();
  void EmitByte(std::uint8_t byte);
  void EmitWord(std::uint16_t word);
  void ResolveFixups();

  // Driver.
  AssemblyResult Run(cpu::SimMemory& memory, AssemblyMode mode, LineSource& source, const AssemblyOutputs& outputs,
                     common::MessageSink& sink);
  void SetLocationCounter(std::uint16_t address);
  void ListSourceLine(int lineNumber, std::uint16_t address, std::string_view text);
  void ListErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix);
  void WriteHexFile();
  std::vector<AssembledSymbol> CollectSymbols() const;

  bool extended_ = false;  // the extended syntax is in force

  // Where the bytes go, where lines come from and where reports go; set for one assembly.
  cpu::SimMemory* target_ = nullptr;
  AssemblyMode mode_ = AssemblyMode::FromFile;
  LineSource* source_ = nullptr;
  OutputLines* listing_ = nullptr;
  OutputLines* hex_ = nullptr;
  common::MessageSink* sink_ = nullptr;

  // Lexer state.
  std::string lineText_;
  int lineNumber_ = 0;
  int column_ = 0;
  int lineEnd_ = 0;
  char lookahead_ = ' ';
  TokenKind token_ = TokenKind::EndOfLine;
  std::string identText_;
  std::uint16_t numberValue_ = 0;
  std::string stringText_;  // the characters of the last string read, as written
  bool abortAssembly_ = false;
  bool lineHadError_ = false;
  bool lineCut_ = false;    // the current line lost more than blanks beyond its 255th character
  bool inComment_ = false;  // the tokens being read belong to a comment
  int errorCount_ = 0;
  std::string messageSuffix_;
  std::uint16_t statementStart_ = 0;
  // What the memory held where the current statement has stored its bytes, so that a statement in
  // error leaves the memory as it found it.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> statementBytes_;

  // Code generation.
  std::uint16_t locationCounter_ = 0;
  std::uint16_t endAddress_ = 0;
  bool firstOrgPending_ = true;
  std::uint16_t baseSetting_ = 16;
  std::uint16_t lineAssemblerAddress_ = 0x1800;
  std::vector<OrgSegment> segments_;

  // Tables.
  SymbolList keywordTable_;
  SymbolList symbolTable_;
  SymbolList fixupList_;
  std::vector<Expression> fixupExpressions_;  // the expressions of the extended forward references
  std::vector<std::size_t> statementFixups_;  // those recorded by the current statement
  RecordBudget recordBudget_;
};

}  // namespace zam::assembler
