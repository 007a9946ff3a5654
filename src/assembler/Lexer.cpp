// The lexer: lines fetched, characters upper-cased, tokens read with one character of lookahead.
#include "assembler/Lexer.h"

#include "common/Numbers.h"

namespace zam::assembler {

namespace {

constexpr std::size_t kSignificantCharacters = 10;
// In the extended syntax every character of a name counts.
constexpr std::size_t kExtendedSignificantCharacters = kMaxSourceLine;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCarriageReturn = '\r';

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierContinuation(char c, bool extended) {
  return IsLetter(c) || IsDigit(c) || (extended && (c == '_' || c == '.' || c == '?' || c == '@'));
}
// Names of the extended syntax may also begin with these (@ marks a local label).
bool IsExtendedIdentifierStart(char c) { return c == '_' || c == '?' || c == '@'; }
bool IsNumberContinuation(char c, bool extended) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || c == 'H' || c == 'O' || (extended && c == 'Q');
}

// The low 16 bits of a decimal or hexadecimal number of any length. A character that is no digit
// of the base makes the number 0, without a message.
void ReadLow16(std::string_view digits, int base, std::uint16_t& value) {
  unsigned total = 0;
  for (const char c : digits) {
    const int digit = base == 16 ? common::HexDigitValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) {
      value = 0;
      return;
    }
    total = (total * static_cast<unsigned>(base) + static_cast<unsigned>(digit)) & 0xFFFFu;
  }
  value = static_cast<std::uint16_t>(total);
}

// The directives of other assemblers that begin with a dot or with #. The statements of the
// extended syntax that are no token kind of their own (.MACRO, .IF, .ASCII, #INCLUDE, ...) read
// as names, which the statement parser tells apart by their text.
TokenKind PrefixedDirective(std::string_view word) {
  // clang-format off
  static constexpr std::pair<std::string_view, TokenKind> kWords[] = {
      {".ORG", TokenKind::Org},           {".DB", TokenKind::Db},              {".DW", TokenKind::Dw},
      {".BYTE", TokenKind::Db},           {".WORD", TokenKind::Dw},            {".EQU", TokenKind::Equ},
      {".END", TokenKind::End},           {".DS", TokenKind::Ds},              {".TITLE", TokenKind::ListingOnly},
      {".SBTTL", TokenKind::ListingOnly}, {".LIST", TokenKind::ListingOnly},   {".NOLIST", TokenKind::ListingOnly},
      {".PAGE", TokenKind::ListingOnly},  {".8085", TokenKind::ListingOnly},   {".8080", TokenKind::ListingOnly},
      {"#ORG", TokenKind::Org},           {"#DB", TokenKind::Db},              {"#DW", TokenKind::Dw},
      {"#EQU", TokenKind::Equ},           {"#DS", TokenKind::Ds},              {"#END", TokenKind::End},
      {".MACRO", TokenKind::Identifier},  {".ENDM", TokenKind::Identifier},    {".REPT", TokenKind::Identifier},
      {".IRP", TokenKind::Identifier},    {".IRPC", TokenKind::Identifier},    {".LOCAL", TokenKind::Identifier},
      {".EXITM", TokenKind::Identifier},  {".IF", TokenKind::Identifier},      {".IFDEF", TokenKind::Identifier},
      {".IFNDEF", TokenKind::Identifier}, {".ELSE", TokenKind::Identifier},    {".ELSEIF", TokenKind::Identifier},
      {".ENDIF", TokenKind::Identifier},  {".SET", TokenKind::Identifier},     {".INCLUDE", TokenKind::Identifier},
      {".ASCII", TokenKind::Identifier},  {".ASCIZ", TokenKind::Identifier},   {".STRING", TokenKind::Identifier},
      {".TEXT", TokenKind::Identifier},   {"#BEGIN", TokenKind::Identifier},   {"#INCLUDE", TokenKind::Identifier},
      {"#IF", TokenKind::Identifier},     {"#IFDEF", TokenKind::Identifier},   {"#IFNDEF", TokenKind::Identifier},
      {"#ELSE", TokenKind::Identifier},   {"#ENDIF", TokenKind::Identifier},
  };
  // clang-format on
  for (const auto& [name, kind] : kWords)
    if (name == word) return kind;
  return TokenKind::Unknown;
}

