// The assembler's front end: source lines in (from a file, a text, or typed at the line assembler's
// prompt), one token at a time out, with one character of lookahead. Every character is upper-cased
// on the way in, so names, mnemonics and hexadecimal digits are case-insensitive; the line itself
// is kept as read.
//
// The lexer is made afresh for every assembly. It tells the assembly it reads for when it has
// fetched a line (so that the line is listed) and when a token is in error (a bad number, a string
// without its closing quote, a line cut at 255 characters, the end of the source); the assembly's
// report then skips the rest of the line through NextToken as for any error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/LineSource.h"
#include "assembler/Messages.h"
#include "assembler/SymbolTables.h"
#include "assembler/Tokens.h"

namespace zam::assembler {

// Whether an error report skips the rest of the source line (not after the last statement).
enum class RestOfLine : std::uint8_t { Skip, Keep };

// What the lexer needs of the assembly it reads for.
class LexerHost {
 public:
  // Where the next byte goes: the line assembler's prompt shows it, the listing lists it.
  virtual std::uint16_t LocationCounter() const = 0;
  // A line has been fetched; lineNumber() and lineText() tell which. False: the line is not to be
  // read as tokens (the extended syntax's conditional assembly skips it, or it belongs to a macro
  // being defined), and the next one is fetched.
  virtual bool LineFetched() = 0;
  // A token in error, or the end of the source where a statement needs more.
  virtual void ReportLexicalError(AsmError error, RestOfLine rest) = 0;

 protected:
  ~LexerHost() = default;
};

// A binary operator of the extended syntax's expressions, as it stands at the lookahead.
enum class Operator : std::uint8_t {
  None,
  Add,
  Subtract,
  Multiply,
  Divide,
  Mod,
  ShiftLeft,
  ShiftRight,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  And,
  Or,
  Xor,
};

class Lexer {
 public:
  Lexer(LineSource& source, AssemblyMode mode, Syntax syntax, const SymbolList& keywords, LexerHost& host);

  // Extended syntax: numbers without a suffix are hexadecimal (ZAHLEN:HEX).
  void SetHexadecimalNumbers(bool on) { hexadecimalNumbers_ = on; }

  // Advances the lookahead by one character, fetching the next line when the current one is used
  // up. Once the source has ended, nothing more happens.
  void NextChar();
  // Reads the next token (and its word, number or string). Blanks, and in the extended syntax
  // comments, are passed over; once the source has ended the token stays as it was.
  void NextToken();

  TokenKind token() const { return token_; }
  // The word of the last identifier or keyword read (not changed by other tokens): upper case,
  // its first 10 characters (all of them in the extended syntax).
  const std::string& identText() const { return identText_; }
  // The current token as written in the line, upper-cased (empty for the line end).
  std::string TokenText() const;
  // The column of the current token's first character.
  int tokenColumn() const { return tokenColumn_; }
  std::uint16_t numberValue() const { return numberValue_; }
  // The characters of the last string read, as written.
  const std::string& stringText() const { return stringText_; }
  // The current character, upper-cased; carriage return once the column has passed the line.
  char lookahead() const { return lookahead_; }
  // The position of the lookahead in the line, from 1; 0 before the first line.
  int column() const { return column_; }
  int lineNumber() const { return lineNumber_; }
  const std::string& lineText() const { return lineText_; }

  // The source has ended (or could not be opened): nothing more is read.
  bool aborted() const { return abortAssembly_; }
  void Abort() { abortAssembly_ = true; }
  // An error was reported since the current line was fetched.
  bool lineHadError() const { return lineHadError_; }
  void NoteLineError() { lineHadError_ = true; }

  // The statements' view of a word that the lexer could not classify: DS and the listing words of
  // the extended syntax are names everywhere but at the start of a statement.
  void ReplaceToken(TokenKind kind) { token_ = kind; }
  // A comment of the standard syntax: its tokens are read up to the line end, so a bad number in
  // it is reported like any other, but a line cut inside it is no error.
  void ReadCommentTokens();
  // Passes over the rest of the line unread, a cut in it included (a directive that is ignored).
  void SkipRestOfLine();
  // Extended syntax: whether the next character after any blanks is c (a slash that begins a
  // comment is no division); the blanks are passed over.
  bool NextCharIs(char c) {
    while (IsBlankCharacter(lookahead_) && !abortAssembly_) NextChar();
    return lookahead_ == c && (c != '/' || !SlashBeginsComment());
  }
  // Extended syntax: whether the next word of the line (after blanks and one dot) is `word`.
  bool NextWordIs(std::string_view word) const;
  // Extended syntax: the binary operator after any blanks (which are passed over), or None.
  Operator PeekOperator();
  // Extended syntax: nothing but a comment follows on the line (blanks are passed over).
  bool AtStatementEnd();
  // Extended syntax: the lookahead is a colon that ends a label (not :=).
  bool LabelColonFollows() const { return lookahead_ == ':' && RawCharAfterLookahead() != '='; }
  // Passes over the operator that PeekOperator found.
  void SkipOperator();
  // Extended syntax: the next character after any blanks (which are passed over) is one that
  // begins an operand of its own (a name, a number, a string, a parenthesis, $).
  bool NextBeginsOperand();
  // The text of the line from the lookahead on (up to its end), and the lexer standing at the end
  // of the line as after SkipRestOfLine: the operands of a macro call, INCLUDE's file name.
  std::string TakeRestOfLine();

 private:
  bool FetchLine();
  void ReadWord();
  void ReadNumber();
  char RawCharAfterLookahead() const;
  bool SlashBeginsComment() const { return RawCharAfterLookahead() == '/' || RawCharAfterLookahead() == '*'; }
  bool ReadExtendedToken();
  Operator ClassifyOperator();
  void ReadHexadecimalDigits();
  void ReadDottedWord();
  bool SkipComment();
  void SkipToLineEnd();
  void SkipBlockComment();
  void ReadString(char quote);
  void ReadDollar();
  void Report(AsmError error, RestOfLine rest = RestOfLine::Skip) { host_.ReportLexicalError(error, rest); }

  LineSource& source_;
  const SymbolList& keywords_;
  LexerHost& host_;
  AssemblyMode mode_;
  bool extended_;
  bool hexadecimalNumbers_ = false;

  std::string lineText_;
  std::string fetched_;
  int lineNumber_ = 0;
  int column_ = 0;
  int lineEnd_ = 0;
  char lookahead_ = ' ';
  TokenKind token_ = TokenKind::EndOfLine;
  std::string identText_;
  std::uint16_t numberValue_ = 0;
  std::string stringText_;
  bool abortAssembly_ = false;
  bool lineHadError_ = false;
  bool lineCut_ = false;         // the current line lost more than blanks beyond its 255th character
  bool inComment_ = false;       // the tokens being read belong to a comment
  int tokenColumn_ = 0;          // where the current token begins ...
  std::uint64_t tokenLine_ = 0;  // ... in the line fetched as the one of this number
  std::uint64_t linesFetched_ = 0;
  int operatorLength_ = 0;            // the characters of the operator PeekOperator found
  Operator peeked_ = Operator::None;  // and which it was, at this place:
  std::uint64_t peekedLine_ = static_cast<std::uint64_t>(-1);
  int peekedColumn_ = 0;
  bool operatorIsWord_ = false;
};

}  // namespace zam::assembler
