// The lexer: numbers in their bases and their two errors, names significant to ten characters,
// punctuation that no statement accepts, comments, blanks and tabs, overlong lines, and where the
// line end falls in file and in interactive mode.
#include <gtest/gtest.h>

#include "assembler/AssemblerTestSupport.h"

namespace {

using zam::assembler::Syntax;
using zam::testing::AssemblyFixture;
using zam::testing::kUntouched;
using Lines = std::vector<std::string>;
using ByteList = std::vector<std::uint8_t>;

using LexerTest = AssemblyFixture;

TEST_F(LexerTest, NumbersInEveryBase) {
  struct Case {
    const char* text;
    std::uint16_t value;
  };
  const Case cases[] = {
      {"1FH", 31},
      {"17O", 15},
      {"1010B", 10},
      {"0BH", 11},
      {"0B", 0},
      {"0DH", 13},
      {"65536", 0},
      {"70000", 4464},
      {"255", 255},
      {"0ffffh", 0xFFFF},
      {"177777O", 0xFFFF},
      {"12345H", 0x2345},
      {"2147483647", 0xFFFF},
      // Every digit counts, however long the number; decimal and hexadecimal keep the low 16 bits.
      {"1000000000000001B", 0x8001},
      {"0000000000000001B", 1},
      {"11111111111B", 0x7FF},
      {"1010101010B", 0x2AA},
      {"0123456789ABCDEFH", 0xCDEF},
      {"00000000012345H", 0x2345},
      {"123456789H", 0x6789},
      {"00000000017", 17},
      {"123456789012", 0x1A14},  // 1C BE99 1A14
      {"2147483648", 0},         // 8000 0000
      // A character that is no digit of the base gives 0 without a message.
      {"101B2", 0},
      {"1H2H", 0},
  };
  for (const Case& c : cases) {
    memory.WriteWord(0x100, 0x5A5A);
    Assemble({"ORG 100H", std::string("DW ") + c.text, "END"});
    EXPECT_EQ(memory.ReadWord(0x100), c.value) << c.text;
    EXPECT_EQ(assembler.errorCount(), 0) << c.text;
  }
}

TEST_F(LexerTest, NumbersThatDoNotFitTheirSuffix) {
  struct Case {
    const char* text;
    const char* error;  // column,line:message
  };
  const Case cases[] = {
      {"1F", "6,2:unerlaubtes Zahlenformat"},
      {"12D", "7,2:unerlaubtes Zahlenformat"},
      {"0A", "6,2:unerlaubtes Zahlenformat"},
      {"9E", "6,2:unerlaubtes Zahlenformat"},
      {"8O", "6,2:Zahl entspricht nicht dem erwarteten Typ"},
      {"12B", "7,2:Zahl entspricht nicht dem erwarteten Typ"},
      {"1AO", "7,2:Zahl entspricht nicht dem erwarteten Typ"},
      {"10000000O", "13,2:Zahl entspricht nicht dem erwarteten Typ"},           // eight octal digits
      {"11111111111111111B", "22,2:Zahl entspricht nicht dem erwarteten Typ"},  // 17 bits
  };
  for (const Case& c : cases) {
    memory.WriteWord(0x100, 0x5A5A);
    Assemble({"ORG 100H", std::string("DW ") + c.text + " 7", "END"});
    EXPECT_EQ(ErrorSummary(), (Lines{c.error})) << c.text;
    EXPECT_EQ(memory.ReadWord(0x100), 0x5A5A) << c.text;  // the rest of the line is skipped
  }
}

// A bad number in an operand is that statement's one error. Its report skips the rest of the line,
// which in a file already fetches the next one: the statement must not then complain about the
// line end it finds there, or a correct line below gets an error the editor walks to.
TEST_F(LexerTest, ABadOperandNumberIsOneErrorAndTheNextLineStaysClean) {
  struct Case {
    const char* statement;
    const char* error;  // column,line:message
  };
  const Case cases[] = {
      {"MVI A,0FF", "10,2:unerlaubtes Zahlenformat"},  // the H forgotten
      {"LXI H,12A", "10,2:unerlaubtes Zahlenformat"},
      {"JMP 19B", "8,2:Zahl entspricht nicht dem erwarteten Typ"},
      {"MVI 0A,B", "7,2:unerlaubtes Zahlenformat"},  // where a register stands
      {"ACI 0A", "7,2:unerlaubtes Zahlenformat"},
      {"MOV A 0A", "9,2:unerlaubtes Zahlenformat"},  // where the comma stands
  };
  // Inside the extended syntax's expressions and lists.
  const Case extendedCases[] = {
      {"MVI A,1+0AF", "12,2:unerlaubtes Zahlenformat"},
      {"DB 1,0AF,3", "9,2:unerlaubtes Zahlenformat"},
      {"DW (0AF)", "8,2:unerlaubtes Zahlenformat"},
      {"MVI A,-0AF", "11,2:unerlaubtes Zahlenformat"},
  };
  const auto check = [this](const Case& c) {
    memory.Write(0x0100, 0x5A);
    Assemble({"ORG 100H", c.statement, "NOP", "END"});
    EXPECT_EQ(ErrorSummary(), (Lines{c.error})) << c.statement;
    EXPECT_EQ(memory.Read(0x0100), 0x00) << c.statement;  // the NOP, where the statement gave up
  };
  for (const Syntax syntax : {Syntax::Standard, Syntax::Extended}) {
    assembler.SetSyntax(syntax);
    for (const Case& c : cases) check(c);
  }
  for (const Case& c : extendedCases) check(c);
}

TEST_F(LexerTest, CaseDoesNotMatterButTheListingKeepsTheLineAsRead) {
  Assemble({"ORG 100H", "mvi a,0ffh", "MVI A,0FFH", "Mvi\tA ,\t0fFh", "end"});
  EXPECT_EQ(MemoryAt(0x100, 6), (ByteList{0x3E, 0xFF, 0x3E, 0xFF, 0x3E, 0xFF}));
  EXPECT_EQ(Listing()[3], "    4 0104  Mvi\tA ,\t0fFh");
}

TEST_F(LexerTest, NamesAreSignificantToTenCharacters) {
  Assemble({"ORG 100H", "LOOP10: JMP LOOP10", "ABCDEFGHIJK: JMP ABCDEFGHIJ", "JMP ABCDEFGHIJXYZ", "END"});
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(MemoryAt(0x100, 9), (ByteList{0xC3, 0x00, 0x01, 0xC3, 0x03, 0x01, 0xC3, 0x03, 0x01}));
}

TEST_F(LexerTest, PunctuationThatNoStatementTakesIsAnUnknownSymbol) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {":= 1", "unbekanntes Symbol: NOP"},  {"< 1", "unbekanntes Symbol: NOP"},  {"<= 1", "unbekanntes Symbol: NOP"},
      {"> 1", "unbekanntes Symbol: NOP"},   {">= 1", "unbekanntes Symbol: NOP"}, {"= 1", "unbekanntes Symbol: NOP"},
      {": 1", "unbekanntes Symbol: NOP"},   {"@", "unbekanntes Symbol: NOP"},    {"\x84", "unbekanntes Symbol: NOP"},
      {"5", "unbekanntes Symbol: NOP"},     {"A", "unbekanntes Symbol: A"},      {"PSW", "unbekanntes Symbol: PSW"},
      {"EQU 5", "unbekanntes Symbol: EQU"},
  };
  for (const Case& c : cases) {
    Assemble({"NOP", c.line, "END"});
    const Lines errors = ErrorSummary();
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].substr(errors[0].find(':') + 1), c.message) << c.line;
  }
}

