// The extended syntax's operands: expressions of numbers, characters, names and $ with + - * /,
// parentheses, HIGH() and LOW(), worked out in 16 bits. An expression is read into a small postfix
// form, so that one naming a symbol defined only later can be kept with its forward reference and
// worked out after the last statement. Whether an expression goes on is decided by the next
// character, so that the token after an operand is read at the same moment as in the standard
// syntax (and an error in it gives up the right statement).
#include "assembler/AssemblyRun.h"
#include "common/Numbers.h"

namespace zam::assembler {

namespace {

// A name such as FFH or C100H: hexadecimal digits and the suffix H.
bool ReadsAsHexadecimal(std::string_view name, std::uint16_t& value) {
  if (name.size() < 2 || name.back() != 'H') return false;
  unsigned total = 0;
  for (const char c : name.substr(0, name.size() - 1)) {
    const int digit = common::HexDigitValue(c);
    if (digit < 0) return false;
    total = (total * 16 + static_cast<unsigned>(digit)) & 0xFFFFu;
  }
  value = static_cast<std::uint16_t>(total);
  return true;
}

}  // namespace

bool AssemblyRun::ParseSum(Expression& expression) {
  if (!ParseTerm(expression)) return false;
  while (true) {
    ExpressionItem::Kind kind;
    if (lexer_.NextCharIs('+'))
      kind = ExpressionItem::Kind::Add;
    else if (lexer_.NextCharIs('-'))
      kind = ExpressionItem::Kind::Subtract;
    else
      return true;
    lexer_.NextToken();  // the operator
    if (!NextTokenReadCleanly()) return false;
    if (!ParseTerm(expression)) return false;
    expression.push_back({kind, 0, {}});
  }
}

bool AssemblyRun::ParseTerm(Expression& expression) {
  if (!ParseUnary(expression)) return false;
  while (true) {
    ExpressionItem::Kind kind;
    if (lexer_.NextCharIs('*'))
      kind = ExpressionItem::Kind::Multiply;
    else if (lexer_.NextCharIs('/'))
      kind = ExpressionItem::Kind::Divide;
    else
      return true;
    lexer_.NextToken();  // the operator
    if (!NextTokenReadCleanly()) return false;
    if (!ParseUnary(expression)) return false;
    expression.push_back({kind, 0, {}});
  }
}

bool AssemblyRun::ParseUnary(Expression& expression) {
  if (lexer_.token() == TokenKind::Minus) {
    if (!NextTokenReadCleanly()) return false;
    if (!ParseUnary(expression)) return false;
    expression.push_back({ExpressionItem::Kind::Negate, 0, {}});
    return true;
  }
  if (lexer_.token() == TokenKind::Plus) {
    if (!NextTokenReadCleanly()) return false;
    return ParseUnary(expression);
  }
  // HIGH and LOW are functions only when a parenthesis follows; otherwise they are names.
  if (lexer_.token() == TokenKind::Identifier && (lexer_.identText() == "HIGH" || lexer_.identText() == "LOW") &&
      lexer_.NextCharIs('(')) {
    const auto kind = lexer_.identText() == "HIGH" ? ExpressionItem::Kind::High : ExpressionItem::Kind::Low;
    lexer_.NextToken();
    if (!ParsePrimary(expression)) return false;
    expression.push_back({kind, 0, {}});
    return true;
  }
  return ParsePrimary(expression);
}

bool AssemblyRun::ParsePrimary(Expression& expression) {
  switch (lexer_.token()) {
    case TokenKind::Number: expression.push_back({ExpressionItem::Kind::Value, lexer_.numberValue(), {}}); return true;
    case TokenKind::Dollar: expression.push_back({ExpressionItem::Kind::Value, statementStart_, {}}); return true;
    case TokenKind::Identifier:
      expression.push_back({ExpressionItem::Kind::Symbol, 0, lexer_.identText()});
      return true;
    case TokenKind::String: {
      // A character constant: one character, or two as a word (the first in the high byte).
      if (lexer_.stringText().empty() || lexer_.stringText().size() > 2) break;
      unsigned value = 0;
      for (const char c : lexer_.stringText()) value = (value << 8) | static_cast<unsigned char>(c);
      expression.push_back({ExpressionItem::Kind::Value, static_cast<std::uint16_t>(value), {}});
      return true;
    }
    case TokenKind::LeftParen:
      if (!NextTokenReadCleanly()) return false;
      if (!ParseSum(expression)) return false;
      if (!lexer_.NextCharIs(')')) {
        ReportAsmError(AsmError::ParenthesisExpected);
        return false;
      }
      lexer_.NextToken();
      return true;
    default: break;
  }
  ReportAsmError(AsmError::ExpressionExpected);
  return false;
}

AssemblyRun::Outcome AssemblyRun::Evaluate(const Expression& expression, Stage stage, std::uint16_t& value,
                                           std::string& undefined) const {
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
    using Kind = ExpressionItem::Kind;
    switch (item.kind) {
      case Kind::Value: stack.push_back(item.value); break;
      case Kind::Symbol: {
        std::uint16_t number = 0;
        if (const SymbolRecord* symbol = FindUpperCaseSymbol(item.name, symbolTable_)) {
          number = symbol->value;
        } else if (stage == Stage::Operand || !ReadsAsHexadecimal(item.name, number)) {
          // An operand waits: a label of a name that reads as a number may still be defined.
          if (complete) undefined = item.name;
          complete = false;
        }
        stack.push_back(number);
        break;
      }
      case Kind::Negate: stack.push_back(static_cast<std::uint16_t>(-pop())); break;
      case Kind::High: stack.push_back(static_cast<std::uint16_t>(pop() >> 8)); break;
      case Kind::Low: stack.push_back(static_cast<std::uint16_t>(pop() & 0xFF)); break;
      default: {
        const std::uint16_t right = pop();
        const std::uint16_t left = pop();
        std::uint16_t result = 0;
        // In unsigned arithmetic: two 16-bit values promoted to int would overflow it when
        // multiplied (0FFFFH * 0FFFFH).
        const unsigned a = left, b = right;
        if (item.kind == Kind::Add) result = static_cast<std::uint16_t>(a + b);
        if (item.kind == Kind::Subtract) result = static_cast<std::uint16_t>(a - b);
        if (item.kind == Kind::Multiply) result = static_cast<std::uint16_t>(a * b);
        if (item.kind == Kind::Divide) {
          if (right == 0)
            divisionByZero = true;
          else
            result = static_cast<std::uint16_t>(left / right);
        }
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
  if (!ParseSum(expression)) return std::nullopt;
  std::uint16_t value = 0;
  std::string undefined;
  const Stage stage = forward == ForwardReference::Allowed ? Stage::Operand : Stage::Directive;
  switch (Evaluate(expression, stage, value, undefined)) {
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
  AddSymbol(undefined, locationCounter_, width, fixupList_, static_cast<std::uint32_t>(fixupExpressions_.size()));
  return 0;
}

}  // namespace zam::assembler