// The word operators of Intel's expressions, with the operator each one is.
Operator OperatorWord(std::string_view word) {
  static constexpr std::pair<std::string_view, Operator> kWords[] = {
      {"MOD", Operator::Mod},      {"SHL", Operator::ShiftLeft}, {"SHR", Operator::ShiftRight},
      {"EQ", Operator::Equal},     {"NE", Operator::NotEqual},   {"LT", Operator::Less},
      {"LE", Operator::LessEqual}, {"GT", Operator::Greater},    {"GE", Operator::GreaterEqual},
      {"AND", Operator::And},      {"OR", Operator::Or},         {"XOR", Operator::Xor},
  };
  for (const auto& [name, kind] : kWords)
    if (name == word) return kind;
  return Operator::None;
}

}  // namespace

Lexer::Lexer(LineSource& source, AssemblyMode mode, Syntax syntax, const SymbolList& keywords, LexerHost& host)
    : source_(source), keywords_(keywords), host_(host), mode_(mode), extended_(syntax == Syntax::Extended) {}

std::string Lexer::TokenText() const {
  // Nothing when the token began on a line read before this one.
  if (tokenLine_ != linesFetched_ || column_ <= tokenColumn_ || tokenColumn_ < 1 ||
      static_cast<std::size_t>(tokenColumn_) > lineText_.size())
    return {};
  const auto start = static_cast<std::size_t>(tokenColumn_ - 1);
  return common::ToUpperAscii(
      std::string_view(lineText_).substr(start, static_cast<std::size_t>(column_ - tokenColumn_)));
}

bool Lexer::FetchLine() {
  // Read beside the current line, which stays as it is when the source has ended (a report at the
  // end still names its place in it).
  if (!source_.ReadLine(fetched_, host_.LocationCounter())) return false;
  lineText_.swap(fetched_);
  // A source saved with a byte order mark begins with it; it is no part of the first line.
  if (lineNumber_ == 0 && mode_ == AssemblyMode::FromFile && lineText_.starts_with(kByteOrderMark))
    lineText_.erase(0, kByteOrderMark.size());
  // A longer line keeps its first 255 characters; when more than blanks was cut off, the line
  // gets an error at its end (see NextToken), so that no code is dropped without a word.
  lineCut_ = false;
  if (lineText_.size() > kMaxSourceLine) {
    lineCut_ = lineText_.find_first_not_of(" \t", kMaxSourceLine) != std::string::npos;
    lineText_.resize(kMaxSourceLine);
  }
  return true;
}

void Lexer::NextChar() {
  if (abortAssembly_) return;
  if (column_ == lineEnd_) {
    lineHadError_ = false;
    do {
      if (!FetchLine()) {
        abortAssembly_ = true;
        // In the extended syntax the end of the file ends the source as END does; a file that
        // could not be read to its end has not ended.
        if (source_.ReadFailed())
          Report(AsmError::SourceNotReadable);
        else if (!(extended_ && mode_ == AssemblyMode::FromFile))
          Report(AsmError::UnexpectedEndOfFile);
        return;
      }
      column_ = 0;
      ++linesFetched_;
      if (!source_.Nested()) ++lineNumber_;
      lineEnd_ = static_cast<int>(lineText_.size()) + 1;
    } while (!host_.LineFetched());
  }
  ++column_;
  lookahead_ =
      column_ == lineEnd_ ? kCarriageReturn : common::ToUpperAscii(lineText_[static_cast<std::size_t>(column_ - 1)]);
}

void Lexer::NextToken() {
  do {
    while (IsBlankCharacter(lookahead_) && !abortAssembly_) NextChar();
  } while (extended_ && !abortAssembly_ && SkipComment());
  if (abortAssembly_) return;
  tokenColumn_ = column_;
  tokenLine_ = linesFetched_;
  if (IsLetter(lookahead_)) return ReadWord();
  if (IsDigit(lookahead_)) return ReadNumber();
  if (extended_ && ReadExtendedToken()) return;

  const char first = lookahead_;
  if (first == ':' || first == '<' || first == '>') {
    NextChar();
    const bool withEqual = lookahead_ == '=';
    if (first == ':') token_ = withEqual ? TokenKind::Assign : TokenKind::Colon;
    if (first == '<') token_ = withEqual ? TokenKind::LessEqual : TokenKind::Less;
    if (first == '>') token_ = withEqual ? TokenKind::GreaterEqual : TokenKind::Greater;
    if (withEqual) NextChar();
    return;
  }
  switch (first) {
    case ',': token_ = TokenKind::Comma; break;
    case ';': token_ = TokenKind::Comment; break;
    case '=': token_ = TokenKind::Equal; break;
    case kCarriageReturn: token_ = TokenKind::EndOfLine; break;
    default: token_ = TokenKind::Unknown; break;
  }
  // The end of a line that was cut: reported here, before the next line is fetched, unless the cut
  // fell inside a comment. Only the statement that the line end interrupts is given up.
  if (token_ == TokenKind::EndOfLine && lineCut_ && !inComment_) {
    lineCut_ = false;
    Report(AsmError::LineTooLong, RestOfLine::Keep);
  }
  // At the line assembler the next line is asked for only when a token of it is needed, and so in
  // the extended syntax everywhere: a line's errors are reported before the next line is fetched,
  // so that each one is listed under the line it belongs to.
  if (token_ == TokenKind::EndOfLine && (mode_ == AssemblyMode::Interactive || extended_)) {
    lookahead_ = ' ';
    return;
  }
  NextChar();
}

