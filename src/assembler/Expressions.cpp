// The extended syntax's operands: expressions of numbers, characters, names and $ with the
// operators of Intel's 8080/8085 assembly language (and their C spellings), worked out in 16 bits
// without a sign. From the loosest to the tightest binding:
//
//   OR XOR | ^        AND &        NOT ~        EQ NE LT LE GT GE = == != <> < <= > >=
//   + - (binary, and unary at the start)        * / MOD SHL SHR % << >>
//   HIGH LOW (also > and < before an operand)    ( ) and the operands themselves
//
// A comparison gives 0FFFFH for true and 0 for false. An expression is read into a small postfix
// form, so that one naming a symbol defined only later can be kept with its forward reference and
// worked out after the last statement. Whether an expression goes on is decided by the characters
// after an operand, so that the token after it is read at the same moment as in the standard
// syntax (and an error in it gives up the right statement).
#include "assembler/AssemblyRun.h"
#include "common/Numbers.h"

namespace zam::assembler {

namespace {

using Kind = ExpressionKind;

// A name such as FFH or C100H: hexadecimal digits and the suffix H; with ZAHLEN:HEX also a name
// of hexadecimal digits alone (FF, C100).
bool ReadsAsHexadecimal(std::string_view name, bool hexadecimalNumbers, std::uint16_t& value) {
  std::string_view digits = name;
  if (name.size() >= 2 && name.back() == 'H')
    digits = name.substr(0, name.size() - 1);
  else if (!hexadecimalNumbers || name.empty())
    return false;
  unsigned total = 0;
  for (const char c : digits) {
    const int digit = common::HexDigitValue(c);
    if (digit < 0) return false;
    total = (total * 16 + static_cast<unsigned>(digit)) & 0xFFFFu;
  }
  value = static_cast<std::uint16_t>(total);
  return true;
}

// The binding level of each binary operator (0 the loosest; -1 for none).
int LevelOf(Operator op) {
  switch (op) {
    case Operator::Or:
    case Operator::Xor: return 0;
    case Operator::And: return 1;
    case Operator::Equal:
    case Operator::NotEqual:
    case Operator::Less:
    case Operator::LessEqual:
    case Operator::Greater:
    case Operator::GreaterEqual: return 3;
    case Operator::Add:
    case Operator::Subtract: return 4;
    case Operator::Multiply:
    case Operator::Divide:
    case Operator::Mod:
    case Operator::ShiftLeft:
    case Operator::ShiftRight: return 5;
    case Operator::None: break;
  }
  return -1;
}
constexpr int kNotLevel = 2;
constexpr int kSumLevel = 4;

Kind KindOf(Operator op) {
  switch (op) {
    case Operator::Add: return Kind::Add;
    case Operator::Subtract: return Kind::Subtract;
    case Operator::Multiply: return Kind::Multiply;
    case Operator::Divide: return Kind::Divide;
    case Operator::Mod: return Kind::Mod;
    case Operator::ShiftLeft: return Kind::ShiftLeft;
    case Operator::ShiftRight: return Kind::ShiftRight;
    case Operator::Equal: return Kind::Equal;
    case Operator::NotEqual: return Kind::NotEqual;
    case Operator::Less: return Kind::Less;
    case Operator::LessEqual: return Kind::LessEqual;
    case Operator::Greater: return Kind::Greater;
    case Operator::GreaterEqual: return Kind::GreaterEqual;
    case Operator::And: return Kind::And;
    case Operator::Or: return Kind::Or;
    case Operator::Xor: return Kind::Xor;
    case Operator::None: break;
  }
  return Kind::Value;
}

// The reserved words that stand for a name in an operand (JZ END, CALL ADD after END: and ADD:).
// Register names do not: an operand where a register is not allowed stays an error.
bool IsReservedName(TokenKind kind) {
  return IsMnemonic(kind) || kind == TokenKind::Org || kind == TokenKind::Db || kind == TokenKind::Dw ||
         kind == TokenKind::End || kind == TokenKind::Equ || kind == TokenKind::Base;
}

// One binary operation in 16 bits without a sign; false for a division by zero.
bool Apply(Kind kind, std::uint16_t left, std::uint16_t right, std::uint16_t& result) {
  // In unsigned arithmetic: two 16-bit values promoted to int would overflow it when multiplied
  // (0FFFFH * 0FFFFH).
  const unsigned a = left, b = right;
  const auto truth = [](bool value) { return static_cast<std::uint16_t>(value ? 0xFFFF : 0); };
  switch (kind) {
    case Kind::Add: result = static_cast<std::uint16_t>(a + b); return true;
    case Kind::Subtract: result = static_cast<std::uint16_t>(a - b); return true;
    case Kind::Multiply: result = static_cast<std::uint16_t>(a * b); return true;
    case Kind::Divide:
    case Kind::Mod:
      if (b == 0) return false;
      result = static_cast<std::uint16_t>(kind == Kind::Divide ? a / b : a % b);
      return true;
    case Kind::ShiftLeft: result = static_cast<std::uint16_t>(b >= 16 ? 0 : a << b); return true;
    case Kind::ShiftRight: result = static_cast<std::uint16_t>(b >= 16 ? 0 : a >> b); return true;
    case Kind::Equal: result = truth(a == b); return true;
    case Kind::NotEqual: result = truth(a != b); return true;
    case Kind::Less: result = truth(a < b); return true;
    case Kind::LessEqual: result = truth(a <= b); return true;
    case Kind::Greater: result = truth(a > b); return true;
    case Kind::GreaterEqual: result = truth(a >= b); return true;
    case Kind::And: result = static_cast<std::uint16_t>(a & b); return true;
    case Kind::Or: result = static_cast<std::uint16_t>(a | b); return true;
    case Kind::Xor: result = static_cast<std::uint16_t>(a ^ b); return true;
    default: result = 0; return true;
  }
}

}  // namespace

bool AssemblyRun::ParseExpression(Expression& expression) { return ParseOperand(expression, 0); }

// An operand followed by every binary operator that binds at `minimum` or tighter, each of them
// with its right operand (precedence climbing; all operators are left-associative).
bool AssemblyRun::ParseOperand(Expression& expression, int minimum) {
  if (!ParseUnaryOperand(expression, minimum)) return false;
  while (true) {
    const Operator op = lexer_.PeekOperator();
    const int level = LevelOf(op);
    if (level < minimum) return true;
    lexer_.SkipOperator();
    if (!NextTokenReadCleanly()) return false;
    if (!ParseOperand(expression, level + 1)) return false;
    expression.push_back({KindOf(op), 0, {}, 0});
  }
}

// NOT applies to what binds tighter than it (NOT A EQ B is NOT (A EQ B)); a sign before a term to
// the term with its * and / (so that -7/2 is -(7/2)). Where they stand after a tighter operator
// (5*-3), ParsePrimary takes them.
bool AssemblyRun::ParseUnaryOperand(Expression& expression, int minimum) {
  const TokenKind token = lexer_.token();
  const bool notWord = token == TokenKind::Identifier && lexer_.identText() == "NOT";
  if (minimum <= kNotLevel + 1 && (token == TokenKind::Tilde || (notWord && lexer_.NextBeginsOperand()))) {
    if (!NextTokenReadCleanly()) return false;
    if (!ParseOperand(expression, kNotLevel + 1)) return false;
    expression.push_back({Kind::Not, 0, {}, 0});
    return true;
  }
  if (minimum <= kSumLevel && (token == TokenKind::Minus || token == TokenKind::Plus)) {
    if (!NextTokenReadCleanly()) return false;
    if (!ParseOperand(expression, kSumLevel + 1)) return false;
    if (token == TokenKind::Minus) expression.push_back({Kind::Negate, 0, {}, 0});
    return true;
  }
  return ParseHighLow(expression);
}

// HIGH and LOW before an operand (with or without parentheses), and > and < as other assemblers
// write them. HIGH and LOW followed by no operand are names.
bool AssemblyRun::ParseHighLow(Expression& expression) {
  const TokenKind token = lexer_.token();
  const bool word = token == TokenKind::Identifier && (lexer_.identText() == "HIGH" || lexer_.identText() == "LOW");
  if ((word && lexer_.NextBeginsOperand()) || token == TokenKind::Greater || token == TokenKind::Less) {
    const bool high = word ? lexer_.identText() == "HIGH" : token == TokenKind::Greater;
    if (!NextTokenReadCleanly()) return false;
    if (!ParseHighLow(expression)) return false;
    expression.push_back({high ? Kind::High : Kind::Low, 0, {}, 0});
    return true;
  }
  return ParsePrimary(expression);
}

bool AssemblyRun::ParsePrimary(Expression& expression) {
  switch (lexer_.token()) {
    case TokenKind::Number: expression.push_back({Kind::Value, lexer_.numberValue(), {}, 0}); return true;
    case TokenKind::Dollar: expression.push_back({Kind::Value, statementStart_, {}, 0}); return true;
    case TokenKind::Identifier: return ParseNamePrimary(expression);
    case TokenKind::String: {
      // A character constant: one character, or two as a word (the first in the high byte).
      const std::string& text = lexer_.stringText();
      if (text.empty() || text.size() > 2) break;
      unsigned value = 0;
      for (const char c : text) value = (value << 8) | static_cast<unsigned char>(c);
      expression.push_back({Kind::Value, static_cast<std::uint16_t>(value), {}, 0});
      return true;
    }
    case TokenKind::LeftParen:
      if (!NextTokenReadCleanly()) return false;
      if (!ParseExpression(expression)) return false;
      if (!lexer_.NextCharIs(')')) {
        ReportAsmError(AsmError::ParenthesisExpected);
        return false;
      }
      lexer_.NextToken();
      return true;
    case TokenKind::Minus:
    case TokenKind::Plus:
    case TokenKind::Tilde: {
      // A sign or NOT after an operator (5*-3).
      const TokenKind sign = lexer_.token();
      if (!NextTokenReadCleanly()) return false;
      if (!ParseHighLow(expression)) return false;
      if (sign != TokenKind::Plus)
        expression.push_back({sign == TokenKind::Minus ? Kind::Negate : Kind::Not, 0, {}, 0});
      return true;
    }
    case TokenKind::Hash:  // # before an immediate operand
      if (!NextTokenReadCleanly()) return false;
      return ParsePrimary(expression);
    default:
      if (IsReservedName(lexer_.token())) return ParseNamePrimary(expression);
      break;
  }
  ReportAsmError(AsmError::ExpressionExpected);
  return false;
}

bool AssemblyRun::ParseNamePrimary(Expression& expression) {
  const std::string& name = lexer_.identText();
  if (name == "NUL" && sources_.producer().kind != FrameKind::Text && sources_.producer().kind != FrameKind::Include) {
    // In an expansion NUL is true when nothing follows it (a macro argument left out); whatever
    // follows is its operand, up to the end of the line. Elsewhere NUL is a name like any other.
    const bool empty = lexer_.AtStatementEnd();
    if (!empty) lexer_.SkipRestOfLine();
    expression.push_back({Kind::Value, static_cast<std::uint16_t>(empty ? 0xFFFF : 0), {}, 0});
    return true;
  }
  expression.push_back({Kind::Symbol, 0, Qualified(name), lexer_.column()});
  return true;
}

AssemblyRun::Outcome AssemblyRun::Evaluate(const Expression& expression, Stage stage, std::uint16_t& value,
                                           std::string& undefined, int* undefinedColumn) const {
  std::vector<std::uint16_t> stack;
  stack.reserve(expression.size());
  bool complete = true;
  bool divisionByZero = false;
  const auto pop = [&stack] {
    const std::uint16_t top = stack.empty() ? 0 : stack.back();
    if (!stack.empty()) stack.pop_back();
    return top;
  };
  for (const ExpressionItem& item : expression) {
    switch (item.kind) {
      case Kind::Value: stack.push_back(item.value); break;
      case Kind::Symbol: {
        std::uint16_t number = 0;
        if (const std::optional<std::uint16_t> symbol = SymbolValue(item.name)) {
          number = *symbol;
        } else if (stage == Stage::Operand || !ReadsAsHexadecimal(item.name, hexadecimalNumbers_, number)) {
          // An operand waits: a label of a name that reads as a number may still be defined.
          if (complete) {
            undefined = item.name;
            if (undefinedColumn != nullptr) *undefinedColumn = item.column;
          }
          complete = false;
        }
        stack.push_back(number);
        break;
      }
      case Kind::Negate: stack.push_back(static_cast<std::uint16_t>(-pop())); break;
      case Kind::Not: stack.push_back(static_cast<std::uint16_t>(~pop())); break;
      case Kind::High: stack.push_back(static_cast<std::uint16_t>(pop() >> 8)); break;
      case Kind::Low: stack.push_back(static_cast<std::uint16_t>(pop() & 0xFF)); break;
      default: {
        const std::uint16_t right = pop();
        const std::uint16_t left = pop();
        std::uint16_t result = 0;
        if (!Apply(item.kind, left, right, result)) divisionByZero = true;
        stack.push_back(result);
        break;
      }
    }
  }
  if (!complete) return Outcome::Undefined;
  if (divisionByZero) return Outcome::DivisionByZero;
  value = pop();
  return Outcome::Value;
}

// The operand that begins with the current token. A directive needs its value at once; an
// instruction's operand that names a symbol not defined yet is stored as 0 and recorded with its
// expression, to be worked out after the last statement.
std::optional<std::uint16_t> AssemblyRun::ReadExpression(std::uint16_t width, ForwardReference forward) {
  Expression expression;
  if (!ParseExpression(expression)) return std::nullopt;
  std::uint16_t value = 0;
  std::string undefined;
  int column = 0;
  const Stage stage = forward == ForwardReference::Allowed ? Stage::Operand : Stage::Directive;
  switch (Evaluate(expression, stage, value, undefined, &column)) {
    case Outcome::Value: return value;
    case Outcome::DivisionByZero: ReportAsmError(AsmError::DivisionByZero); return std::nullopt;
    case Outcome::Undefined: break;
  }
  if (forward == ForwardReference::Refused) {
    messageSuffix_ = undefined;
    ReportAsmError(AsmError::LabelNotDeclared);
    return std::nullopt;
  }
  statementFixups_.push_back(fixupExpressions_.size());
  fixupExpressions_.push_back(std::move(expression));
  fixupSites_.push_back(SiteOfReference(column));
  AddSymbol(undefined, locationCounter_, width, fixupList_, static_cast<std::uint32_t>(fixupExpressions_.size()));
  return 0;
}

std::optional<std::uint16_t> AssemblyRun::ReadDirectiveValue() {
  if (!NextTokenReadCleanly()) return std::nullopt;
  return ReadExpression(2, ForwardReference::Refused);
}

}  // namespace zam::assembler
