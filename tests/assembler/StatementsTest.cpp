// Statements: labels, EQU, forward references and their resolution, the directives, several
// statements on a line, and what a statement in error gives up.
#include <gtest/gtest.h>

#include "assembler/AssemblerTestSupport.h"

namespace {

using zam::testing::AssemblyFixture;
using zam::testing::kUntouched;
using Lines = std::vector<std::string>;
using ByteList = std::vector<std::uint8_t>;
constexpr std::uint8_t U = kUntouched;

using StatementsTest = AssemblyFixture;

TEST_F(StatementsTest, ForwardReferencesArePatchedAfterThePass) {
  Assemble({"ORG 100H", "JMP LATER", "MVI A,LATER", "NOP", "LATER: NOP", "END"});
  EXPECT_EQ(assembler.errorCount(), 0);
  // A byte operand gets only the low byte; the NOP after it stays.
  EXPECT_EQ(MemoryAt(0x100, 8), (ByteList{0xC3, 0x06, 0x01, 0x3E, 0x06, 0x00, 0x00, U}));
}

TEST_F(StatementsTest, EquNamesAndLabels) {
  Assemble({"X EQU 5", "X EQU 3", "ORG 100H", "MVI A,X", "Y EQU 0FFFFH", "LXI H,Y", "X: NOP", "END"});
  EXPECT_EQ(MemoryAt(0x100, 5), (ByteList{0x3E, 0x03, 0x21, 0xFF, 0xFF}));  // X means the smaller value
  EXPECT_EQ(ErrorSummary(), (Lines{"3,7:Label ist bereits definiert: X"}));
}

TEST_F(StatementsTest, ALabelGivenTwiceIsReportedAndTheRestOfItsLineSkipped) {
  Assemble({"ORG 100H", "L1: NOP", "L1: MVI A,1", "NOP", "A1: A2: A3: JMP A2", "END"});
  EXPECT_EQ(ErrorSummary(), (Lines{"4,3:Label ist bereits definiert: L1"}));
  EXPECT_EQ(MemoryAt(0x100, 6), (ByteList{0x00, 0x00, 0xC3, 0x02, 0x01, U}));
}

TEST_F(StatementsTest, ByteAndWordLists) {
  Assemble({"ORG 100H", "DB 1 2 3", "DW 1 2", "DB 4,5", "DB", "NOP", "END"});
  EXPECT_EQ(MemoryAt(0x100, 10), (ByteList{1, 2, 3, 1, 0, 2, 0, 4, 0x00, U}));
  EXPECT_EQ(ErrorSummary(), (Lines{"6,4:unbekanntes Symbol: DB"}));  // the comma, reported with DB
}

TEST_F(StatementsTest, AListKeepsItsBytesUnlessItsOwnNumbersAreInError) {
  // An error in the statement after a list gives up only that statement; a bad number inside the
  // list gives up the list.
  Assemble({"ORG 100H", "DB 1 2 FOO", "DW 3 L1: L1: NOP", "DB 4 X EQU 1F", "DB 5 6 1F", "NOP", "END"});
  EXPECT_EQ(MemoryAt(0x100, 7), (ByteList{0x01, 0x02, 0x03, 0x00, 0x04, 0x00, U}));
  EXPECT_EQ(ErrorSummary(), (Lines{"1,3:unbekannter Befehl: FOO", "13,3:Label ist bereits definiert: L1",
                                   "14,4:unerlaubtes Zahlenformat", "10,5:unerlaubtes Zahlenformat"}));
  // Sum 06 + 01 + 01 + 02 + 03 + 04 = 11, checksum EF.
  EXPECT_EQ(Hex(), (Lines{":06010000010203000400EF"}));

  // A list on the last line of a source without END is kept as well.
  for (int i = 0; i < 6; ++i) memory.Write(static_cast<std::uint16_t>(0x100 + i), U);
  Assemble({"ORG 100H", "NOP", "DB 1 2 3"});
  EXPECT_EQ(MemoryAt(0x100, 5), (ByteList{0x00, 0x01, 0x02, 0x03, U}));
  EXPECT_EQ(ErrorSummary(), (Lines{"9,3:Unerwartetes Ende der Datei"}));
  // Sum 04 + 01 + 01 + 02 + 03 = 0B, checksum F5.
  EXPECT_EQ(Hex(), (Lines{":0401000000010203F5"}));
}

TEST_F(StatementsTest, SeveralStatementsOnALine) {
  Assemble({"ORG 100H", "NOP NOP", "MVI A,1 RST 7 LP: JMP LP ; done", "END"});
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(MemoryAt(0x100, 9), (ByteList{0x00, 0x00, 0x3E, 0x01, 0xFF, 0xC3, 0x05, 0x01, U}));
}

TEST_F(StatementsTest, AnErrorGivesUpOnlyTheStatementInError) {
  Assemble({"ORG 100H", "NOP MVI A,1 MVI B", "NOP", "END"});
  // MVI B stored 06 before the comma was missed at the line end; NOP of line 3 takes its place.
  EXPECT_EQ(MemoryAt(0x100, 5), (ByteList{0x00, 0x3E, 0x01, 0x00, U}));
  EXPECT_EQ(ErrorSummary(), (Lines{"1,3:Komma erwartet"}));
}

TEST_F(StatementsTest, OperandErrors) {
  struct Case {
    const char* line;
    Lines errors;
  };
  const Case cases[] = {
      {"JMP ,", {"6,3:Numerischen Ausdruck erwartet"}},
      {"JMP", {"1,4:Numerischen Ausdruck erwartet"}},  // found on the next line
      {"LDA B", {"6,3:Numerischen Ausdruck erwartet"}},
      {"MVI A,NOP", {"10,3:Numerischen Ausdruck erwartet"}},
      {"MVI A,8O", {"9,3:Zahl entspricht nicht dem erwarteten Typ"}},  // and nothing against the next line
      {"MVI A 5", {"8,3:Komma erwartet"}},
      {"LXI H 5", {"8,3:Komma erwartet"}},
      {"MOV A B", {"8,3:Komma erwartet"}},
      {"ACI X", {"6,3:Zahl erwartet"}},  // even though X is defined
      {"ACI", {"1,4:Zahl erwartet"}},
      {"RST 8", {"6,3:Als RST-Nummer nur 0 bis 7 erlaubt"}},
      {"RST 108H", {"9,3:Als RST-Nummer nur 0 bis 7 erlaubt"}},
      {"FOO", {"1,4:unbekannter Befehl: FOO"}},
      {"FOO BAR", {"8,3:unbekannter Befehl: BAR"}},
      {"FOO 12", {"7,3:unbekannter Befehl: FOO"}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) memory.Write(static_cast<std::uint16_t>(0x100 + i), U);
    Assemble({"ORG 100H", "X EQU 1", c.line, "END"});
    EXPECT_EQ(ErrorSummary(), c.errors) << c.line;
    EXPECT_EQ(MemoryAt(0x100, 4), (ByteList{U, U, U, U})) << c.line;
  }
}

TEST_F(StatementsTest, RestartAndAciWithGoodOperands) {
  Assemble({"V EQU 3", "ORG 100H", "RST 0", "RST 107H", "RST V", "ACI 5", "ACI 1FFH", "END"});
  EXPECT_EQ(MemoryAt(0x100, 8), (ByteList{0xC7, 0xFF, 0xDF, 0xCE, 0x05, 0xCE, 0xFF, U}));
}

TEST_F(StatementsTest, UndefinedNamesAreReportedAfterEndOncePerReference) {
  Assemble({"ORG 100H", "NOP", "JMP X", "CALL X", "MVI A,Y", "END", "FOO BAR"});
  EXPECT_EQ(Listing(), (Lines{
                           "    1 0000  ORG 100H",
                           "    2 0100  NOP",
                           "    3 0101  JMP X",
                           "    4 0104  CALL X",
                           "    5 0107  MVI A,Y",
                           "    6 0109  END",
                           "* 4, 6:       ^ Label nicht deklariert: X (0101)",
                           "* 4, 6:       ^ Label nicht deklariert: X (0104)",
                           "* 4, 6:       ^ Label nicht deklariert: Y (0107)",
                       }));
  // The placeholder bytes stay.
  EXPECT_EQ(MemoryAt(0x101, 8), (ByteList{0xC3, 0x00, 0x00, 0xCD, 0x00, 0x00, 0x3E, 0x00}));
}

TEST_F(StatementsTest, ForwardReferencesAtTheSameAddressAreResolvedLaterOneFirst) {
  Assemble({"ORG 100H", "JMP X", "ORG 100H", "JMP Y", "END"});
  EXPECT_EQ(ErrorSummary(), (Lines{"4,5:Label nicht deklariert: Y (0100)", "4,5:Label nicht deklariert: X (0100)"}));
}

TEST_F(StatementsTest, DirectivesRefuseNamesDefinedOnlyLater) {
  Assemble({"ORG 100H", "ORG LATER", "NOP", "base LATER", "RST LATER", "Z EQU LATER", "LATER: NOP", "END"});
  EXPECT_EQ(ErrorSummary(), (Lines{"10,2:Label nicht deklariert: LATER", "11,4:Label nicht deklariert: LATER",
                                   "10,5:Label nicht deklariert: LATER", "12,6:Label nicht deklariert: LATER"}));
  // Nothing was moved or patched: NOP at 100, LATER at 101.
  EXPECT_EQ(MemoryAt(0x100, 3), (ByteList{0x00, 0x00, U}));
  EXPECT_EQ(assembler.baseSetting(), 16);
}

TEST_F(StatementsTest, ADirectiveWithAnOperandInErrorIsDropped) {
  Assemble({"ORG 100H", "NOP", "ORG 1F", "NOP", "V EQU 8O", "base 12", "base 1F", "base 2", "END"});
  // Each bad number is its directive's one error; the line after it is not blamed.
  EXPECT_EQ(ErrorSummary(), (Lines{"7,3:unerlaubtes Zahlenformat", "9,5:Zahl entspricht nicht dem erwarteten Typ",
                                   "8,6:Als Basis nur 2, 8, 10 und 16 erlaubt", "8,7:unerlaubtes Zahlenformat"}));
  // The ORG was dropped: the NOP on the line after it follows the first one.
  EXPECT_EQ(MemoryAt(0x100, 3), (ByteList{0x00, 0x00, U}));
}

TEST_F(StatementsTest, BaseKeepsItsLastValidValueAndChangesNoNumber) {
  Assemble({"base 2", "base 10", "DB 10", "base 108H", "END"});
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(assembler.baseSetting(), 0x108);
  EXPECT_EQ(memory.Read(0), 10);
}

TEST_F(StatementsTest, AnEquMayCarryACommentOrAFurtherStatement) {
  Assemble({"PORT EQU 10H ; output port", "ORG 100H", "OUT PORT", "X EQU 5 NOP", "Y EQU 6 Z EQU 7 MVI A,Z", "END"});
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(MemoryAt(0x100, 6), (ByteList{0xD3, 0x10, 0x00, 0x3E, 0x07, U}));
}

TEST_F(StatementsTest, CodeWrapsPastFFFF) {
  Assemble({"ORG 0FFFFH", "LXI H,1234H", "END"});
  EXPECT_EQ(memory.Read(0xFFFF), 0x21);
  EXPECT_EQ(MemoryAt(0, 3), (ByteList{0x34, 0x12, U}));
}

TEST_F(StatementsTest, NothingAfterEndIsRead) {
  Assemble({"NOP", "LP: END FOO", "BAR BAZ"});
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(Listing().size(), 2u);
}

}  // namespace
