// The extended syntax's language for the code in the books: names of any length and names defined
// twice, errors under the line they belong to, Intel's operators, macros, REPT, IRP, conditional
// assembly, SET, local labels, INCLUDE, other assemblers' spellings, hexadecimal numbers without
// a suffix (ZAHLEN:HEX) and the listing with code bytes (LISTING:CODE). Every expected byte is
// worked out by hand from the Intel 8085 opcode map and the operator's definition.
#include <gtest/gtest.h>

#include "assembler/AssemblerTestSupport.h"
#include "support/ProgramHarness.h"

namespace {

using zam::assembler::Syntax;
using zam::testing::AssemblyFixture;
using zam::testing::kUntouched;
using ByteList = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

class ExtendedLanguageTest : public AssemblyFixture {
 protected:
  // Assembles the lines in the extended syntax on fresh memory; returns the error summaries
  // ("column,line:message").
  Lines Assemble(const std::vector<std::string>& lines) {
    for (int address = 0; address < 0x10000; ++address) memory.Write(static_cast<std::uint16_t>(address), kUntouched);
    assembler.SetSyntax(Syntax::Extended);
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    AssembleText(text);
    return ErrorSummary();
  }
  // The messages of the errors only.
  Lines Messages(const std::vector<std::string>& lines) {
    Lines texts;
    for (const std::string& error : Assemble(lines)) texts.push_back(error.substr(error.find(':') + 1));
    return texts;
  }
};

struct BytesCase {
  const char* label;
  std::vector<std::string> lines;  // assembled from 100H
  ByteList bytes;
};

// An error line as the listing lays it out: the caret in listing column column + 11 + indent.
std::string ErrorLine(int column, int line, const std::string& message, int indent = 0) {
  const std::string head = "* " + std::to_string(column) + ", " + std::to_string(line) + ":";
  return head + std::string(static_cast<std::size_t>(column + 10 + indent) - head.size(), ' ') + "^ " + message;
}

// Names that agree in their first 31 characters used to be one name, the first EQU's smaller value
// going to both: now every character counts.
TEST_F(ExtendedLanguageTest, EveryCharacterOfANameCounts) {
  EXPECT_EQ(
      Assemble({"ORG 100H", "THE_VALUE_OF_THE_FIRST_CONSTANT_ONE EQU 1", "THE_VALUE_OF_THE_FIRST_CONSTANT_TWO EQU 2",
                "MVI A,THE_VALUE_OF_THE_FIRST_CONSTANT_TWO", "MVI B,THE_VALUE_OF_THE_FIRST_CONSTANT_ONE", "END"}),
      Lines{});
  EXPECT_EQ(MemoryAt(0x100, 4), (ByteList{0x3E, 0x02, 0x06, 0x01}));
}

TEST_F(ExtendedLanguageTest, ANameDefinedTwiceWithAnotherValueIsAnError) {
  struct Case {
    std::vector<std::string> lines;
    Lines messages;
  };
  const Case cases[] = {
      {{"X EQU 3", "X EQU 5", "END"}, {"Name doppelt definiert: X"}},
      {{"X EQU 3", "X EQU 3", "END"}, {}},  // the same value again is no conflict
      {{"X: NOP", "X EQU 5", "END"}, {"Name doppelt definiert: X"}},
      {{"X EQU 5", "X: NOP", "END"}, {"Name doppelt definiert: X"}},
      {{"X: NOP", "X: NOP", "END"}, {"Label ist bereits definiert: X"}},
      {{"X EQU 1", "X SET 2", "END"}, {"Name doppelt definiert: X"}},
      {{"X SET 1", "X EQU 1", "END"}, {"Name doppelt definiert: X"}},
      {{"X SET 1", "X: NOP", "END"}, {"Name doppelt definiert: X"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Messages(c.lines), c.messages) << c.lines[0] << " / " << c.lines[1];
  // The first value stands.
  Assemble({"ORG 100H", "X EQU 3", "X EQU 5", "MVI A,X", "END"});
  EXPECT_EQ(MemoryAt(0x100, 2), (ByteList{0x3E, 0x03}));
}

TEST_F(ExtendedLanguageTest, SetGivesANameNewValues) {
  EXPECT_EQ(Assemble({"ORG 100H", "N SET 1", "DB N", "N SET N+1", "DB N", "N = 7", "DB N", "END"}), Lines{});
  EXPECT_EQ(MemoryAt(0x100, 3), (ByteList{0x01, 0x02, 0x07}));
}

// An error at the end of a line, and a jump to a misspelled label, are listed under their own line
// with its number (the standard syntax lists them under the next line or under END).
TEST_F(ExtendedLanguageTest, EveryErrorIsListedUnderItsOwnLine) {
  Assemble(
      {"        ORG 100H", "        MVI A", "LOOP:   DCR B", "        JNZ LOPP", "        JMP LOPP", "        END"});
  // MVI's opcode is given up with its error, so LOOP is at 100H; the operands of JNZ and JMP wait
  // at 102H and 105H for a name that never comes.
  EXPECT_EQ(Listing(), (Lines{
                           "    1 0000          ORG 100H",
                           "    2 0100          MVI A",
                           ErrorLine(14, 2, "Komma erwartet"),
                           "    3 0100  LOOP:   DCR B",
                           "    4 0101          JNZ LOPP",
                           ErrorLine(17, 4, "Label nicht deklariert: LOPP (0101)"),
                           "    5 0104          JMP LOPP",
                           ErrorLine(17, 5, "Label nicht deklariert: LOPP (0104)"),
                           "    6 0107          END",
                       }));
  // The caret stands under the last character of what is wrong.
  const Lines listing = Listing();
  EXPECT_EQ(listing[5].find('^'), listing[4].rfind('P'));
}

TEST_F(ExtendedLanguageTest, AMessageNamesTheWordInError) {
  EXPECT_EQ(Messages({".SBTTL part 2", ", 1", "! 2", "END"}),
            (Lines{"unbekanntes Symbol: ,", "unbekanntes Symbol: !"}));
  EXPECT_EQ(Messages({"FOO BAR", "ORG 100H", "FOO 5", "END"}),
            (Lines{"unbekannter Befehl: BAR", "unbekannter Befehl: FOO"}));
}

TEST_F(ExtendedLanguageTest, IntelsOperatorsAndTheirPrecedence) {
  const BytesCase cases[] = {
      {"AND OR XOR", {"DB 7 AND 3, 5 OR 8, 6 XOR 3"}, {0x03, 0x0D, 0x05}},
      {"NOT", {"DW NOT 0, NOT 1234H"}, {0xFF, 0xFF, 0xCB, 0xED}},
      {"MOD SHL SHR", {"DB 100 MOD 7, 1 SHL 4, 80H SHR 3, 1 SHL 16"}, {0x02, 0x10, 0x10, 0x00}},
      {"comparisons",
       {"DW 3 EQ 3, 3 NE 3, 2 LT 3, 3 LE 2, 4 GT 3, 3 GE 4"},
       {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {"unsigned comparison", {"DW 0FFFFH GT 1, 8000H LT 1"}, {0xFF, 0xFF, 0x00, 0x00}},
      {"HIGH LOW without parentheses",
       {"DB HIGH 1234H, LOW 1234H, HIGH 1234H+1, LOW (1234H+1)"},
       {0x12, 0x34, 0x13, 0x35}},
      {"AND before OR", {"DB 1 OR 2 AND 0"}, {0x01}},
      {"SHL before +", {"DB 2+3 SHL 1"}, {0x08}},
      {"+ before EQ", {"DW 1+1 EQ 2"}, {0xFF, 0xFF}},
      {"EQ before NOT", {"DW NOT 1 EQ 1"}, {0x00, 0x00}},
      {"a sign binds looser than /", {"DW -7/2"}, {0xFD, 0xFF}},
      {"16 bits without overflow", {"DW 0FFFFH*0FFFFH, 8000H+8000H"}, {0x01, 0x00, 0x00, 0x00}},
      {"C's spellings",
       {"DB 7 & 3, 5 | 8, 6 ^ 3, 1 << 4, 80H >> 3, 100 % 7, ~0FEH"},
       {0x03, 0x0D, 0x05, 0x10, 0x10, 0x02, 0x01}},
      {"C's comparisons",
       {"DB 3 == 3, 3 != 3, 2 < 3, 3 <= 2, 4 > 3, 3 >= 4, 3 <> 3, 3 = 3"},
       {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF}},
      {"asm80's > and <", {"DB >1234H, <1234H"}, {0x12, 0x34}},
      {"forward reference in an operator expression",
       {"LXI H,(LATER SHR 8) OR 1", "LATER: NOP"},
       {0x21, 0x01, 0x00, 0x00}},
  };
  for (const BytesCase& c : cases) {
    std::vector<std::string> lines = {"ORG 100H"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("END");
    EXPECT_EQ(Assemble(lines), Lines{}) << c.label;
    EXPECT_EQ(MemoryAt(0x100, c.bytes.size()), c.bytes) << c.label;
  }
  EXPECT_EQ(Messages({"DB 5 MOD 0", "END"}), Lines{"Division durch Null"});
}

TEST_F(ExtendedLanguageTest, MacrosWithParametersAndTheirListing) {
  EXPECT_EQ(
      Assemble({"ADD16   MACRO FIRST,SECOND   ; HL := FIRST + SECOND", "        LXI H,FIRST", "        LXI D,SECOND",
                "        DAD D", "        ENDM", "        ORG 100H", "        ADD16 1234H,5", "BYTES   MACRO LIST",
                "        DB LIST", "        ENDM", "        BYTES <1,2>", "        END"}),
      Lines{});
  // <1,2> is one argument.
  EXPECT_EQ(MemoryAt(0x100, 9), (ByteList{0x21, 0x34, 0x12, 0x11, 0x05, 0x00, 0x19, 0x01, 0x02}));
  const Lines listing = Listing();
  // The expanded lines follow the call, marked +, under the number of the calling line.
  ASSERT_GE(listing.size(), 11u);
  EXPECT_EQ(listing[6], "    7 0100          ADD16 1234H,5");
  EXPECT_EQ(listing[7], "    7 0100+         LXI H,1234H");
  EXPECT_EQ(listing[8], "    7 0103+         LXI D,5");
  EXPECT_EQ(listing[9], "    7 0106+         DAD D");
}

TEST_F(ExtendedLanguageTest, AnErrorInAnExpansionIsListedAtTheCallWithTheMacrosLine) {
  Assemble({"LOADP   MACRO PAIR,VALUE", "        LXI PAIR,VALUE", "        ENDM", "        ORG 100H",
            "        LOADP H,1", "        LOADP Q,2", "        END"});
  EXPECT_EQ(ErrorSummary(), (Lines{"14,6:Register hier nicht zugelassen (Makro LOADP, Zeile 1)"}));
  EXPECT_EQ(MemoryAt(0x100, 4), (ByteList{0x21, 0x01, 0x00, kUntouched}));
}

TEST_F(ExtendedLanguageTest, LocalNamesNestingAndExitm) {
  EXPECT_EQ(Assemble({
                "DELAY   MACRO COUNT",
                "        LOCAL AGAIN",
                "        MVI B,COUNT",
                "AGAIN:  DCR B",
                "        JNZ AGAIN",
                "        ENDM",
                "TWICE   MACRO WHAT,ARG",
                "        WHAT ARG",
                "        IF NUL ARG",
                "        EXITM",
                "        ENDIF",
                "        WHAT ARG",
                "        ENDM",
                "        ORG 100H",
                "        DELAY 10",
                "        TWICE DELAY,20",
                "        END",
            }),
            Lines{});
  // Three expansions of DELAY, each with its own AGAIN: 06 n, 05, C2 address.
  EXPECT_EQ(MemoryAt(0x100, 18), (ByteList{0x06, 10, 0x05, 0xC2, 0x02, 0x01,  //
                                           0x06, 20, 0x05, 0xC2, 0x08, 0x01,  //
                                           0x06, 20, 0x05, 0xC2, 0x0E, 0x01}));
  // EXITM ends the expansion where the argument is empty.
  EXPECT_EQ(Assemble({"ONE MACRO A1,A2", "  DB A1", "  IF NUL A2", "  EXITM", "  ENDIF", "  DB A2", "  ENDM",
                      "ORG 100H", "  ONE 1", "  ONE 2,3", "  DB 9", "END"}),
            Lines{});
  EXPECT_EQ(MemoryAt(0x100, 5), (ByteList{0x01, 0x02, 0x03, 0x09, kUntouched}));
  // Outside of an expansion NUL is a name like any other.
  EXPECT_EQ(Assemble({"ORG 100H", "NUL: NOP", "JMP NUL", "END"}), Lines{});
  EXPECT_EQ(MemoryAt(0x100, 4), (ByteList{0x00, 0xC3, 0x00, 0x01}));
}

// A macro that calls itself, and repetitions that would hand out more lines than an assembly may
// take, end with an error instead of filling the memory.
TEST_F(ExtendedLanguageTest, EndlessExpansionsAreCutOff) {
  EXPECT_EQ(
      Messages({"AGAIN MACRO", " AGAIN", " ENDM", " AGAIN", "END"}),
      Lines{"Zu tief verschachtelt: AGAIN (Makro AGAIN, Zeile 1; Makro AGAIN, Zeile 1; Makro AGAIN, Zeile 1; ...)"});
  assembler.SetExpansionLimit(500);
  const Lines found = Messages({"ORG 100H", "REPT 30", "REPT 20", "NOP", "ENDM", "ENDM", "DB 1", "END"});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].rfind("Zu viele Zeilen aus Makros, mehr als 500 (REPT, Zeile ", 0), 0u) << found[0];
  // The NOPs expanded so far stay, fewer than the 600 asked for; then the text goes on.
  std::uint16_t at = 0x100;
  while (memory.Read(at) == 0x00) ++at;
  EXPECT_LT(at - 0x100, 600);
  EXPECT_GT(at - 0x100, 400);
  EXPECT_EQ(memory.Read(at), 0x01);
}

TEST_F(ExtendedLanguageTest, ReptIrpAndIrpc) {
  EXPECT_EQ(Assemble({"ORG 100H", "REPT 3", "NOP", "ENDM", "IRP R,<B,C,D>", "INR R", "ENDM", "IRPC X,123", "DB X",
                      "ENDM", "N SET 0", "REPT 4", "DB N", "N SET N+2", "ENDM", "END"}),
            Lines{});
  EXPECT_EQ(MemoryAt(0x100, 13),
            (ByteList{0x00, 0x00, 0x00, 0x04, 0x0C, 0x14, 0x01, 0x02, 0x03, 0x00, 0x02, 0x04, 0x06}));
}

TEST_F(ExtendedLanguageTest, ConditionalAssembly) {
  EXPECT_EQ(Assemble({"DEBUG   EQU 1",        "LEVEL   EQU 2",
                      "        ORG 100H",     "        IF DEBUG",
                      "        OUT 1",        "        IF LEVEL GT 2",
                      "        OUT 2",        "        ELSEIF LEVEL EQ 2",
                      "        OUT 3",        "        ELSE",
                      "        OUT 4",        "        ENDIF",
                      "        ELSE",         "        OUT 5",
                      "        ENDIF",        "        IFDEF DEBUG",
                      "        DB 1",         "        ENDIF",
                      "        IFNDEF DEBUG", "        DB 2 0FA ; a bad number in a line not assembled is no error",
                      "        ENDIF",        "        END"}),
            Lines{});
  EXPECT_EQ(MemoryAt(0x100, 6), (ByteList{0xD3, 0x01, 0xD3, 0x03, 0x01, kUntouched}));
  // A name in a condition must be defined before it.
  EXPECT_EQ(Messages({"IF LATER", "NOP", "ENDIF", "LATER EQU 1", "END"}), Lines{"Label nicht deklariert: LATER"});
  EXPECT_EQ(Messages({"IF 1", "NOP", "END"}), Lines{"ENDIF fehlt"});
  EXPECT_EQ(Messages({"ENDIF", "ELSE", "END"}),
            (Lines{"Ohne passendes IF oder MACRO: ENDIF", "Ohne passendes IF oder MACRO: ELSE"}));
}

// A block left open at the end of the source is found on a line that was not read as statements
// (a macro's body, a skipped IF branch): its error still names a column, so that F4 goes to the
// line (with column 0 the editor shows the message and leaves the cursor where it was).
TEST_F(ExtendedLanguageTest, ABlockLeftOpenAtTheEndNamesALineAndColumn) {
  EXPECT_EQ(Assemble({"ORG 100H", "M1 MACRO X", "MVI A,X"}), Lines{"1,3:ENDM fehlt: M1"});
  EXPECT_EQ(Assemble({"ORG 100H", "REPT 3", "NOP"}), Lines{"1,3:ENDM fehlt: REPT"});
  EXPECT_EQ(Assemble({"ORG 100H", "IF 0", "NOP"}), Lines{"1,3:ENDIF fehlt"});
  WriteFile("OPEN.INC", "IF 0\r\nNOP\r\n");
  EXPECT_EQ(Assemble({"ORG 100H", "INCLUDE OPEN.INC", "NOP"}), Lines{"1,2:ENDIF fehlt (OPEN.INC, Zeile 2)"});
}

TEST_F(ExtendedLanguageTest, LocalLabelsBelongToTheLastOrdinaryLabel) {
  EXPECT_EQ(Assemble({"        ORG 100H", "FIRST:  MVI B,2", "@LOOP:  DCR B", "        JNZ @LOOP", "        JMP @DONE",
                      "@DONE:  NOP", "SECOND: MVI C,3", "@LOOP:  DCR C", "        JNZ @LOOP", "        JMP FIRST@LOOP",
                      "        END"}),
            Lines{});
  EXPECT_EQ(MemoryAt(0x100, 20), (ByteList{0x06, 0x02, 0x05, 0xC2, 0x02, 0x01, 0xC3, 0x09, 0x01, 0x00,  //
                                           0x0E, 0x03, 0x0D, 0xC2, 0x0C, 0x01, 0xC3, 0x02, 0x01, kUntouched}));
  EXPECT_EQ(Messages({"A1: NOP", "@L: NOP", "@L: NOP", "END"}), Lines{"Label ist bereits definiert: A1@L"});
}

TEST_F(ExtendedLanguageTest, IncludedFiles) {
  WriteFile("LIB/MATH.INC", "; the library\r\nINCLUDE 'CONST.INC'\r\nDOUBLE MACRO R\r\n  ADD R\r\n  ENDM\r\n");
  WriteFile("LIB/CONST.INC", "SEVEN EQU 7\r\n");
  WriteFile("LIB/PROG.ZAM", "  ORG 100H\r\n  INCLUDE \"MATH.INC\"\r\n  MVI A,SEVEN\r\n  DOUBLE A\r\n  END\r\n");
  assembler.SetSyntax(Syntax::Extended);
  AssembleFile("LIB/PROG.ZAM");
  EXPECT_EQ(assembler.errorCount(), 0) << ReadFile("PROG.LST");
  EXPECT_EQ(MemoryAt(0x100, 3), (ByteList{0x3E, 0x07, 0x87}));
  EXPECT_EQ(Listing(), (Lines{
                           "    1 0000    ORG 100H",
                           "    2 0100    INCLUDE \"MATH.INC\"",
                           "            Datei MATH.INC",
                           "    1 0100= ; the library",
                           "    2 0100= INCLUDE 'CONST.INC'",
                           "            Datei CONST.INC",
                           "    1 0100= SEVEN EQU 7",
                           "            Ende CONST.INC",
                           "    3 0100= DOUBLE MACRO R",
                           "    4 0100=   ADD R",
                           "    5 0100=   ENDM",
                           "            Ende MATH.INC",
                           "    3 0100    MVI A,SEVEN",
                           "    4 0102    DOUBLE A",
                           "    4 0102+   ADD A",
                           "    5 0103    END",
                       }));
}

TEST_F(ExtendedLanguageTest, AnErrorInAnIncludedFileNamesItAndListsTheIncludeLine) {
  WriteFile("BAD.INC", "NOP\r\nINX Q\r\n");
  EXPECT_EQ(Assemble({"ORG 100H", "INCLUDE BAD.INC", "END"}),
            (Lines{"6,2:Register hier nicht zugelassen (BAD.INC, Zeile 2)"}));
  struct Case {
    std::vector<std::string> lines;
    Lines messages;
  };
  WriteFile("SELF.INC", "INCLUDE SELF.INC\r\n");
  WriteFile("A.INC", "INCLUDE B.INC\r\n");
  WriteFile("B.INC", "INCLUDE A.INC\r\n");
  const Case cases[] = {
      {{"INCLUDE NONE.INC", "END"}, {"INCLUDE-Datei nicht gefunden: NONE.INC"}},
      {{"INCLUDE SELF.INC", "END"}, {"INCLUDE-Datei schlie\xE1t sich selbst ein: SELF.INC (SELF.INC, Zeile 1)"}},
      {{"INCLUDE A.INC", "END"}, {"INCLUDE-Datei schlie\xE1t sich selbst ein: A.INC (B.INC, Zeile 1; A.INC, Zeile 1)"}},
      {{"INCLUDE PROG.ZAM", "END"}, {"INCLUDE-Datei schlie\xE1t sich selbst ein: PROG.ZAM"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Messages(c.lines), c.messages) << c.lines[0];
}

TEST_F(ExtendedLanguageTest, OtherAssemblersSpellings) {
  const BytesCase cases[] = {
      {"# directives",
       {"#DB 1", "#DW 2", "X #EQU 3", "#DS 1", "#BEGIN 100H", "DB X", "#END"},
       {0x01, 0x02, 0x00, kUntouched, 0x03}},
      {"%, 0x and #",
       {"DB %1010, 0x1F, 0X2a", "MVI A,#0C0H", "MVI B, # 5"},
       {0x0A, 0x1F, 0x2A, 0x3E, 0xC0, 0x06, 0x05}},
      {"ignored CPU words", {".8085", ".8080", "CPU 8085", "NOP"}, {0x00}},
      {"text directives",
       {".ascii \"AB\"", ".asciz \"C\"", ".string 'D'", ".text \"E\",1", ".text"},
       {0x41, 0x42, 0x43, 0x00, 0x44, 0x00, 0x45, 0x01}},
      {"reserved words as labels",
       {"JMP END", "ADD: RET", "END: CALL ADD", "JZ END"},
       {0xC3, 0x04, 0x01, 0xC9, 0xCD, 0x03, 0x01, 0xCA, 0x04, 0x01}},
  };
  for (const BytesCase& c : cases) {
    std::vector<std::string> lines = {"ORG 100H"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(Assemble(lines), Lines{}) << c.label;
    EXPECT_EQ(MemoryAt(0x100, c.bytes.size()), c.bytes) << c.label;
  }
}

TEST_F(ExtendedLanguageTest, HexadecimalNumbersWithoutASuffix) {
  assembler.SetHexadecimalNumbers(true);
  EXPECT_EQ(Assemble({"ORG 2000", "MVI B,FF", "LXI H,8000", "ADI 30", "DB 10B, 12D, 17Q, 1FH", "FE EQU 5", "MVI A,FE",
                      "JMP ABCD", "END"}),
            Lines{});
  EXPECT_EQ(MemoryAt(0x2000, 18), (ByteList{0x06, 0xFF, 0x21, 0x00, 0x80, 0xC6, 0x30, 0x0B, 0x2D, 0x0F, 0x1F,  //
                                            0x3E, 0x05, 0xC3, 0xCD, 0xAB, kUntouched, kUntouched}));
  // A label that looks like a number wins even when it is defined later.
  EXPECT_EQ(Assemble({"ORG 100", "JMP BEEF", "BEEF: NOP", "END"}), Lines{});
  EXPECT_EQ(MemoryAt(0x100, 3), (ByteList{0xC3, 0x03, 0x01}));
  // The standard syntax knows no such numbers.
  assembler.SetSyntax(Syntax::Standard);
  AssembleText("ORG 100\r\nEND\r\n");
  EXPECT_EQ(Listing()[1], "    2 0064  END");
}

TEST_F(ExtendedLanguageTest, AListingWithTheCodeBytes) {
  assembler.SetCodeListing(true);
  Assemble({"        ORG 1000H", "START:  MVI A,5", "        DB 1,2,3,4,5,6", "        INX Q", "        JMP START",
            "        END"});
  // Line number, address, two blanks, 12 columns for up to four bytes, a blank, the text; the
  // bytes beyond four on lines of their own.
  EXPECT_EQ(Listing(), (Lines{
                           "    1 0000  " + std::string(12, ' ') + " " + "        ORG 1000H",
                           "    2 1000  3E 05       " + std::string(" ") + "START:  MVI A,5",
                           "    3 1002  01 02 03 04 " + std::string(" ") + "        DB 1,2,3,4,5,6",
                           "      1006  05 06",
                           "    4 1008  " + std::string(12, ' ') + " " + "        INX Q",
                           ErrorLine(14, 4, "Register hier nicht zugelassen", 13),
                           "    5 1008  C3 00 10    " + std::string(" ") + "        JMP START",
                           "    6 100B  " + std::string(12, ' ') + " " + "        END",
                       }));
  // The error line still reads back, for F4 and every reader of error lines.
  EXPECT_EQ(ErrorSummary(), (Lines{"14,4:Register hier nicht zugelassen"}));
  const Lines listing = Listing();
  EXPECT_EQ(listing[5].find('^'), listing[4].find('Q'));
}

}  // namespace

namespace {

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

// F4 in the editor lands on the line that holds each error: a misspelled label on line 3 (listed
// under END by the standard syntax) and an error inside a macro, on the line that calls it.
TEST(ExtendedLanguageKeys, F4LandsOnTheLineOfEachError) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "SYNTAX:ERWEITERT\r\n");
  harness.WriteFile("PROG.ZAM", zam::testing::SourceText({"LOADP MACRO PAIR", "  LXI PAIR,0", "  ENDM", "  ORG 1000H",
                                                          "  JMP STRAT", "START: NOP", "  LOADP Q", "  END"}));
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><F9><Esc><F4><Dump><F4><Dump>");
  ASSERT_TRUE(run.keysRanOut);
  ASSERT_GE(run.console->dumps().size(), 2u);
  const auto rowOne = [&](std::size_t dump) {
    const std::string& text = run.console->dumps()[dump];
    return text.substr(0, text.find('\n'));
  };
  EXPECT_EQ(rowOne(0), " Label nicht deklariert: STRAT (1000)");
  EXPECT_EQ(rowOne(1), " Register hier nicht zugelassen (Makro LOADP, Zeile 1)");
  EXPECT_EQ(run.monitor->editor().cursor().line, 7);
}

TEST(ExtendedLanguageKeys, HexadecimalNumbersAndTheCodeListingAreSwitchedOnInTheConfiguration) {
  struct Case {
    const char* config;
    std::uint8_t byte;  // what MVI A,10 stores
    bool codeListing;
  };
  const Case cases[] = {
      {"SYNTAX:ERWEITERT\r\nZAHLEN:HEX\r\nLISTING:CODE\r\n", 0x10, true},
      {"SYNTAX:ERWEITERT\r\nzahlen: hex\r\n", 0x10, false},
      {"SYNTAX:ERWEITERT\r\nLISTING:CODE\r\n", 10, true},
      {"ZAHLEN:HEX\r\nLISTING:CODE\r\n", 10, false},  // only with the extended syntax
      {"SYNTAX:ERWEITERT\r\nZAHLEN:DEZ\r\n", 10, false},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    harness.WriteFile("CONFIG.ZAM", c.config);
    harness.WriteFile("PROG.ZAM", zam::testing::SourceText({"ORG 2000H", "MVI A,10", "END"}));
    const ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>");
    EXPECT_EQ(run.monitor->machine().memory.Read(0x2001), c.byte) << c.config;
    const std::string listing = harness.ReadFile("PROG.LST");
    EXPECT_EQ(listing.find("2000  3E ") != std::string::npos, c.codeListing) << c.config << listing;
  }
}

}  // namespace