void Lexer::ReadWord() {
  const std::size_t significant = extended_ ? kExtendedSignificantCharacters : kSignificantCharacters;
  std::string text;
  do {
    if (text.size() < significant) text.push_back(lookahead_);
    NextChar();
  } while (IsIdentifierContinuation(lookahead_, extended_) && !abortAssembly_);
  identText_ = text;
  if (text.front() == '.' || text.front() == '#') {  // a directive in another assembler's spelling
    token_ = PrefixedDirective(text);
    return;
  }
  const SymbolRecord* keyword = FindUpperCaseSymbol(text, keywords_);
  token_ = keyword != nullptr ? static_cast<TokenKind>(keyword->value) : TokenKind::Identifier;
}

// The tokens that only the extended syntax knows; false for a character it reads as the standard
// syntax does.
bool Lexer::ReadExtendedToken() {
  const char next = common::ToUpperAscii(RawCharAfterLookahead());
  switch (lookahead_) {
    case '\'':
    case '"': ReadString(lookahead_); return true;
    case '$': ReadDollar(); return true;
    case '.':
      if (!IsLetter(next) && !IsDigit(next)) return false;
      ReadWord();
      return true;
    case '#': {
      // #ORG and its kind are directives; # before an operand (MVI A,#5) says "immediate".
      std::size_t end = static_cast<std::size_t>(column_);
      while (end < lineText_.size() && IsLetter(common::ToUpperAscii(lineText_[end]))) ++end;
      const std::string word = "#" + common::ToUpperAscii(std::string_view(lineText_).substr(
                                         static_cast<std::size_t>(column_), end - column_));
      if (word.size() > 1 && PrefixedDirective(word) != TokenKind::Unknown) {
        ReadWord();
        return true;
      }
      token_ = TokenKind::Hash;
      NextChar();
      return true;
    }
    case '%': {
      // %1010 is binary where an operand begins (after a blank, a comma, a parenthesis or an
      // operator); between two operands % is the remainder.
      const char before = column_ >= 2 ? lineText_[static_cast<std::size_t>(column_ - 2)] : ' ';
      if ((next != '0' && next != '1') || std::string_view(" \t,(+-*/=<>&|^~!#").find(before) == std::string_view::npos)
        return false;
      NextChar();
      std::string digits;
      while ((lookahead_ == '0' || lookahead_ == '1') && !abortAssembly_) {
        digits.push_back(lookahead_);
        NextChar();
      }
      token_ = TokenKind::Number;
      numberValue_ = 0;
      if (!common::ParseBinary(digits, numberValue_)) Report(AsmError::NumberOfWrongType);
      return true;
    }
    case '+':
      token_ = TokenKind::Plus;
      NextChar();
      return true;
    case '-':
      token_ = TokenKind::Minus;
      NextChar();
      return true;
    case '*':
      token_ = TokenKind::Star;
      NextChar();
      return true;
    case '/':
      token_ = TokenKind::Slash;
      NextChar();
      return true;
    case '(':
      token_ = TokenKind::LeftParen;
      NextChar();
      return true;
    case ')':
      token_ = TokenKind::RightParen;
      NextChar();
      return true;
    case '~':
      token_ = TokenKind::Tilde;
      NextChar();
      return true;
    default:
      if (!IsExtendedIdentifierStart(lookahead_)) return false;
      ReadWord();
      return true;
  }
}

char Lexer::RawCharAfterLookahead() const {
  return column_ >= 1 && column_ < static_cast<int>(lineText_.size()) ? lineText_[static_cast<std::size_t>(column_)]
                                                                      : kCarriageReturn;
}

