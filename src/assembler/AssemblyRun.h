// One assembly from its first line to its result: the whole state of a run (the lexer, the location
// counter, the segments, the symbol table and the forward references, the error count) in one
// object that is made for the run and dropped after it, so that nothing is reset by hand and
// nothing of one assembly reaches the next. The statement parser (Statements.cpp) and the extended
// syntax's expressions (Expressions.cpp) are its members; the driver (Driver.cpp) makes it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assembler/Assembler.h"
#include "assembler/Lexer.h"
#include "assembler/SourceFrames.h"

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
  // Extended syntax only.
  bool hexadecimalNumbers = false;  // ZAHLEN:HEX
  bool codeListing = false;         // LISTING:CODE
  SourceFiles* files = nullptr;     // where INCLUDE finds its files (the host's when none)
  std::string sourceName;           // the name of the source file, for its INCLUDEs
  // The encoding of the files that INCLUDE reads (the source is decoded before it gets here).
  platform::TextEncoding encoding = platform::TextEncoding::Cp437;
  std::uint64_t expansionLimit = 0;  // the lines that expansions may hand out in one assembly
};

// The items of an expression in postfix form (extended syntax).
// clang-format off
enum class ExpressionKind : std::uint8_t {
  Value, Symbol, Negate, High, Low, Not,
  Add, Subtract, Multiply, Divide, Mod, ShiftLeft, ShiftRight,
  Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, And, Or, Xor,
};
// clang-format on

