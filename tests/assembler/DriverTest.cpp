// A whole file assembly: the listing's two line forms, the HEX file with its segments and closing
// record, where the output files go, and what happens when files are missing or would collide.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "assembler/AssemblerTestSupport.h"

namespace {

using zam::testing::AssemblyFixture;
using zam::testing::SourceText;
using zam::testing::SplitLines;
using Lines = std::vector<std::string>;

using DriverTest = AssemblyFixture;

TEST_F(DriverTest, ListingAndHexOfTheSmallExample) {
  Assemble({"ORG 100H", "MVI A,5", "END"});
  EXPECT_EQ(ReadFile("PROG.LST"), "    1 0000  ORG 100H\r\n    2 0100  MVI A,5\r\n    3 0102  END\r\n");
  EXPECT_EQ(ReadFile("PROG.HEX"), ":020100003E05BA\r\n");
  EXPECT_EQ(assembler.errorCount(), 0);
  EXPECT_EQ(assembler.locationCounter(), 0);  // every assembly leaves it at 0
}

TEST_F(DriverTest, TextInMemoryAssemblesWithoutAnyFile) {
  // The line ends of a text file (CR LF, lone CR, lone LF) and Ctrl-Z as the end of the text.
  zam::assembler::TextLineSource source("ORG 100H\nMVI A,5\r\nNOP\rEND\x1AJUNK");
  zam::assembler::TextOutputLines listing;
  zam::assembler::TextOutputLines hex;
  const auto result = assembler.AssembleSource(memory, source, {&listing, &hex}, messages);
  EXPECT_EQ(result.errorCount, 0);
  EXPECT_EQ(listing.text, "    1 0000  ORG 100H\r\n    2 0100  MVI A,5\r\n    3 0102  NOP\r\n    4 0103  END\r\n");
  // 03 + 01 + 00 + 00 + 3E + 05 + 00 = 47, checksum B9.
  EXPECT_EQ(hex.text, ":030100003E0500B9\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(directory()));

  // Without a listing the errors go to the sink; without a HEX output none is made.
  zam::assembler::TextLineSource bad("FOO\r\nEND\r\n");
  EXPECT_EQ(assembler.AssembleSource(memory, bad, {}, messages).errorCount, 1);
  EXPECT_EQ(messages.lines, (Lines{"unbekannter Befehl: FOO"}));
}

TEST_F(DriverTest, AFullRecordIsFollowedByTheZeroLengthRecord) {
  Assemble({"ORG 100H", "DB 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "END"});
  // Sum 10 + 01 + 00 + 00 + (0 + ... + 15 = 78) = 89, so the checksum is 77.
  EXPECT_EQ(Hex(), (Lines{":10010000000102030405060708090A0B0C0D0E0F77", ":00011000EF"}));
}

TEST_F(DriverTest, RecordsStartAfreshAtEverySegment) {
  // 17 bytes at 100H (one full record, one of a byte), then one byte at 200H.
  Assemble({"ORG 100H", "DB 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "ORG 200H", "NOP", "END"});
  EXPECT_EQ(Hex(), (Lines{":10010000000102030405060708090A0B0C0D0E0F77", ":0101100010DE", ":0102000000FD"}));
}

TEST_F(DriverTest, OrgAtTheLocationCounterOpensNoSegmentAndCodeBeforeTheFirstOrgIsNotInTheHexFile) {
  Assemble({"NOP", "ORG 100H", "MVI A,5", "NOP", "ORG 103H", "NOP", "END"});
  EXPECT_EQ(MemoryAt(0, 1), (std::vector<std::uint8_t>{0x00}));
  // One segment 100..104: sum 04 + 01 + 3E + 05 = 48, checksum B8.
  EXPECT_EQ(Hex(), (Lines{":040100003E050000B8"}));
}

TEST_F(DriverTest, ErrorLineLayoutPutsTheCaretUnderTheLastCharacterRead) {
  Assemble({"ORG 100H", "NOP", "  INX Q", "END"});
  const Lines listing = Listing();
  ASSERT_EQ(listing.size(), 5u);
  EXPECT_EQ(listing[2], "    3 0101    INX Q");
  // Column 8 (the line end after Q), line 3: "* 8, 3:" is 7 characters, padded to 8 + 10.
  EXPECT_EQ(listing[3], "* 8, 3:           ^ Register hier nicht zugelassen");
  EXPECT_EQ(listing[3].find('^'), listing[2].find('Q'));
  EXPECT_EQ(listing[4], "    4 0101  END");
}

TEST_F(DriverTest, ErrorLinePaddingIsAtLeastOneBlank) {
  std::string text;
  for (int line = 1; line < 12344; ++line) text += "\r\n";
  text += "MVI A\r\nFOO BAR\r\nEND\r\n";
  AssembleText(text);
  // "* 1, 12345:" is 11 characters, more than 1 + 10: one blank all the same. The second error
  // stands at column 8 of the same line: 8 + 10 - 11 = 7 blanks.
  EXPECT_EQ(Errors(), (Lines{"* 1, 12345: ^ Komma erwartet", "* 8, 12345:       ^ unbekannter Befehl: BAR"}));
}

TEST_F(DriverTest, ErrorAtTheEndOfALineIsListedAfterTheNextLine) {
  Assemble({"MVI A", "NOP", "END"});
  // The opcode was stored before the comma was missed, so line 2 is listed at 0001; the error
  // then gives the opcode up and NOP lands at 0000.
  EXPECT_EQ(Listing(),
            (Lines{"    1 0000  MVI A", "    2 0001  NOP", "* 1, 2:    ^ Komma erwartet", "    3 0001  END"}));
  EXPECT_EQ(MemoryAt(0, 2), (std::vector<std::uint8_t>{0x00, zam::testing::kUntouched}));
}

TEST_F(DriverTest, OutputGoesToTheCurrentDirectoryUnderTheSourceBaseName) {
  WriteFile("SRC/PROG.ZAM", SourceText({"ORG 100H", "MVI A,5", "END"}));
  AssembleFile("SRC\\PROG.ZAM");
  EXPECT_EQ(ReadFile("PROG.HEX"), ":020100003E05BA\r\n");
  EXPECT_TRUE(Exists("PROG.LST"));
  EXPECT_FALSE(Exists("SRC/PROG.LST"));
  EXPECT_FALSE(Exists("SRC/PROG.HEX"));
}

TEST_F(DriverTest, MissingSourceCountsOneErrorAndWritesNothing) {
  EXPECT_EQ(AssembleFile("NOSUCH.ZAM").errorCount, 1);
  EXPECT_EQ(messages.lines, (Lines{"Input-File nicht gefunden"}));
  EXPECT_FALSE(Exists("NOSUCH.LST"));
  EXPECT_FALSE(Exists("NOSUCH.HEX"));
  // The count does not carry over from an earlier assembly with errors.
  Assemble({"FOO", "END"});
  EXPECT_EQ(AssembleFile("NOSUCH.ZAM").errorCount, 1);
}

TEST_F(DriverTest, ASourceThatIsNoRegularFileIsNotFound) {
  // None of them may be read: a device delivers bytes without end, a FIFO waits for a writer.
  std::filesystem::create_directory(directory() / "DIR.ZAM");
  ASSERT_EQ(::mkfifo((directory() / "PIPE.ZAM").c_str(), 0600), 0);
  for (const char* name : {"DIR.ZAM", "PIPE.ZAM", "/dev/zero"}) {
    messages.lines.clear();
    EXPECT_EQ(AssembleFile(name).errorCount, 1) << name;
    EXPECT_EQ(messages.lines, (Lines{"Input-File nicht gefunden"})) << name;
  }
  EXPECT_FALSE(Exists("DIR.LST"));
  EXPECT_FALSE(Exists("PIPE.HEX"));
  EXPECT_FALSE(Exists("ZERO.LST"));
}

TEST_F(DriverTest, SourceEndingWithoutEndStillResolvesAndWritesTheHexFile) {
  Assemble({"ORG 100H", "JMP LATER", "LATER: NOP"});
  EXPECT_EQ(MemoryAt(0x100, 4), (std::vector<std::uint8_t>{0xC3, 0x03, 0x01, 0x00}));
  EXPECT_EQ(ErrorSummary(), (Lines{"11,3:Unerwartetes Ende der Datei"}));
  // 04 + 01 + C3 + 03 + 01 = CC, checksum 34.
  EXPECT_EQ(Hex(), (Lines{":04010000C303010034"}));
}

TEST_F(DriverTest, NothingOfAnEarlierAssemblyShowsInTheNextOne) {
  // The comma's report names the last word read, and no word has been read yet.
  const Lines expected = {"    1 0000  , 1", "* 2, 1:     ^ unbekanntes Symbol: ", "    2 0000  END"};
  Assemble({", 1", "END"});
  EXPECT_EQ(Listing(), expected);
  Assemble({"LOOP: JMP LOOP", "END"});
  Assemble({", 1", "END"});
  EXPECT_EQ(Listing(), expected);
}

TEST_F(DriverTest, EmptySourceReportsTheUnexpectedEndForLineZero) {
  AssembleText("");
  EXPECT_EQ(Listing(), (Lines{"* 0, 0:   ^ Unerwartetes Ende der Datei"}));
  EXPECT_EQ(assembler.errorCount(), 1);
  EXPECT_EQ(Hex(), (Lines{":0000000000"}));
}

TEST_F(DriverTest, OutputFilesNeverReplaceTheSource) {
  const std::string source = SourceText({"ORG 100H", "FOO", "END"});

  // A source named like its listing: no listing (and the screen says so), the error goes to the
  // screen, the HEX file is made.
  WriteFile("PROG.LST", source);
  EXPECT_FALSE(AssembleFile("PROG.LST").filesWritten);
  EXPECT_EQ(ReadFile("PROG.LST"), source);
  EXPECT_EQ(messages.lines, (Lines{"Datei kann nicht geschrieben werden:", "PROG.LST", "unbekannter Befehl: FOO"}));
  EXPECT_EQ(ReadFile("PROG.HEX"), ":00010000FF\r\n");

  // A source named like its HEX file: the listing is made, no HEX file.
  std::filesystem::remove(directory() / "PROG.LST");
  WriteFile("PROG.HEX", source);
  AssembleFile("PROG.HEX");
  EXPECT_EQ(ReadFile("PROG.HEX"), source);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(DriverTest, CodeThatRunsPastFFFFIsInTheHexFileWithARecordStartingAtZero) {
  Assemble({"ORG 0FFFEH", "LXI H,1234H", "NOP", "END"});
  // 02 + FF + FE + 00 + 21 + 34 = 254, checksum AC; 02 + 12 = 14, checksum EC.
  EXPECT_EQ(Hex(), (Lines{":02FFFE002134AC", ":020000001200EC"}));
}

// The names of a finished assembly go back to the caller (the checker and the monitor read them);
// the assembler's own table starts empty at the next assembly.
TEST_F(DriverTest, TheResultCarriesEveryLabelAndEquNameWithItsValue) {
  using zam::assembler::AssembledSymbol;
  using zam::assembler::SymbolKind;
  WriteFile("PROG.ZAM",
            SourceText({"COUNT EQU 10", "        ORG 1000H", "start:  MVI B,COUNT", "LOOP:   DCR B", "        JNZ LOOP",
                        "        JMP LATER", "X       EQU 5", "X       EQU 3", "LATER:  HLT", "        END"}));
  const zam::assembler::AssemblyResult result = AssembleFile("PROG.ZAM");
  ASSERT_EQ(result.errorCount, 0);
  // By hand: MVI 2 bytes at 1000, DCR at 1002, JNZ at 1003, JMP at 1006, HLT at 1009. X keeps the
  // smaller of its two values, as its operands would.
  EXPECT_EQ(result.symbols, (std::vector<AssembledSymbol>{{"X", 3, SymbolKind::Equate},
                                                          {"COUNT", 10, SymbolKind::Equate},
                                                          {"START", 0x1000, SymbolKind::Label},
                                                          {"LOOP", 0x1002, SymbolKind::Label},
                                                          {"LATER", 0x1009, SymbolKind::Label}}));
  const AssembledSymbol* loop = FindAssembledSymbol(result, "loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->value, 0x1002);
  EXPECT_EQ(FindAssembledSymbol(result, "NOSUCH"), nullptr);

  // The next assembly knows none of them, and its result holds only its own names.
  Assemble({"ORG 2000H", "JMP LOOP", "HERE: NOP", "END"});
  EXPECT_EQ(ErrorSummary(), (Lines{"4,4:Label nicht deklariert: LOOP (2000)"}));
  const zam::assembler::AssemblyResult missing = AssembleFile("NOSUCH.ZAM");
  EXPECT_TRUE(missing.symbols.empty());
  zam::assembler::TextLineSource source("ORG 2000H\r\nHERE: NOP\r\nEND\r\n");
  const auto second = assembler.AssembleSource(memory, source, {}, messages);
  EXPECT_EQ(second.symbols, (std::vector<AssembledSymbol>{{"HERE", 0x2000, SymbolKind::Label}}));
}

// Each assembly starts from nothing of the last: a statement that the end of the source cut off
// leaves nothing behind that a later assembly could act on (here: give its byte up once more).
TEST_F(DriverTest, AStatementCutOffByTheEndOfTheSourceLeavesNothingForTheNextAssembly) {
  Assemble({"ORG 2000H", "MVI A,"});  // no END
  EXPECT_EQ(memory.Read(0x2000), 0x3E);
  memory.Write(0x2000, 0x11);  // something else stored there since
  EXPECT_EQ(AssembleFile("NOSUCH.ZAM").errorCount, 1);
  EXPECT_EQ(memory.Read(0x2000), 0x11);
}

}  // namespace
