// The assembler's front end: source lines in (from the file, or typed at the line assembler's
// prompt), one token at a time out, with one character of lookahead. Every character is upper-cased
// on the way in, so names, mnemonics and hexadecimal digits are case-insensitive. Also the message
// table and the one routine that reports an assembler error.
#include <array>

#include "assembler/Assembler.h"
#include "common/Numbers.h"

namespace zam::assembler {

namespace {

constexpr std::array<std::string_view, kAsmErrorCount> kAsmErrorTable = {
    "Zahl entspricht nicht dem erwarteten Typ",
    "unerlaubtes Zahlenformat",
    "Zu viele Stellen",
    "keine g\x81ltige Registerbezeichnung",
    "Register hier nicht zugelassen",
    "zu viele Files",
    "Komma erwartet",
    "unbekanntes Symbol: ",
    "Label ist bereits definiert: ",
    "Input-File nicht gefunden",
    "Label nicht deklariert: ",
    "Textliste nicht initialisiert",
    "Zahl erwartet",
    "unbekannter Befehl: ",
    "Numerischen Ausdruck erwartet",
    "Unerwartetes Ende der Datei",
    "Als Basis nur 2, 8, 10 und 16 erlaubt",
    "Als RST-Nummer nur 0 bis 7 erlaubt",
    "Zeile l\x84nger als 255 Zeichen, Rest nicht gelesen",
    "Text ohne schlie\xE1"
    "endes Anf\x81hrungszeichen",
    "Division durch Null",
    "Klammer \")\" erwartet",
};

constexpr std::size_t kSignificantCharacters = 10;
constexpr std::size_t kExtendedSignificantCharacters = 31;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCarriageReturn = '\r';

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierContinuation(char c, bool extended) {
  return IsLetter(c) || IsDigit(c) || (extended && (c == '_' || c == '.'));
}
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

// The directives of other assemblers that begin with a dot.
TokenKind DotDirective(std::string_view word) {
  // clang-format off
  static constexpr std::pair<std::string_view, TokenKind> kWords[] = {
      {".ORG", TokenKind::Org},           {".DB", TokenKind::Db},              {".DW", TokenKind::Dw},
      {".BYTE", TokenKind::Db},           {".WORD", TokenKind::Dw},            {".EQU", TokenKind::Equ},
      {".END", TokenKind::End},           {".DS", TokenKind::Ds},              {".TITLE", TokenKind::ListingOnly},
      {".SBTTL", TokenKind::ListingOnly}, {".LIST", TokenKind::ListingOnly},   {".NOLIST", TokenKind::ListingOnly},
      {".PAGE", TokenKind::ListingOnly},
  };
  // clang-format on
  for (const auto& [name, kind] : kWords)
    if (name == word) return kind;
  return TokenKind::Unknown;
}

}  // namespace

std::string_view AsmErrorText(int number) {
  if (number < 1 || number > kAsmErrorCount) return {};
  return kAsmErrorTable[static_cast<std::size_t>(number - 1)];
}

bool Assembler::FetchLine() {
  if (source_ == nullptr || !source_->ReadLine(lineText_, locationCounter_)) return false;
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

void Assembler::NextChar() {
  if (abortAssembly_) return;
  if (column_ == lineEnd_) {
    lineHadError_ = false;
    if (!FetchLine()) {
      abortAssembly_ = true;
      // In the extended syntax the end of the file ends the source as END does.
      if (!(extended_ && mode_ == AssemblyMode::FromFile)) ReportAsmError(AsmError::UnexpectedEndOfFile);
      return;
    }
    column_ = 0;
    ++lineNumber_;
    if (mode_ == AssemblyMode::FromFile && listing_ != nullptr)
      ListSourceLine(lineNumber_, locationCounter_, lineText_);
    lineEnd_ = static_cast<int>(lineText_.size()) + 1;
  }
  ++column_;
  lookahead_ =
      column_ == lineEnd_ ? kCarriageReturn : UpperCaseCharacter(lineText_[static_cast<std::size_t>(column_ - 1)]);
}

void Assembler::NextToken() {
  do {
    while (IsBlankCharacter(lookahead_) && !abortAssembly_) NextChar();
  } while (extended_ && !abortAssembly_ && SkipComment());
  if (abortAssembly_) return;
  if (IsLetter(lookahead_)) return ReadWord();
  if (IsDigit(lookahead_)) return ReadNumber();
  if (extended_) {
    switch (lookahead_) {
      case '\'':
      case '"': return ReadString(lookahead_);
      case '$': return ReadDollar();
      case '.':
        if (IsLetter(UpperCaseCharacter(RawCharAfterLookahead()))) return ReadWord();
        break;
      case '+': token_ = TokenKind::Plus; return NextChar();
      case '-': token_ = TokenKind::Minus; return NextChar();
      case '*': token_ = TokenKind::Star; return NextChar();
      case '/': token_ = TokenKind::Slash; return NextChar();
      case '(': token_ = TokenKind::LeftParen; return NextChar();
      case ')': token_ = TokenKind::RightParen; return NextChar();
      default: break;
    }
  }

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
    ReportAsmError(AsmError::LineTooLong, RestOfLine::Keep);
  }
  // At the line assembler the next line is asked for only when a token of it is needed.
  if (token_ == TokenKind::EndOfLine && mode_ == AssemblyMode::Interactive) {
    lookahead_ = ' ';
    return;
  }
  NextChar();
}

void Assembler::ReadWord() {
  const std::size_t significant = extended_ ? kExtendedSignificantCharacters : kSignificantCharacters;
  std::string text;
  do {
    if (text.size() < significant) text.push_back(lookahead_);
    NextChar();
  } while (IsIdentifierContinuation(lookahead_, extended_) && !abortAssembly_);
  identText_ = text;
  if (text.front() == '.') {  // a directive in another assembler's spelling
    token_ = DotDirective(text);
    return;
  }
  const SymbolRecord* keyword = FindSymbol(text, keywordTable_);
  token_ = keyword != nullptr ? static_cast<TokenKind>(keyword->value) : TokenKind::Identifier;
}

char Assembler::RawCharAfterLookahead() const {
  return column_ >= 1 && column_ < static_cast<int>(lineText_.size()) ? lineText_[static_cast<std::size_t>(column_)]
                                                                      : kCarriageReturn;
}

// A comment of the extended syntax at the lookahead: ; or // to the end of the line, or /* to the
// next */ (over as many lines as it takes). Nothing in it is read as tokens.
bool Assembler::SkipComment() {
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

void Assembler::SkipToLineEnd() {
  if (column_ >= lineEnd_) return;
  column_ = lineEnd_ - 1;
  NextChar();
}

void Assembler::SkipBlockComment() {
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
  ReportAsmError(AsmError::UnexpectedEndOfFile);
}

// 'TEXT' or "TEXT" on one line; the quote written twice stands for itself. The characters keep
// their letter case.
void Assembler::ReadString(char quote) {
  token_ = TokenKind::String;
  stringText_.clear();
  NextChar();
  while (true) {
    if (column_ >= lineEnd_ || abortAssembly_) {
      token_ = TokenKind::Unknown;
      ReportAsmError(AsmError::UnclosedString);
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
void Assembler::ReadDollar() {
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

void Assembler::ReadNumber() {
  token_ = TokenKind::Number;
  // Every character of the number counts, however long it is (a line holds at most 255).
  std::string text;
  do {
    text.push_back(lookahead_);
    NextChar();
  } while (IsNumberContinuation(lookahead_, extended_) && !abortAssembly_);

  const char last = text.back();
  const std::string_view digits = std::string_view(text).substr(0, text.size() - 1);
  std::uint16_t value = 0;
  if (IsDigit(last)) {
    ReadLow16(text, 10, value);
  } else if (last == 'H') {
    ReadLow16(digits, 16, value);
  } else if (last == 'O' || (extended_ && last == 'Q')) {  // Q: the extended syntax's other octal suffix
    if (!common::ParseOctal(digits, value)) ReportAsmError(AsmError::NumberOfWrongType);
  } else if (extended_ && last == 'D') {  // the extended syntax's decimal suffix
    if (digits.find_first_not_of("0123456789") == std::string_view::npos)
      ReadLow16(digits, 10, value);
    else
      ReportAsmError(AsmError::NumberOfWrongType);
  } else if (last == 'B') {
    if (!common::ParseBinary(digits, value)) ReportAsmError(AsmError::NumberOfWrongType);
  } else {
    ReportAsmError(AsmError::BadNumberFormat);
  }
  numberValue_ = value;
}

void Assembler::WriteMessage(std::string_view text) {
  if (sink_ != nullptr) sink_->WriteLine(text);
}

void Assembler::ReportAsmError(AsmError error, RestOfLine rest) {
  lineHadError_ = true;
  ++errorCount_;
  const std::string_view message = AsmErrorText(error);
  if (mode_ == AssemblyMode::FromFile && listing_ != nullptr)
    ListErrorLine(column_, lineNumber_, message, messageSuffix_);
  else
    WriteMessage(std::string(message) + messageSuffix_);
  messageSuffix_.clear();
  // The bytes the statement in error has stored so far are given up, and the memory they went to
  // gets its old contents back. The end of the source is no statement's fault: a list on the last
  // line keeps its bytes, and a statement cut off in the middle reports its own error next.
  if (error != AsmError::UnexpectedEndOfFile) {
    for (auto stored = statementBytes_.rbegin(); stored != statementBytes_.rend(); ++stored)
      if (target_ != nullptr) target_->Write(stored->first, stored->second);
    statementBytes_.clear();
    // Its forward references go with its bytes (a list may have recorded some before the error).
    for (const std::size_t index : statementFixups_) fixupExpressions_[index].clear();
    statementFixups_.clear();
    locationCounter_ = statementStart_;
  }
  if (rest == RestOfLine::Skip)
    while (!abortAssembly_ && token_ != TokenKind::EndOfLine) NextToken();
}

}  // namespace zam::assembler
