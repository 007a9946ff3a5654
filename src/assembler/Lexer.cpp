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
};

constexpr std::size_t kSignificantCharacters = 10;
constexpr char kCarriageReturn = '\r';

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierContinuation(char c) { return IsLetter(c) || IsDigit(c); }
bool IsNumberContinuation(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || c == 'H' || c == 'O'; }

}  // namespace

std::string_view AsmErrorText(int number) {
  if (number < 1 || number > kAsmErrorCount) return {};
  return kAsmErrorTable[static_cast<std::size_t>(number - 1)];
}

bool Assembler::FetchLine() {
  if (source_ == nullptr || !source_->ReadLine(lineText_, locationCounter_)) return false;
  if (lineText_.size() > kMaxSourceLine) lineText_.resize(kMaxSourceLine);
  return true;
}

void Assembler::NextChar() {
  if (abortAssembly_) return;
  if (column_ == lineEnd_) {
    lineHadError_ = false;
    if (!FetchLine()) {
      abortAssembly_ = true;
      ReportAsmError(AsmError::UnexpectedEndOfFile);
      return;
    }
    column_ = 0;
    ++lineNumber_;
    if (mode_ == AssemblyMode::FromFile && listing_ != nullptr)
      ListSourceLine(lineNumber_, locationCounter_, lineText_);
    lineEnd_ = static_cast<int>(lineText_.size()) + 1;
  }
  ++column_;
  lookahead_ = column_ == lineEnd_ ? kCarriageReturn : UpperCase(lineText_[static_cast<std::size_t>(column_ - 1)]);
}

void Assembler::NextToken() {
  while (IsBlank(lookahead_) && !abortAssembly_) NextChar();
  if (abortAssembly_) return;
  if (IsLetter(lookahead_)) return ReadWord();
  if (IsDigit(lookahead_)) return ReadNumber();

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
  // At the line assembler the next line is asked for only when a token of it is needed.
  if (token_ == TokenKind::EndOfLine && mode_ == AssemblyMode::Interactive) {
    lookahead_ = ' ';
    return;
  }
  NextChar();
}

void Assembler::ReadWord() {
  std::string text;
  do {
    if (text.size() < kSignificantCharacters) text.push_back(lookahead_);
    NextChar();
  } while (IsIdentifierContinuation(lookahead_) && !abortAssembly_);
  identText_ = text;
  const SymbolRecord* keyword = FindSymbol(text, keywordTable_);
  token_ = keyword != nullptr ? static_cast<TokenKind>(keyword->value) : TokenKind::Identifier;
}

void Assembler::ReadNumber() {
  token_ = TokenKind::Number;
  std::string text;
  do {
    if (text.size() < kSignificantCharacters) text.push_back(lookahead_);
    NextChar();
  } while (IsNumberContinuation(lookahead_) && !abortAssembly_);

  const char last = text.back();
  const std::string_view digits = std::string_view(text).substr(0, text.size() - 1);
  std::uint32_t value = 0;
  std::uint16_t shortValue = 0;
  if (IsDigit(last)) {
    if (!common::ReadInteger(text, value)) value = 0;
  } else if (last == 'H') {
    std::string hexadecimal(1, '$');
    hexadecimal += digits;
    if (!common::ReadInteger(hexadecimal, value)) value = 0;
  } else if (last == 'O') {
    if (common::ParseOctal(digits, shortValue))
      value = shortValue;
    else
      ReportAsmError(AsmError::NumberOfWrongType);
  } else if (last == 'B') {
    if (common::ParseBinary(digits, shortValue))
      value = shortValue;
    else
      ReportAsmError(AsmError::NumberOfWrongType);
  } else {
    ReportAsmError(AsmError::BadNumberFormat);
  }
  numberValue_ = static_cast<std::uint16_t>(value);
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
    locationCounter_ = statementStart_;
  }
  if (rest == RestOfLine::Skip)
    while (!abortAssembly_ && token_ != TokenKind::EndOfLine) NextToken();
}

}  // namespace zam::assembler