TEST_F(LexerTest, CommentsAreReadAsTokensSoABadNumberInOneIsReported) {
  Assemble({"ORG 100H", "NOP ; see 0FA", "NOP ; FOO: bar, 12 ; <= ok", "END"});
  EXPECT_EQ(ErrorSummary(), (Lines{"14,2:unerlaubtes Zahlenformat"}));
  EXPECT_EQ(MemoryAt(0x100, 3), (ByteList{0x00, 0x00, kUntouched}));
}

TEST_F(LexerTest, AnOverlongLineKeepsItsFirst255CharactersAndSaysSoWhenCodeWasCut) {
  std::string line;
  while (line.size() < 400) line += "NOP ";  // 255 characters hold 63 "NOP " and one "NOP"
  Assemble({"ORG 100H", line, "END"});
  const Lines listing = Listing();
  ASSERT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing[1], "    2 0100  " + line.substr(0, 255));
  // The caret stands under the last character kept.
  EXPECT_EQ(listing[2], "* 256, 2:" + std::string(257, ' ') + "^ Zeile l\x84nger als 255 Zeichen, Rest nicht gelesen");
  EXPECT_EQ(listing[2].find('^'), listing[1].size() - 1);
  EXPECT_EQ(listing[3], "    3 0140  END");
  EXPECT_EQ(memory.Read(0x13F), 0x00);  // the 64 whole NOPs stay
  EXPECT_EQ(memory.Read(0x140), kUntouched);
}