class AssemblyRun final : private LexerHost, private SourceStackHost {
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
    using Kind = ExpressionKind;
    Kind kind = Kind::Value;
    std::uint16_t value = 0;
    std::string name;  // Symbol
    int column = 0;    // Symbol: the column after the name, where an error about it is shown
  };
  using Expression = std::vector<ExpressionItem>;
  // When an expression is worked out: at once for a directive (a name that is not defined yet but
  // reads as a hexadecimal number is that number), at once or later for an operand (an undefined
  // name waits for the end of the assembly), or at the end for a forward reference.
  enum class Stage : std::uint8_t { Directive, Operand, Final };
  enum class Outcome : std::uint8_t { Value, Undefined, DivisionByZero };

  // Where an error that is found only after the last statement belongs (extended syntax): the
  // line that used the name, and where on it.
  struct ReferenceSite {
    std::size_t listed = 0;  // the listing's entry of the line
    int column = 0;
    int lineNumber = 0;
    std::string origin;  // the macro or included file the line came from
  };
  // One line of a listing that is kept until the end of the assembly (extended syntax): a source
  // line, an error line, or a note (the start and end of an included file).
  struct ListedLine {
    enum class Kind : std::uint8_t { Source, Error, Note };
    Kind kind = Kind::Source;
    int number = 0;     // Source: the line number listed; Error: the line number
    int column = 0;     // Error
    char marker = ' ';  // Source: ' ' the text's own line, '+' an expansion's, '=' an included file's
    std::uint16_t address = 0;
    std::uint16_t codeAddress = 0;  // LISTING:CODE: where the line's first byte went ...
    std::uint16_t codeBytes = 0;    // ... and how many bytes it has
    // Source: the line; Error: message and suffix; Note: the note. All of them are kept one after
    // the other in listedText_.
    std::size_t textStart = 0;
    std::size_t textLength = 0;
  };
  // A conditional block of the extended syntax (IF ... ELSE ... ENDIF).
  struct Condition {
    bool active = true;  // its lines are assembled
    bool taken = false;  // one of its branches was assembled (ELSE and ELSEIF then skip)
    bool elseSeen = false;
    bool dead = false;       // it lies inside a skipped block: none of its branches is assembled
    std::size_t frames = 0;  // the depth of the source stack where it began
  };
  // A macro, REPT, IRP or IRPC body being read up to its ENDM.
  struct Capture {
    FrameKind kind = FrameKind::Macro;
    std::string name;                     // MACRO: the macro; otherwise REPT, IRP, IRPC
    std::vector<std::string> parameters;  // MACRO
    int rounds = 0;                       // REPT
    std::string roundName;                // IRP, IRPC
    std::vector<std::string> roundTexts;
    std::vector<std::string> body;
    int depth = 0;         // MACRO, REPT, IRP and IRPC opened inside the body
    int listedNumber = 0;  // the line number listed for the line that began it
  };
  struct MacroDefinition {
    std::vector<std::string> parameters;
    std::shared_ptr<const std::vector<std::string>> body;
  };

  // LexerHost.
  std::uint16_t LocationCounter() const override { return locationCounter_; }
  bool LineFetched() override;
  void ReportLexicalError(AsmError error, RestOfLine rest) override { ReportAsmError(error, rest); }
  // SourceStackHost.
  void FrameEnded(const SourceFrame& frame) override;

  // Reports.
  void ReportAsmError(AsmError error, RestOfLine rest = RestOfLine::Skip);
  void WriteMessage(std::string_view text);
  void ListErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix);
  // Where the current line came from, for the end of an error message: " (Makro X, Zeile 2)";
  // empty for a line of the text itself.
  std::string OriginOfLine() const;
  ReferenceSite SiteOfReference(int column) const;
  void ReportAt(const ReferenceSite& site, AsmError error, std::string_view suffix);
  // LISTING:CODE: the bytes of a line listed before its text, and the room they take.
  static constexpr std::uint16_t kCodeBytesPerLine = 4;
  static constexpr int kCodeFieldWidth = 3 * kCodeBytesPerLine + 1;
  // The kept listing, written out with the errors found at the end put under their lines.
  void WriteKeptListing();
  std::string FormatListedSource(const ListedLine& line) const;
  void Keep(ListedLine line, std::string_view text);
  std::string_view TextOf(const ListedLine& line) const {
    return std::string_view(listedText_).substr(line.textStart, line.textLength);
  }

  // Statements.
  void RunStatementLoop();
  void AssembleStatement();
  void AssembleExtendedStatement();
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

  // The extended syntax's statements (Extended.cpp).
  bool BeginsExtendedStatement() const;
  bool DoStatementWord(const std::string& word);
  bool DefineName(const std::string& word);
  void DefineExtendedLabel(const std::string& word);
  bool DefineExtendedEquate(const std::string& name);
  bool DefineSetName(const std::string& name);
  void DefineMacro(const std::string& name, std::string_view parameters);
  void ExpandMacro(const std::string& name, const MacroDefinition& macro);
  void BeginRepetition(const std::string& word);
  void EndCapture();
  void BeginCondition(const std::string& word);
  void ContinueCondition(const std::string& word);
  void EndCondition();
  bool SkipsLine(const RawWords& words);
  bool LineFetchedExtended();
  bool CapturesLine(const std::string& line, const RawWords& words);
  void IncludeFile();
  void DeclareLocalNames();
  void ReadText(bool zeroTerminated);
  void FinishExtendedSource();
  std::string Qualified(const std::string& name) const;
  // The value of a label, EQU or SET name; nothing for a name not defined (yet).
  std::optional<std::uint16_t> SymbolValue(std::string_view name) const;
  bool Defined(std::string_view name) const;

  // Expressions (extended syntax).
  bool ParseExpression(Expression& expression);
  bool ParseOperand(Expression& expression, int minimum);
  bool ParseUnaryOperand(Expression& expression, int minimum);
  bool ParseHighLow(Expression& expression);
  bool ParsePrimary(Expression& expression);
  bool ParseNamePrimary(Expression& expression);
  Outcome Evaluate(const Expression& expression, Stage stage, std::uint16_t& value, std::string& undefined,
                   int* undefinedColumn = nullptr) const;
  std::optional<std::uint16_t> ReadExpression(std::uint16_t width, ForwardReference forward);
  // A directive's operand (IF, REPT, SET): worked out at once, every name defined before.
  std::optional<std::uint16_t> ReadDirectiveValue();

  // Output.
  void WriteHexFile();
  std::vector<AssembledSymbol> CollectSymbols() const;

  cpu::SimMemory* target_;
  AssemblyMode mode_;
  OutputLines* listing_;
  OutputLines* hex_;
  common::MessageSink* sink_;
  bool extended_;
  bool hexadecimalNumbers_;
  bool codeListing_;
  std::uint16_t& baseSetting_;
  HostSourceFiles hostFiles_;
  SourceFiles* files_;
  SourceStack sources_;  // the extended syntax's lines (the standard syntax reads its source directly)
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
  std::vector<ReferenceSite> fixupSites_;     // where each of them was written
  std::vector<std::size_t> statementFixups_;  // those recorded by the current statement

  // Extended syntax.
  bool keepListing_ = false;  // the listing is kept until the end and written whole
  std::vector<ListedLine> listed_;
  std::string listedText_;
  std::size_t currentListed_ = static_cast<std::size_t>(-1);  // the entry of the line being read
  struct LateError {
    ReferenceSite site;
    std::string text;
  };
  std::vector<LateError> lateErrors_;                        // found after the last statement, listed under their lines
  std::unordered_map<std::string, std::uint16_t> setNames_;  // SET names and their current values
  std::unordered_map<std::string, MacroDefinition> macros_;
  std::vector<Condition> conditions_;
  std::optional<Capture> capture_;
  std::string owner_;   // the last ordinary label: the one that local labels (@NAME) belong to
  int localNames_ = 0;  // LOCAL names handed out so far
  bool expansionLimitReported_ = false;
  bool exiting_ = false;  // EXITM is ending an expansion (its open blocks end without a word)
  bool sourceReadFailed_ = false;
  int listedNumber_ = 0;  // the line number listed for the line being read
  std::uint64_t expansionLimit_;
  std::string textIdentity_;  // the source file itself, which no INCLUDE may read again
};

}  // namespace zam::assembler
