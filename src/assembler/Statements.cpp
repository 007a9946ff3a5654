// Statements and code generation: labels, EQU, the 80 mnemonics and the directives ORG, DB, DW,
// END and BASE. Every instruction is encoded and stored the moment it is read; an operand naming a
// symbol that is not defined yet is stored as a placeholder and recorded as a forward reference,
// which ResolveFixups patches after the last statement.
//
// After an error the statement stores nothing more; the report has already given up its bytes and
// skipped the rest of the line. Directives use their operand at once, so ORG, EQU, BASE and RST do
// not accept a symbol that is defined only later, and a directive whose operand is in error is
// dropped as a whole.
#include "assembler/AssemblyRun.h"
#include "common/Format.h"

namespace zam::assembler {

namespace {}  // namespace

void AssemblyRun::StartStatement() {
  statementStart_ = locationCounter_;
  statementBytes_.clear();
  statementFixups_.clear();
}

void AssemblyRun::EmitByte(std::uint8_t byte) {
  if (codeListing_ && currentListed_ < listed_.size()) {
    ListedLine& line = listed_[currentListed_];
    if (line.codeBytes == 0) line.codeAddress = locationCounter_;
    ++line.codeBytes;
  }
  if (target_ != nullptr) {
    statementBytes_.emplace_back(locationCounter_, target_->Read(locationCounter_));
    target_->Write(locationCounter_, byte);
  }
  ++locationCounter_;
}

void AssemblyRun::EmitWord(std::uint16_t word) {
  EmitByte(static_cast<std::uint8_t>(word));
  EmitByte(static_cast<std::uint8_t>(word >> 8));
}

void AssemblyRun::RunStatementLoop() {
  lexer_.NextToken();
  while (!lexer_.aborted()) {
    // END: with a colon is a label in the extended syntax.
    if (lexer_.token() == TokenKind::End && !(extended_ && lexer_.LabelColonFollows())) {
      // END in an included file ends that file (extended syntax); anywhere else the source.
      if (!extended_ || !sources_.EndIncludedFile()) break;
      lexer_.SkipRestOfLine();
      lexer_.NextToken();
      continue;
    }
    AssembleStatement();
    if (lexer_.token() == TokenKind::EndOfLine) lexer_.NextToken();
  }
  if (extended_) FinishExtendedSource();
  segments_.back().end = locationCounter_;
  endAddress_ = locationCounter_;
  ResolveFixups();
}

void AssemblyRun::AssembleStatement() {
  if (extended_) return AssembleExtendedStatement();
  if (lexer_.token() == TokenKind::EndOfLine) {
    lexer_.NextToken();
    return;
  }
  // Any number of labels and EQU definitions in a row, then the instruction or directive.
  while (lexer_.token() == TokenKind::Identifier && !lexer_.aborted()) {
    const std::string name = lexer_.identText();
    lexer_.NextToken();
    if (lexer_.token() == TokenKind::Colon) {
      DefineLabel(name);
      lexer_.NextToken();
    } else if (lexer_.token() == TokenKind::Equ) {
      if (!DefineEquate(name)) return;
    } else {
      messageSuffix_ = lexer_.identText();
      ReportAsmError(AsmError::UnknownInstruction);
      return;
    }
  }
  EncodeInstruction();
}

// TITLE, PAGE, CPU and the dotted listing directives: the rest of the line is not read.
void AssemblyRun::SkipListingLine() {
  lexer_.SkipRestOfLine();
  lexer_.NextToken();
}

void AssemblyRun::DefineLabel(const std::string& name) {
  if (FindUpperCaseSymbol(name, symbolTable_) != nullptr) {
    messageSuffix_ = name;
    ReportAsmError(AsmError::LabelAlreadyDefined);
  } else {
    AddSymbol(name, locationCounter_, 0, symbolTable_);
  }
}

// name EQU value. The token after the operand is read once, like the token after any statement, so
// that a comment or a further statement may follow on the same line.
bool AssemblyRun::DefineEquate(const std::string& name) {
  const std::optional<std::uint16_t> value = ReadOperand(2, ForwardReference::Refused);
  if (!value) return false;
  AddSymbol(name, *value, 2, symbolTable_);
  lexer_.NextToken();
  return true;
}

void AssemblyRun::EncodeInstruction() {
  StartStatement();
  bool complete = true;  // false when the statement ended early and its last token is not consumed
  switch (lexer_.token()) {
    case TokenKind::Db:
    case TokenKind::Dw:
      ReadList(lexer_.token() == TokenKind::Db ? 1 : 2);
      // The token that ended the list begins the next statement: an error there gives up that
      // statement, not the list (a bad number in the list has already given the list up).
      StartStatement();
      complete = false;
      break;
    case TokenKind::Org: complete = SetOrigin(); break;
    case TokenKind::Ds: complete = ReserveBytes(); break;
    case TokenKind::ListingOnly:
      SkipListingLine();
      complete = false;
      break;
    case TokenKind::End: segments_.back().end = locationCounter_; return;
    case TokenKind::Base: complete = SetBase(); break;
    case TokenKind::Comment: lexer_.ReadCommentTokens(); break;
    case TokenKind::EndOfLine: break;
    default:
      if (IsMnemonic(lexer_.token())) {
        complete = EncodeMnemonic(MnemonicFor(lexer_.token()));
      } else {
        // The extended syntax names the token as written; the standard one the last word read.
        messageSuffix_ = extended_ ? lexer_.TokenText() : lexer_.identText();
        ReportAsmError(AsmError::UnknownSymbol);
        complete = false;
      }
      break;
  }
  if (complete && !lexer_.aborted()) {
    StartStatement();
    lexer_.NextToken();
  }
}

bool AssemblyRun::EncodeMnemonic(const MnemonicEntry& entry) {
  switch (entry.form) {
    case InstructionForm::NoOperand: EmitByte(entry.opcode); return true;
    case InstructionForm::Immediate8: {
      EmitByte(entry.opcode);
      const auto value = ReadOperand(1);
      if (value) EmitByte(static_cast<std::uint8_t>(*value));
      return value.has_value();
    }
    case InstructionForm::NumberLiteral:
      EmitByte(entry.opcode);
      // The extended syntax takes any operand here, as for the other immediate instructions.
      if (extended_) {
        const auto value = ReadOperand(1);
        if (value) EmitByte(static_cast<std::uint8_t>(*value));
        return value.has_value();
      }
      if (!NextTokenReadCleanly()) return false;
      if (lexer_.token() != TokenKind::Number) {
        ReportAsmError(AsmError::NumberExpected);
        return false;
      }
      EmitByte(static_cast<std::uint8_t>(lexer_.numberValue()));
      return true;
    case InstructionForm::Immediate16: {
      EmitByte(entry.opcode);
      const auto value = ReadOperand(2);
      if (value) EmitWord(*value);
      return value.has_value();
    }
    case InstructionForm::Restart: return EncodeRestart();
    default: return EncodeRegisterForm(entry);
  }
}

bool AssemblyRun::EncodeRegisterForm(const MnemonicEntry& entry) {
  const auto opcodeWith = [&](int field, int shift) {
    return static_cast<std::uint8_t>(entry.opcode + (field << shift));
  };
  switch (entry.form) {
    case InstructionForm::RegisterSource:
    case InstructionForm::RegisterDestination: {
      const auto r = RegisterCode(RegisterSet::Single);
      if (r) EmitByte(opcodeWith(*r, entry.form == InstructionForm::RegisterSource ? 0 : 3));
      return r.has_value();
    }
    case InstructionForm::RegisterPair:
    case InstructionForm::IndexPair:
    case InstructionForm::StackPair: {
      const RegisterSet set = entry.form == InstructionForm::RegisterPair ? RegisterSet::Pair
                              : entry.form == InstructionForm::IndexPair  ? RegisterSet::IndexPair
                                                                          : RegisterSet::StackPair;
      const auto pair = RegisterCode(set);
      if (pair) EmitByte(opcodeWith(*pair, 3));
      return pair.has_value();
    }
    case InstructionForm::LoadPairImmediate: {
      const auto pair = RegisterCode(RegisterSet::Pair);
      if (!pair) return false;
      EmitByte(opcodeWith(*pair, 3));
      if (!ExpectComma()) return false;
      const auto value = ReadOperand(2);
      if (value) EmitWord(*value);
      return value.has_value();
    }
    case InstructionForm::MoveImmediate: {
      const auto r = RegisterCode(RegisterSet::Single);
      if (!r) return false;
      EmitByte(opcodeWith(*r, 3));
      if (!ExpectComma()) return false;
      const auto value = ReadOperand(1);
      if (value) EmitByte(static_cast<std::uint8_t>(*value));
      return value.has_value();
    }
    case InstructionForm::Move: {
      const auto destination = RegisterCode(RegisterSet::Single);
      if (!destination || !ExpectComma()) return false;
      const auto source = RegisterCode(RegisterSet::Single);
      if (!source) return false;
      if (*destination == 6 && *source == 6) {  // MOV M,M would be HLT's opcode
        ReportAsmError(AsmError::RegisterNotAllowed);
        return false;
      }
      EmitByte(static_cast<std::uint8_t>(entry.opcode + (*destination << 3) + *source));
      return true;
    }
    default: return false;
  }
}

bool AssemblyRun::EncodeRestart() {
  const auto value = ReadOperand(1, ForwardReference::Refused);
  if (!value) return false;
  const int number = *value & 0xFF;
  if (number > 7) {
    ReportAsmError(AsmError::RestartOutOfRange);
    return false;
  }
  EmitByte(static_cast<std::uint8_t>(0xC7 + number * 8));
  return true;
}

// DB and DW: numbers separated by blanks. The first token that is not a number ends the list and
// begins the next statement.
void AssemblyRun::ReadList(int width) {
  if (extended_) return ReadExtendedList(width);
  lexer_.NextToken();
  while (lexer_.token() == TokenKind::Number && !lexer_.aborted()) {
    if (width == 1)
      EmitByte(static_cast<std::uint8_t>(lexer_.numberValue()));
    else
      EmitWord(lexer_.numberValue());
    lexer_.NextToken();
  }
}

bool AssemblyRun::SetOrigin() {
  const auto value = ReadOperand(2, ForwardReference::Refused);
  if (!value) return false;
  // The first ORG moves the start of the first stretch, so that code before it stays out of the
  // HEX file. In the extended syntax that code is kept as a stretch of its own.
  const bool nothingBefore = segments_.size() == 1 && locationCounter_ == segments_.front().start;
  if (firstOrgPending_ && (!extended_ || nothingBefore)) {
    firstOrgPending_ = false;
    segments_.front().start = *value;
  } else if (*value != locationCounter_) {
    firstOrgPending_ = false;
    segments_.back().end = locationCounter_;
    segments_.push_back({*value, *value});
  }
  locationCounter_ = *value;
  return true;
}

// DS n (extended syntax): n bytes are passed over; memory there keeps what it holds, and the HEX
// file leaves them out, as after an ORG.
bool AssemblyRun::ReserveBytes() {
  const auto value = ReadOperand(2, ForwardReference::Refused);
  if (!value) return false;
  if (*value == 0) return true;
  segments_.back().end = locationCounter_;
  locationCounter_ = static_cast<std::uint16_t>(locationCounter_ + *value);
  segments_.push_back({locationCounter_, locationCounter_});
  return true;
}

// DB and DW in the extended syntax: items separated by commas (or, as always, numbers by blanks);
// each item is an expression, and in DB a string gives its characters.
void AssemblyRun::ReadExtendedList(int width) {
  lexer_.NextToken();
  bool itemRequired = false;  // after a comma
  while (!lexer_.aborted()) {
    const TokenKind token = lexer_.token();
    const bool beginsItem = token == TokenKind::Number || token == TokenKind::String ||
                            token == TokenKind::Identifier || token == TokenKind::Dollar || token == TokenKind::Minus ||
                            token == TokenKind::Plus || token == TokenKind::LeftParen || token == TokenKind::Tilde ||
                            token == TokenKind::Hash || token == TokenKind::Less || token == TokenKind::Greater;
    if (!itemRequired && !beginsItem) return;
    if (width == 1 && lexer_.token() == TokenKind::String && lexer_.stringText().size() != 1) {
      for (const char c : lexer_.stringText()) EmitByte(static_cast<std::uint8_t>(c));
    } else {
      const auto value = ReadExpression(static_cast<std::uint16_t>(width), ForwardReference::Allowed);
      if (!value) return;
      if (width == 1)
        EmitByte(static_cast<std::uint8_t>(*value));
      else
        EmitWord(*value);
    }
    lexer_.NextToken();
    itemRequired = lexer_.token() == TokenKind::Comma;
    if (itemRequired) {
      if (!NextTokenReadCleanly()) return;
    } else if (lexer_.token() != TokenKind::Number && lexer_.token() != TokenKind::String)
      return;
  }
}

bool AssemblyRun::SetBase() {
  const auto value = ReadOperand(1, ForwardReference::Refused);
  if (!value) return false;
  const int low = *value & 0xFF;
  if (low != 2 && low != 8 && low != 10 && low != 16) {
    ReportAsmError(AsmError::BaseNotAllowed);
    return false;
  }
  baseSetting_ = *value;
  return true;
}

bool AssemblyRun::NextTokenReadCleanly() {
  const int errorsBefore = errorCount_;
  lexer_.NextToken();
  return errorCount_ == errorsBefore;
}

std::optional<std::uint16_t> AssemblyRun::ReadOperand(std::uint16_t width, ForwardReference forward) {
  if (!NextTokenReadCleanly()) return std::nullopt;
  if (extended_) return ReadExpression(width, forward);
  if (lexer_.token() == TokenKind::Number) return lexer_.numberValue();
  if (lexer_.token() == TokenKind::Identifier) {
    if (const SymbolRecord* symbol = FindUpperCaseSymbol(lexer_.identText(), symbolTable_)) return symbol->value;
    if (forward == ForwardReference::Refused) {
      messageSuffix_ = lexer_.identText();
      ReportAsmError(AsmError::LabelNotDeclared);
      return std::nullopt;
    }
    AddSymbol(lexer_.identText(), locationCounter_, width, fixupList_);
    return 0;  // placeholder, patched by ResolveFixups
  }
  ReportAsmError(AsmError::ExpressionExpected);
  return std::nullopt;
}

std::optional<int> AssemblyRun::RegisterCode(RegisterSet set) {
  if (!NextTokenReadCleanly()) return std::nullopt;
  if (InRegisterSet(lexer_.token(), set)) return RegisterField(lexer_.token());
  ReportAsmError(AsmError::RegisterNotAllowed);
  return std::nullopt;
}

bool AssemblyRun::ExpectComma() {
  if (!NextTokenReadCleanly()) return false;
  if (lexer_.token() == TokenKind::Comma) return true;
  ReportAsmError(AsmError::CommaExpected);
  return false;
}

void AssemblyRun::ResolveFixups() {
  for (const SymbolRecord* fixup = FirstSymbol(fixupList_); fixup != nullptr; fixup = NextSymbol(fixupList_)) {
    if (fixup->expression != 0) {
      ResolveExpression(*fixup);
      continue;
    }
    if (const SymbolRecord* symbol = FindUpperCaseSymbol(fixup->name, symbolTable_)) {
      if (target_ == nullptr) continue;
      target_->Write(fixup->value, static_cast<std::uint8_t>(symbol->value));
      if (fixup->width == 2)
        target_->Write(static_cast<std::uint16_t>(fixup->value + 1), static_cast<std::uint8_t>(symbol->value >> 8));
    } else {
      messageSuffix_ = fixup->name + " (" + common::HexWord(fixup->value - 1u) + ")";
      ReportAsmError(AsmError::LabelNotDeclared, RestOfLine::Keep);
    }
  }
}

void AssemblyRun::ResolveExpression(const SymbolRecord& fixup) {
  // A forward reference of a statement that was given up has nothing left to patch.
  if (fixupExpressions_[fixup.expression - 1].empty()) return;
  std::uint16_t value = 0;
  std::string undefined;
  switch (Evaluate(fixupExpressions_[fixup.expression - 1], Stage::Final, value, undefined)) {
    case Outcome::Value:
      if (target_ == nullptr) return;
      target_->Write(fixup.value, static_cast<std::uint8_t>(value));
      if (fixup.width == 2)
        target_->Write(static_cast<std::uint16_t>(fixup.value + 1), static_cast<std::uint8_t>(value >> 8));
      return;
    case Outcome::DivisionByZero:
      // With a listing, the extended syntax lists the error under the line that wrote the operand.
      if (keepListing_) return ReportAt(fixupSites_[fixup.expression - 1], AsmError::DivisionByZero, "");
      messageSuffix_.clear();
      ReportAsmError(AsmError::DivisionByZero, RestOfLine::Keep);
      return;
    case Outcome::Undefined: {
      const std::string suffix = undefined + " (" + common::HexWord(fixup.value - 1u) + ")";
      if (keepListing_) return ReportAt(fixupSites_[fixup.expression - 1], AsmError::LabelNotDeclared, suffix);
      messageSuffix_ = suffix;
      ReportAsmError(AsmError::LabelNotDeclared, RestOfLine::Keep);
      return;
    }
  }
}

}  // namespace zam::assembler
