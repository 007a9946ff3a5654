// The lexer on its own, token by token: what each kind of word, number and punctuation reads as,
// where names are cut, which numbers are errors and at which column, and when the next line is
// fetched (at once in a file, only when needed at the line assembler's prompt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/Assembler.h"
#include "assembler/Lexer.h"

namespace {

using zam::assembler::AsmError;
using zam::assembler::AssemblyMode;
using zam::assembler::Lexer;
using zam::assembler::RestOfLine;
using zam::assembler::Syntax;
using zam::assembler::TokenKind;
using Strings = std::vector<std::string>;

// A lexer over a text, with a host that notes every line fetched and every error reported (and,
// unlike an assembly, skips nothing after an error).
class TokenReader : private zam::assembler::LexerHost {
 public:
  explicit TokenReader(std::string_view text, Syntax syntax = Syntax::Standard,
                       AssemblyMode mode = AssemblyMode::FromFile)
      : source_(text), lexer_(source_, mode, syntax, keywords_.keywordTable(), *this) {}

  Lexer& lexer() { return lexer_; }
  // "line N" for each line fetched and "error E at C,L" for each report, in order.
  Strings events;

  // Every token up to the end of the first line, each as its kind's name with what it carries.
  Strings FirstLine() {
    Strings tokens;
    do {
      lexer_.NextToken();
      tokens.push_back(Describe());
    } while (lexer_.token() != TokenKind::EndOfLine && !lexer_.aborted());
    return tokens;
  }

  std::string Describe() const {
    switch (lexer_.token()) {
      case TokenKind::Identifier: return "name " + lexer_.identText();
      case TokenKind::Number: return "number " + std::to_string(lexer_.numberValue());
      case TokenKind::String: return "string " + lexer_.stringText();
      case TokenKind::Comma: return ",";
      case TokenKind::Comment: return ";";
      case TokenKind::Colon: return ":";
      case TokenKind::Assign: return ":=";
      case TokenKind::Less: return "<";
      case TokenKind::LessEqual: return "<=";
      case TokenKind::Greater: return ">";
      case TokenKind::GreaterEqual: return ">=";
      case TokenKind::Equal: return "=";
      case TokenKind::EndOfLine: return "end of line";
      case TokenKind::Unknown: return "unknown";
      case TokenKind::Plus: return "+";
      case TokenKind::Minus: return "-";
      case TokenKind::Star: return "*";
      case TokenKind::Slash: return "/";
      case TokenKind::LeftParen: return "(";
      case TokenKind::RightParen: return ")";
      case TokenKind::Dollar: return "$";
      case TokenKind::Ds: return "directive DS";
      case TokenKind::ListingOnly: return "listing directive";
      default: return "keyword " + lexer_.identText();
    }
  }

 private:
  std::uint16_t LocationCounter() const override { return 0x2000; }
  bool LineFetched() override {
    events.push_back("line " + std::to_string(lexer_.lineNumber()));
    return true;
  }
  void ReportLexicalError(AsmError error, RestOfLine /*rest*/) override {
    events.push_back("error " + std::to_string(static_cast<int>(error)) + " at " + std::to_string(lexer_.column()) +
                     "," + std::to_string(lexer_.lineNumber()));
  }