// A comment of the extended syntax at the lookahead: ; or // to the end of the line, or /* to the
// next */ (over as many lines as it takes). Nothing in it is read as tokens.
bool Lexer::SkipComment() {
  if (lookahead_ == ';' || (lookahead_ == '/' && RawCharAfterLookahead() == '/')) {
    lineCut_ = false;  // whatever a cut took away belonged to the comment
    SkipToLineEnd();
    return true;
  }
  if (lookahead_ == '/' && RawCharAfterLookahead() == '*') {
    SkipBlockComment();
    return true;
  }
  return false;
}

void Lexer::SkipToLineEnd() {
  if (column_ >= lineEnd_) return;
  column_ = lineEnd_ - 1;
  NextChar();
}

void Lexer::SkipBlockComment() {
  NextChar();
  NextChar();
  while (!abortAssembly_) {
    if (lookahead_ == '*' && RawCharAfterLookahead() == '/') {
      NextChar();
      NextChar();
      return;
    }
    NextChar();
  }
  // The source ended inside the comment: whatever was meant to follow it is missing, so this end
  // is reported even where the end of the file may end the source.
  Report(AsmError::UnexpectedEndOfFile);
}

// 'TEXT' or "TEXT" on one line; the quote written twice stands for itself. The characters keep
// their letter case.
void Lexer::ReadString(char quote) {
  token_ = TokenKind::String;
  stringText_.clear();
  NextChar();
  while (true) {
    if (column_ >= lineEnd_ || abortAssembly_) {
      token_ = TokenKind::Unknown;
      Report(AsmError::UnclosedString);
      return;
    }
    const char c = lineText_[static_cast<std::size_t>(column_ - 1)];
    NextChar();
    if (c == quote) {
      if (column_ >= lineEnd_ || lineText_[static_cast<std::size_t>(column_ - 1)] != quote) return;
      NextChar();
    }
    stringText_.push_back(c);
  }
}

// $ alone is the address of the statement; $ followed by hexadecimal digits is a number, as on
// the command line.
void Lexer::ReadDollar() {
  NextChar();
  if (common::HexDigitValue(lookahead_) < 0) {
    token_ = TokenKind::Dollar;
    return;
  }
  std::string digits;
  while (common::HexDigitValue(lookahead_) >= 0 && !abortAssembly_) {
    digits.push_back(lookahead_);
    NextChar();
  }
  token_ = TokenKind::Number;
  ReadLow16(digits, 16, numberValue_);
}

void Lexer::ReadHexadecimalDigits() {
  std::string digits;
  while (common::HexDigitValue(lookahead_) >= 0 && !abortAssembly_) {
    digits.push_back(lookahead_);
    NextChar();
  }
  ReadLow16(digits, 16, numberValue_);
}

void Lexer::ReadNumber() {
  token_ = TokenKind::Number;
  // Every character of the number counts, however long it is (a line holds at most 255).
  std::string text;
  do {
    text.push_back(lookahead_);
    NextChar();
  } while (IsNumberContinuation(lookahead_, extended_) && !abortAssembly_);

  // 0x1F, as C writes it.
  if (extended_ && text == "0" && lookahead_ == 'X' &&
      common::HexDigitValue(common::ToUpperAscii(RawCharAfterLookahead())) >= 0) {
    NextChar();
    ReadHexadecimalDigits();
    return;
  }
  const char last = text.back();
  const std::string_view digits = std::string_view(text).substr(0, text.size() - 1);
  std::uint16_t value = 0;
  if (extended_ && hexadecimalNumbers_ && last != 'H' && last != 'O' && last != 'Q') {
    // ZAHLEN:HEX: a number without a suffix is hexadecimal, B and D included (they are digits).
    ReadLow16(text, 16, value);
  } else if (IsDigit(last)) {
    ReadLow16(text, 10, value);
  } else if (last == 'H') {
    ReadLow16(digits, 16, value);
  } else if (last == 'O' || (extended_ && last == 'Q')) {  // Q: the extended syntax's other octal suffix
    if (!common::ParseOctal(digits, value)) Report(AsmError::NumberOfWrongType);
  } else if (extended_ && last == 'D') {  // the extended syntax's decimal suffix
    if (digits.find_first_not_of("0123456789") == std::string_view::npos)
      ReadLow16(digits, 10, value);
    else
      Report(AsmError::NumberOfWrongType);
  } else if (last == 'B') {
    if (!common::ParseBinary(digits, value)) Report(AsmError::NumberOfWrongType);
  } else {
    Report(AsmError::BadNumberFormat);
  }
  numberValue_ = value;
}