TEST_F(LexerTest, WhatACutLineLoses) {
  struct Case {
    std::string label;
    std::string line;
    int errors;
    ByteList bytes;  // at 100H
  };
  std::string list = "DB";
  while (list.size() < 300) list += " 1";
  const Case cases[] = {
      {"blanks after the code", "MVI A,5" + std::string(300, ' ') + "\t ", 0, {0x3E, 0x05}},
      {"a long comment", "MVI A,5 ;" + std::string(300, '-') + " NOP", 0, {0x3E, 0x05}},
      {"code after 100000 blanks", std::string(100000, ' ') + "MVI A,5", 1, {kUntouched}},
      {"a list cut in the middle is given up", list, 1, {kUntouched}},
  };
  for (const Case& c : cases) {
    for (std::uint16_t at = 0x100; at < 0x200; ++at) memory.Write(at, kUntouched);
    Assemble({"ORG 100H", c.line, "END"});
    EXPECT_EQ(assembler.errorCount(), c.errors) << c.label;
    EXPECT_EQ(MemoryAt(0x100, c.bytes.size()), c.bytes) << c.label;
  }
}

TEST_F(LexerTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  AssembleText("\xEF\xBB\xBFORG 100H\r\nMVI A,5\r\nEND\r\n");
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(Listing()[0], "    1 0000  ORG 100H");
  EXPECT_EQ(MemoryAt(0x100, 2), (ByteList{0x3E, 0x05}));
  // Anywhere else those bytes are text like any other.
  AssembleText("ORG 100H\r\n\xEF\xBB\xBFMVI A,5\r\nEND\r\n");
  EXPECT_EQ(assembler.errorCount(), 1);
}

TEST_F(LexerTest, LineEndsMayBeCrLfOrCrOrLfAndCtrlZEndsTheText) {
  AssembleText("ORG 100H\nMVI A,1\rMVI B,2\r\nEND\x1AJUNK\r\n");
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(MemoryAt(0x100, 4), (ByteList{0x3E, 0x01, 0x06, 0x02}));
}

TEST_F(LexerTest, MissingOperandAtTheLineEndIsReportedInInteractiveModeAtOnce) {
  zam::testing::TypedLines typed({"MVI A", "END"}, messages.lines);
  const zam::assembler::AssemblyResult result = assembler.AssembleLines(memory, typed, 0x2000, messages);
  EXPECT_EQ(messages.lines, (std::vector<std::string>{"2000: MVI A", "Komma erwartet", "2000: END"}));
  EXPECT_EQ(result.errorCount, 1);
  EXPECT_FALSE(result.lineHadError);     // the END line had none
  EXPECT_EQ(result.endAddress, 0x2000);  // the opcode was given up
  EXPECT_FALSE(Exists("PROG.LST"));
}

}  // namespace
