// One assembly from its first line to its result: the whole state of a run (the lexer, the location
// counter, the segments, the symbol table and the forward references, the error count) in one
// object that is made for the run and dropped after it, so that nothing is reset by hand and
// nothing of one assembly reaches the next. The statement parser (Statements.cpp) and the extended
// syntax's expressions (Expressions.cpp) are its members; the driver (Driver.cpp) makes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assembler/Assembler.h"
#include "assembler/Lexer.h"

namespace zam::assembler {

// What a run is given: where the bytes go, where lines come from and where reports go, and what
// it shares with the assembler that lasts between runs.
struct RunSetup {
  cpu::SimMemory* target = nullptr;
  AssemblyMode mode = AssemblyMode::FromFile;
  LineSource* source = nullptr;
  OutputLines* listing = nullptr;  // FromFile only; without it errors go to the sink
  OutputLines* hex = nullptr;      // FromFile only
  common::MessageSink* sink = nullptr;
  Syntax syntax = Syntax::Standard;
  const SymbolList* keywords = nullptr;
  RecordBudget* budget = nullptr;
  std::uint16_t* baseSetting = nullptr;  // the value of the last valid BASE, kept between runs
  std::uint16_t start = 0;               // the first location counter
};

class AssemblyRun final : private LexerHost {
 public:
  explicit AssemblyRun(const RunSetup& setup);
  AssemblyRun(const AssemblyRun&) = delete;
  AssemblyRun& operator=(const AssemblyRun&) = delete;

  // The statement loop, the forward references and the HEX records.
  AssemblyResult Assemble();
  // A source that could not be opened: its one error, reported to the sink.
  AssemblyResult ReportMissingSource();

 private:
  // Whether an operand may name a symbol that is defined only later.
  enum class ForwardReference : std::uint8_t { Allowed, Refused };

  // Extended syntax: an expression in postfix form, kept with a forward reference until the end.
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

  // LexerHost.
  std::uint16_t LocationCounter() const override { return locationCounter_; }
  void LineFetched() override;
  void ReportLexicalError(AsmError error, RestOfLine rest) override { ReportAsmError(error, rest); }

  // Reports.
  void ReportAsmError(AsmError error, RestOfLine rest = RestOfLine::Skip);
  void WriteMessage(std::string_view text);
  void ListErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix);

  // Statements.
  void RunStatementLoop();
  void AssembleStatement();
  bool BeginsStatement() const;
  void SkipListingLine();
  void DefineLabel(const std::string& name);
  bool DefineEquate(const std::string& name);
  void EncodeInstruction();
  bool EncodeMnemonic(const MnemonicEntry& entry);
  bool EncodeRegisterForm(const MnemonicEntry& entry);
  bool EncodeRestart();
  void ReadList(int width);
  void ReadExtendedList(int width);
  bool SetOrigin();
  bool ReserveBytes();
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
  void ResolveExpression(const SymbolRecord& fixup);

  // Expressions (extended syntax).
  bool ParseSum(Expression& expression);
  bool ParseTerm(Expression& expression);
  bool ParseUnary(Expression& expression);
  bool ParsePrimary(Expression& expression);
  Outcome Evaluate(const Expression& expression, Stage stage, std::uint16_t& value, std::string& undefined) const;
  std::optional<std::uint16_t> ReadExpression(std::uint16_t width, ForwardReference forward);

  // Output.
  void WriteHexFile();
  std::vector<AssembledSymbol> CollectSymbols() const;

  cpu::SimMemory* target_;
  AssemblyMode mode_;
  OutputLines* listing_;
  OutputLines* hex_;
  common::MessageSink* sink_;
  bool extended_;
  std::uint16_t& baseSetting_;
  Lexer lexer_;

  int errorCount_ = 0;
  std::string messageSuffix_;  // appended to the next error message
  std::uint16_t locationCounter_;
  std::uint16_t statementStart_;
  std::uint16_t endAddress_ = 0;
  // What the memory held where the current statement has stored its bytes, so that a statement in
  // error leaves the memory as it found it.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> statementBytes_;
  bool firstOrgPending_ = true;
  std::vector<OrgSegment> segments_{OrgSegment{}};

  SymbolList symbolTable_;
  SymbolList fixupList_;
  std::vector<Expression> fixupExpressions_;  // the expressions of the extended forward references
  std::vector<std::size_t> statementFixups_;  // those recorded by the current statement
};

}  // namespace zam::assembler