void Lexer::ReadCommentTokens() {
  inComment_ = true;
  while (token_ != TokenKind::EndOfLine && !abortAssembly_) NextToken();
  inComment_ = false;
}

void Lexer::SkipRestOfLine() {
  lineCut_ = false;
  SkipToLineEnd();
}

Operator Lexer::PeekOperator() {
  while (IsBlankCharacter(lookahead_) && !abortAssembly_) NextChar();
  // The levels of an expression ask one after the other about the same place.
  if (peekedLine_ == linesFetched_ && peekedColumn_ == column_) return peeked_;
  peekedLine_ = linesFetched_;
  peekedColumn_ = column_;
  peeked_ = ClassifyOperator();
  return peeked_;
}

Operator Lexer::ClassifyOperator() {
  operatorLength_ = 1;
  const char next = RawCharAfterLookahead();
  switch (lookahead_) {
    case '+': return Operator::Add;
    case '-': return Operator::Subtract;
    case '*': return Operator::Multiply;
    case '/': return SlashBeginsComment() ? Operator::None : Operator::Divide;
    case '%': return Operator::Mod;
    case '&': return Operator::And;
    case '|': return Operator::Or;
    case '^': return Operator::Xor;
    case '=': operatorLength_ = next == '=' ? 2 : 1; return Operator::Equal;
    case '!': operatorLength_ = 2; return next == '=' ? Operator::NotEqual : Operator::None;
    case '<':
      operatorLength_ = (next == '<' || next == '=' || next == '>') ? 2 : 1;
      return next == '<'   ? Operator::ShiftLeft
             : next == '=' ? Operator::LessEqual
             : next == '>' ? Operator::NotEqual
                           : Operator::Less;
    case '>':
      operatorLength_ = (next == '>' || next == '=') ? 2 : 1;
      return next == '>' ? Operator::ShiftRight : next == '=' ? Operator::GreaterEqual : Operator::Greater;
    default: break;
  }
  if (!IsLetter(lookahead_)) return Operator::None;
  std::size_t end = static_cast<std::size_t>(column_ - 1);
  while (end < lineText_.size() && IsIdentifierContinuation(common::ToUpperAscii(lineText_[end]), true)) ++end;
  const std::size_t start = static_cast<std::size_t>(column_ - 1);
  operatorLength_ = static_cast<int>(end - start);
  return OperatorWord(common::ToUpperAscii(std::string_view(lineText_).substr(start, end - start)));
}

bool Lexer::AtStatementEnd() {
  while (IsBlankCharacter(lookahead_) && !abortAssembly_) NextChar();
  return lookahead_ == kCarriageReturn || lookahead_ == ';' || (lookahead_ == '/' && SlashBeginsComment());
}

void Lexer::SkipOperator() {
  for (int i = 0; i < operatorLength_; ++i) NextChar();
}

bool Lexer::NextBeginsOperand() {
  while (IsBlankCharacter(lookahead_) && !abortAssembly_) NextChar();
  const char c = lookahead_;
  if (IsLetter(c)) return PeekOperator() == Operator::None;
  return IsDigit(c) || IsExtendedIdentifierStart(c) || c == '(' || c == '$' || c == '\'' || c == '"' || c == '#' ||
         c == '~';
}

std::string Lexer::TakeRestOfLine() {
  std::string rest;
  if (column_ >= 1 && column_ < lineEnd_) rest = lineText_.substr(static_cast<std::size_t>(column_ - 1));
  SkipRestOfLine();
  return rest;
}

bool Lexer::NextWordIs(std::string_view word) const {
  std::size_t at = column_ >= 1 ? static_cast<std::size_t>(column_ - 1) : 0;
  while (at < lineText_.size() && IsBlankCharacter(lineText_[at])) ++at;
  if (at < lineText_.size() && lineText_[at] == '.') ++at;
  for (const char c : word) {
    if (at >= lineText_.size() || common::ToUpperAscii(lineText_[at]) != c) return false;
    ++at;
  }
  if (at >= lineText_.size()) return true;
  const char next = common::ToUpperAscii(lineText_[at]);
  return !((next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9') || next == '_' || next == '.');
}

}  // namespace zam::assembler