  zam::assembler::Assembler keywords_;  // its keyword table
  zam::assembler::TextLineSource source_;
  Lexer lexer_;
};

TEST(Tokens, AStatementLineReadsAsItsTokens) {
  TokenReader reader("Loop10: mvi A , 0ffh\t; go on, 8\r\nNOP\r\n");
  EXPECT_EQ(reader.FirstLine(), (Strings{"name LOOP10", ":", "keyword MVI", "keyword A", ",", "number 255", ";",
                                         "name GO", "name ON", ",", "number 8", "end of line"}));
  // The line end fetched the next line at once; the lexer stands on its first character.
  EXPECT_EQ(reader.events, (Strings{"line 1", "line 2"}));
  EXPECT_EQ(reader.lexer().lookahead(), 'N');
  EXPECT_EQ(reader.lexer().column(), 1);
  EXPECT_EQ(reader.lexer().lineText(), "NOP");
}

TEST(Tokens, NumbersAndTheirErrors) {
  struct Case {
    const char* text;
    Syntax syntax;
    std::uint16_t value;
    const char* error;  // "" or the report with its column and line
  };
  const Syntax standard = Syntax::Standard, extended = Syntax::Extended;
  const Case cases[] = {
      {"1FH", standard, 31, ""},
      {"17O", standard, 15, ""},
      {"1010B", standard, 10, ""},
      {"0BH", standard, 11, ""},
      {"0B", standard, 0, ""},
      {"65536", standard, 0, ""},
      {"70000", standard, 4464, ""},
      {"0ffffh", standard, 0xFFFF, ""},
      {"1F", standard, 0, "error 2 at 3,1"},
      {"12D", standard, 0, "error 2 at 4,1"},
      {"8O", standard, 0, "error 1 at 3,1"},
      {"10000000O", standard, 0, "error 1 at 10,1"},
      // The extended syntax's suffixes D and Q, and $ before hexadecimal digits.
      {"12D", extended, 12, ""},
      {"17Q", extended, 15, ""},
      {"$1F", extended, 31, ""},
      {"1AD", extended, 0, "error 1 at 4,1"},
  };
  for (const Case& c : cases) {
    TokenReader reader(c.text, c.syntax);
    reader.lexer().NextToken();
    EXPECT_EQ(reader.Describe(), "number " + std::to_string(c.value)) << c.text;
    Strings expected = {"line 1"};
    if (*c.error != '\0') expected.push_back(c.error);
    EXPECT_EQ(reader.events, expected) << c.text;
  }
}

TEST(Tokens, NamesKeepTenCharactersAndTheExtendedSyntaxEveryOne) {
  TokenReader standard("ABCDEFGHIJKLMNOP x_1 @Q");
  EXPECT_EQ(standard.FirstLine(),
            (Strings{"name ABCDEFGHIJ", "name X", "unknown", "number 1", "unknown", "name Q", "end of line"}));
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789 x_1.y @Loop ?A _B " + std::string(200, 'q');
  TokenReader extended(text, Syntax::Extended);
  EXPECT_EQ(extended.FirstLine(), (Strings{"name ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "name X_1.Y", "name @LOOP",
                                           "name ?A", "name _B", "name " + std::string(200, 'Q'), "end of line"}));
}

TEST(Tokens, Punctuation) {
  TokenReader reader(":= <= < >= > = : @ \x84");
  EXPECT_EQ(reader.FirstLine(), (Strings{":=", "<=", "<", ">=", ">", "=", ":", "unknown", "unknown", "end of line"}));
  TokenReader extended("+-*/()$ $10 'IT''S' \"AB\"", Syntax::Extended);
  EXPECT_EQ(extended.FirstLine(),
            (Strings{"+", "-", "*", "/", "(", ")", "$", "number 16", "string IT'S", "string AB", "end of line"}));
}

TEST(Tokens, TheExtendedSyntaxPassesOverCommentsWhole) {
  TokenReader reader("NOP /* one\r\ntwo 0FA */ HLT // 0FA\r\n; 0FA\r\n.DB 1\r\n", Syntax::Extended);
  EXPECT_EQ(reader.FirstLine(), (Strings{"keyword NOP", "keyword HLT", "end of line"}));
  EXPECT_EQ(reader.FirstLine(), (Strings{"end of line"}));  // the comment line
  EXPECT_EQ(reader.FirstLine(), (Strings{"keyword .DB", "number 1", "end of line"}));
  // Four lines; the extended syntax fetches a line only when a token of it is needed, so the
  // end of the source is found by the next token.
  EXPECT_EQ(reader.events, (Strings{"line 1", "line 2", "line 3", "line 4"}));
  EXPECT_FALSE(reader.lexer().aborted());
  reader.lexer().NextToken();
  EXPECT_TRUE(reader.lexer().aborted());
}

TEST(Tokens, AStringWithoutItsClosingQuoteIsAnError) {
  TokenReader reader("DB 'OPEN\r\n", Syntax::Extended);
  EXPECT_EQ(reader.FirstLine(), (Strings{"keyword DB", "unknown", "end of line"}));
  EXPECT_EQ(reader.events, (Strings{"line 1", "error 20 at 9,1"}));
}

TEST(Tokens, TheEndOfTheSource) {
  // The standard language reports it; the extended one ends the file there as END would.
  TokenReader standard("NOP");
  EXPECT_EQ(standard.FirstLine(), (Strings{"keyword NOP", "end of line"}));
  standard.lexer().NextToken();
  EXPECT_TRUE(standard.lexer().aborted());
  EXPECT_EQ(standard.events, (Strings{"line 1", "error 16 at 4,1"}));
  TokenReader extended("NOP", Syntax::Extended);
  extended.FirstLine();
  extended.lexer().NextToken();
  EXPECT_TRUE(extended.lexer().aborted());
  EXPECT_EQ(extended.events, (Strings{"line 1"}));
}

TEST(Tokens, AtThePromptTheNextLineIsFetchedOnlyWhenATokenOfItIsNeeded) {
  TokenReader reader("MVI A,1\r\nHLT\r\n", Syntax::Standard, AssemblyMode::Interactive);
  EXPECT_EQ(reader.FirstLine(), (Strings{"keyword MVI", "keyword A", ",", "number 1", "end of line"}));
  EXPECT_EQ(reader.events, (Strings{"line 1"}));
  reader.lexer().NextToken();
  EXPECT_EQ(reader.Describe(), "keyword HLT");
  EXPECT_EQ(reader.events, (Strings{"line 1", "line 2"}));
}

}  // namespace
