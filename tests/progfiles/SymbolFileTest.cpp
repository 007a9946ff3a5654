// NAME.SYM, the symbol file, and the source lines read back from a listing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "progfiles/SourceListing.h"
#include "progfiles/SymbolFile.h"
#include "support/ScratchFolder.h"

namespace zam::symbols {
// For the messages of failed expectations.
void PrintTo(const SourceLine& line, std::ostream* out) {
  *out << std::hex << line.address << std::dec << " line " << line.lineNumber << " \"" << line.text << "\"";
}
}  // namespace zam::symbols

namespace {

using zam::progfiles::SymbolLine;
using zam::symbols::ProgramSymbol;
using zam::symbols::SourceLine;
using zam::symbols::SymbolKind;

TEST(SymbolFile, LinesWrittenAndRead) {
  EXPECT_EQ(zam::progfiles::FormatSymbolLine({"SCHLEIFE", 0x1009, SymbolKind::Label}), "1009 SCHLEIFE");
  EXPECT_EQ(zam::progfiles::FormatSymbolLine({"ZAEHLER", 0x000A, SymbolKind::Equate}), "000A ZAEHLER EQU");
  const struct {
    const char* line;
    SymbolLine::Kind kind;
    ProgramSymbol symbol;
  } cases[] = {
      {"1009 SCHLEIFE", SymbolLine::Kind::Symbol, {"SCHLEIFE", 0x1009, SymbolKind::Label}},
      {"000A ZAEHLER EQU", SymbolLine::Kind::Symbol, {"ZAEHLER", 0x000A, SymbolKind::Equate}},
      {"\tfe  loop\t equ ", SymbolLine::Kind::Symbol, {"LOOP", 0x00FE, SymbolKind::Equate}},  // as typed by hand
      {"a loop", SymbolLine::Kind::Symbol, {"LOOP", 0x000A, SymbolKind::Label}},
      {"", SymbolLine::Kind::Comment, {}},
      {"   ", SymbolLine::Kind::Comment, {}},
      {"; Symbole von PROG.ZAM", SymbolLine::Kind::Comment, {}},
      {"1009", SymbolLine::Kind::Bad, {}},             // no name
      {"10009 LOOP", SymbolLine::Kind::Bad, {}},       // five digits
      {"1009H LOOP", SymbolLine::Kind::Bad, {}},       // no suffix
      {"LOOP 1009", SymbolLine::Kind::Bad, {}},        // the other order
      {"1009 LOOP SET", SymbolLine::Kind::Bad, {}},    // only EQU marks a value
      {"1009 LOOP EQU X", SymbolLine::Kind::Bad, {}},  // too many fields
  };
  for (const auto& c : cases) {
    const SymbolLine parsed = zam::progfiles::ParseSymbolLine(c.line);
    EXPECT_EQ(parsed.kind, c.kind) << c.line;
    if (c.kind == SymbolLine::Kind::Symbol) {
      EXPECT_EQ(parsed.symbol, c.symbol) << c.line;
    }
  }
}

TEST(SymbolFile, AFileRoundTripsAndABadLineIsNamed) {
  zam::testing::ScratchFolder folder;
  const std::vector<ProgramSymbol> names = {{"ZAEHLER", 0x000A, SymbolKind::Equate},
                                            {"START", 0x1000, SymbolKind::Label},
                                            {"EIN_NAME_VON_VIERZIG_ZEICHEN_UND_NOCH_X", 0x1009, SymbolKind::Label}};
  const std::string name = folder.Path("PROG.SYM");
  ASSERT_EQ(zam::progfiles::WriteSymbolFile(name, names), 0);
  EXPECT_EQ(folder.Read("PROG.SYM"),
            "000A ZAEHLER EQU\r\n1000 START\r\n1009 EIN_NAME_VON_VIERZIG_ZEICHEN_UND_NOCH_X\r\n");
  const zam::progfiles::SymbolFileRead read = zam::progfiles::ReadSymbolFile(name);
  EXPECT_EQ(read.status, zam::progfiles::SymbolFileRead::Status::Read);
  EXPECT_EQ(read.symbols, names);

  folder.Write("BAD.SYM", "; von Hand\n1000 START\n\n1002 ZWEI WORTE HIER\n1004 X\n");
  const zam::progfiles::SymbolFileRead bad = zam::progfiles::ReadSymbolFile(folder.Path("BAD.SYM"));
  EXPECT_EQ(bad.status, zam::progfiles::SymbolFileRead::Status::BadLine);
  EXPECT_EQ(bad.lineNumber, 4);
  EXPECT_TRUE(bad.symbols.empty());
  EXPECT_EQ(zam::progfiles::ReadSymbolFile(folder.Path("NONE.SYM")).status,
            zam::progfiles::SymbolFileRead::Status::NotOpened);
}

TEST(SourceListing, TheLinesThatMadeCode) {
  // A listing as the assembler writes it: a comment, an ORG, a label alone, an EQU, a statement in
  // error with its error line, a DB of more than three bytes, a second ORG back over 1000, END.
  const std::vector<std::string> listing = {
      "    1 0000  ; Zaehler",    "    2 0000  \tORG 1000H",     "    3 1000  START:",
      "    4 1000  \tMVI B,3",    "    5 1002  SCHLEIFE: DCR B", "    6 1003  \tJNZ SCHLEIFE",
      "    7 1006  ZAHL EQU 5",   "    8 1006  \tMVI Q,1",       "* 8, 8:          ^ unbekanntes Register",
      "    9 1006  \tDB 1 2 3 4", "   10 100A  \tHLT",           "   11 100B  \tORG 1000H",
      "   12 1000  NEU:\tNOP",    "   13 1001  \tEND",           "Text, den kein Assembler schreibt",
  };
  const std::vector<SourceLine> expected = {
      {0x1000, 4, "\tMVI B,3"}, {0x1002, 5, "SCHLEIFE: DCR B"}, {0x1003, 6, "\tJNZ SCHLEIFE"},
      {0x100A, 10, "\tHLT"},    {0x1000, 12, "NEU:\tNOP"},
  };
  EXPECT_EQ(zam::progfiles::CodeLinesOfListing(listing), expected);

  // The extended syntax: a macro's expansion under the number of its call (+), an included file's
  // lines (=), and with LISTING:CODE the code bytes before the text, more on a line of their own.
  const std::vector<std::string> extended = {
      "    2 1000  06 03        MAIN:\tMVI B,3",
      "    3 1002  05           @LOOP: DCR B",
      "    4 1003  C2 02 10     \tJNZ @LOOP",
      "    9 1006               \tZWEI",
      "    9 1006+ 00           \tNOP",
      "    9 1007+ 00           \tNOP",
      "   10 1008  01 02 03 04  \tDB 1,2,3,4,5,6",
      "      100C  05 06",
      "    3 100E= 76           \tHLT",
      "   11 100F  \tEND",
  };
  const std::vector<SourceLine> extendedExpected = {
      {0x1000, 2, "MAIN:\tMVI B,3"}, {0x1002, 3, "@LOOP: DCR B"}, {0x1003, 4, "\tJNZ @LOOP"},
      {0x1006, 9, "\tNOP"},          {0x1007, 9, "\tNOP"},        {0x100E, 3, "\tHLT"},
  };
  EXPECT_EQ(zam::progfiles::CodeLinesOfListing(extended), extendedExpected);
  // Text that only looks a little like a code field keeps every character.
  EXPECT_EQ(zam::progfiles::ParseListedSourceLine("    5 1000  DB 12 34 56 78 90")->text, "DB 12 34 56 78 90");
  EXPECT_EQ(zam::progfiles::ParseListedSourceLine("    5 1000  CC 1234H")->text, "CC 1234H");

  // A line number beyond five digits pushes the columns right; a cut line is no source line.
  const auto wide = zam::progfiles::ParseListedSourceLine("123456 ABCD  X");
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->lineNumber, 123456);
  EXPECT_EQ(wide->address, 0xABCD);
  EXPECT_EQ(wide->text, "X");
  EXPECT_FALSE(zam::progfiles::ParseListedSourceLine("    1 10").has_value());
  EXPECT_FALSE(zam::progfiles::ParseListedSourceLine("    1 10G0  X").has_value());
}

}  // namespace
