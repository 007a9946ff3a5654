// The extended syntax (SYNTAX:ERWEITERT): each form assembled with it gives the bytes worked out
// by hand from the Intel 8085 opcode map, and the same source in the standard syntax gives the
// error it has always given. Then whole programs in the style of textbooks and lab sheets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "assembler/AssemblerTestSupport.h"
#include "check/Check.h"
#include "support/ProgramHarness.h"

namespace {

using zam::assembler::Syntax;
using zam::testing::AssemblyFixture;
using zam::testing::kUntouched;
using zam::testing::SourceText;
using ByteList = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

class ExtendedSyntaxTest : public AssemblyFixture {
 protected:
  // Assembles the lines in the given syntax on fresh memory; returns the listing's error messages.
  Lines AssembleIn(Syntax syntax, const std::vector<std::string>& lines) {
    for (int address = 0; address < 0x10000; ++address) memory.Write(static_cast<std::uint16_t>(address), kUntouched);
    assembler.SetSyntax(syntax);
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    AssembleText(text);
    Lines errors;
    for (const std::string& line : Listing())
      if (const auto error = zam::assembler::ParseErrorLine(line)) errors.push_back(error->message);
    return errors;
  }
};

struct FormCase {
  const char* form;
  std::vector<std::string> lines;  // assembled from 100H
  ByteList bytes;                  // with the extended syntax
  const char* standardError;       // the first error without it
};

TEST_F(ExtendedSyntaxTest, EachFormWithAndWithoutTheKey) {
  const FormCase cases[] = {
      // 1. END is optional.
      {"no END", {"ORG 100H", "MVI A,5"}, {0x3E, 0x05}, "Unerwartetes Ende der Datei"},
      // 2. Comments are not read.
      {"; comment",
       {"ORG 100H", "MVI A,5 ; 16bit value", "END"},
       {0x3E, 0x05},
       "Zahl entspricht nicht dem erwarteten Typ"},
      {"// comment", {"ORG 100H", "MVI A,5 // 4bytes", "END"}, {0x3E, 0x05}, "unbekanntes Symbol: A"},
      {"/* */ over lines",
       {"ORG 100H", "/* start */ MVI A,5 /* two", "lines */ NOP", "END"},
       {0x3E, 0x05, 0x00},
       "unbekanntes Symbol: ORG"},
      // 3. Hexadecimal numbers that begin with a letter.
      {"FFH",
       {"ORG 100H", "MVI A,FFH", "LXI H,c100h", "END"},
       {0x3E, 0xFF, 0x21, 0x00, 0xC1},
       "Label nicht deklariert: FFH (0100)"},
      // 4. Names with _ and ., significant to 31 characters.
      {"names",
       {"ORG 100H", "COUNT_LOOP_1: NOP", "COUNT_LOOP_2: NOP", "X.Y: JMP COUNT_LOOP_2", "END"},
       {0x00, 0x00, 0xC3, 0x01, 0x01},
       "unbekannter Befehl: COUNT"},
      {"eleven characters",
       {"ORG 100H", "ABCDEFGHIJK: NOP", "ABCDEFGHIJL: JMP ABCDEFGHIJL", "END"},
       {0x00, 0xC3, 0x01, 0x01},
       "Label ist bereits definiert: ABCDEFGHIJ"},
      // 5. Labels without a colon.
      {"LOOP DCR B",
       {"ORG 100H", "LOOP DCR B", "     JNZ LOOP", "END"},
       {0x05, 0xC2, 0x00, 0x01},
       "unbekannter Befehl: DCR"},
      // 6. Other assemblers' directives; DS passes bytes over.
      {"dotted directives",
       {".ORG 100H", ".DB 1", ".DW 2", "X .EQU 3", "MVI A,X", ".END"},
       {0x01, 0x02, 0x00, 0x3E, 0x03},
       "unbekanntes Symbol: "},
      {"DS",
       {"ORG 100H", "NOP", "DS 2", "NOP", ".DS 1", "NOP", "END"},
       {0x00, kUntouched, kUntouched, 0x00, kUntouched, 0x00},
       "unbekannter Befehl: DS"},
      {"listing directives",
       {"TITLE 'Ampel 1F'", ".TITLE Ampel", ".SBTTL Teil 1", "PAGE 60", "CPU 8085", ".LIST", ".NOLIST", "ORG 100H",
        "NOP", "END"},
       {0x00},
       "unbekannter Befehl: TITLE"},
      // 7. Data: commas, strings, characters.
      {"DB list",
       {"ORG 100H", "DB 'TEXT',0,\"AB\"", "END"},
       {0x54, 0x45, 0x58, 0x54, 0x00, 0x41, 0x42},
       "unbekanntes Symbol: DB"},
      {"characters",
       {"ORG 100H", "MVI A,'A'", "DW 'AB'", "DB 'IT''S'", "END"},
       {0x3E, 0x41, 0x42, 0x41, 0x49, 0x54, 0x27, 0x53},
       "Numerischen Ausdruck erwartet"},
      {"commas",
       {"ORG 100H", "DB 1, 2,3", "DW 1234H,5", "END"},
       {0x01, 0x02, 0x03, 0x34, 0x12, 0x05, 0x00},
       "unbekanntes Symbol: DB"},
      // 8. Expressions.
      {"arithmetic",
       {"ORG 100H", "DB 2+3*4, (2+3)*4, 10/3, -1, 7-2-1", "END"},
       {0x0E, 0x14, 0x03, 0xFF, 0x04},
       "unbekanntes Symbol: DB"},
      {"HIGH and LOW",
       {"ORG 100H", "N EQU 1234H", "MVI A,HIGH(N)", "MVI B,LOW(N+1)", "END"},
       {0x3E, 0x12, 0x06, 0x35},
       "unbekanntes Symbol: HIGH"},
      {"forward reference in an expression",
       {"ORG 100H", "LXI H,TABLE+1", "TABLE: DB 5,6", "END"},
       {0x21, 0x04, 0x01, 0x05, 0x06},
       "unbekanntes Symbol: TABLE"},
      {"$",
       {"ORG 100H", "NOP", "DW $, $+2", "JMP $", "END"},
       {0x00, 0x01, 0x01, 0x03, 0x01, 0xC3, 0x05, 0x01},
       "unbekanntes Symbol: DW"},
      {"forward difference",
       {"ORG 100H", "DB LAST-FIRST", "FIRST: NOP", "NOP", "LAST: NOP", "END"},
       {0x02, 0x00, 0x00, 0x00},
       "unbekannter Befehl: LAST"},
      // Arithmetic wraps in 16 bits and never overflows a signed number: 0FFFFH * 0FFFFH is
      // FFFE0001, whose low word is 0001.
      {"16-bit arithmetic",
       {"ORG 100H", "DW 0FFFFH*0FFFFH, 8000H*2, -8000H, 0-1, 0FFFFH+0FFFFH", "END"},
       {0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFE, 0xFF},
       "unbekanntes Symbol: DW"},
      {"ACI takes an expression", {"ORG 100H", "X EQU 5", "ACI X+1", "END"}, {0xCE, 0x06}, "Zahl erwartet"},
      {"$ and hexadecimal", {"ORG 100H", "DW $1F00", "END"}, {0x00, 0x1F}, "unbekanntes Symbol: DW"},
      // The suffixes D (decimal) and Q (octal) of Intel's assemblers.
      {"D and Q", {"ORG 100H", "DB 12D, 17Q", "END"}, {0x0C, 0x0F}, "unerlaubtes Zahlenformat"},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(AssembleIn(Syntax::Extended, c.lines), Lines{}) << c.form;
    EXPECT_EQ(MemoryAt(0x100, c.bytes.size()), c.bytes) << c.form;
    const Lines standard = AssembleIn(Syntax::Standard, c.lines);
    ASSERT_FALSE(standard.empty()) << c.form;
    EXPECT_EQ(standard.front(), c.standardError) << c.form;
  }
}

TEST_F(ExtendedSyntaxTest, ADefinedLabelThatLooksLikeANumberWins) {
  // FACEH is a label, defined after its use; BEEFH is none, so it is the number BEEF.
  EXPECT_EQ(AssembleIn(Syntax::Extended, {"ORG 100H", "JMP FACEH", "JMP BEEFH", "FACEH: NOP", "END"}), Lines{});
  EXPECT_EQ(MemoryAt(0x100, 7), (ByteList{0xC3, 0x06, 0x01, 0xC3, 0xEF, 0xBE, 0x00}));
  // A directive needs its value at once: the name is the number unless the label came first.
  EXPECT_EQ(AssembleIn(Syntax::Extended, {"ADDH: NOP", "ORG ADDH", "DB 1", "ORG BCH", "DB 2", "END"}), Lines{});
  EXPECT_EQ(MemoryAt(0, 1), ByteList{0x01});
  EXPECT_EQ(MemoryAt(0xBC, 1), ByteList{0x02});
}

TEST_F(ExtendedSyntaxTest, AListGivenUpTakesItsForwardReferencesWithIt) {
  // LATER is recorded for the list's first byte; the list is then given up and NOP takes 100H.
  EXPECT_EQ(AssembleIn(Syntax::Extended, {"ORG 100H", "DB LATER, 1/0", "NOP", "LATER: NOP", "END"}),
            Lines{"Division durch Null"});
  EXPECT_EQ(MemoryAt(0x100, 3), (ByteList{0x00, 0x00, kUntouched}));
}

TEST_F(ExtendedSyntaxTest, CodeBeforeTheFirstOrgIsInTheHexFile) {
  const std::vector<std::string> source = {"MVI A,5", "ORG 100H", "NOP", "END"};
  AssembleIn(Syntax::Extended, source);
  // 02 + 3E + 05 = 45, checksum BB; 01 + 01 = 02, checksum FE.
  EXPECT_EQ(Hex(), (Lines{":020000003E05BB", ":0101000000FE"}));
  AssembleIn(Syntax::Standard, source);
  EXPECT_EQ(Hex(), (Lines{":0101000000FE"}));
  // DS leaves its bytes out of the HEX file: 01 + 01 = 02, FE; 01 + 01 + 03 = 05, FA.
  AssembleIn(Syntax::Extended, {"ORG 100H", "NOP", "DS 2", "NOP", "END"});
  EXPECT_EQ(Hex(), (Lines{":0101000000FE", ":0101030000FB"}));
}

TEST_F(ExtendedSyntaxTest, ErrorsInTheNewForms) {
  struct Case {
    std::vector<std::string> lines;
    Lines errors;
  };
  const Case cases[] = {
      {{"DB 'OPEN", "END"},
       {"Text ohne schlie\xE1"
        "endes Anf\x81hrungszeichen"}},
      {{"DB 1/0", "END"}, {"Division durch Null"}},
      {{"DB 1AD", "END"}, {"Zahl entspricht nicht dem erwarteten Typ"}},
      {{"NOP /* never closed", "END"}, {"Unerwartetes Ende der Datei"}},
      {{"DB 18Q", "END"}, {"Zahl entspricht nicht dem erwarteten Typ"}},
      {{"DB (1+2", "END"}, {"Klammer \")\" erwartet"}},
      {{"DB 1,", "END"}, {"Numerischen Ausdruck erwartet"}},
      {{"DB 2*", "END"}, {"Numerischen Ausdruck erwartet"}},
      {{"JMP LATER+1", "END"}, {"Label nicht deklariert: LATER (0000)"}},
      {{"ORG LATER", "LATER: NOP", "END"}, {"Label nicht deklariert: LATER"}},
      {{"X EQU 1/Y", "Y EQU 0", "END"}, {"Label nicht deklariert: Y"}},
      {{"DB 1/Y", "Y EQU 0", "END"}, {"Division durch Null"}},
      {{".FOO", "END"}, {"unbekanntes Symbol: .FOO"}},
      {{"FOO", "END"}, {"unbekannter Befehl: FOO"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AssembleIn(Syntax::Extended, c.lines), c.errors) << c.lines.front();
}

TEST_F(ExtendedSyntaxTest, TextbookPrograms) {
  // A string table printed through a port, a delay loop with HIGH and LOW, a lookup table addressed
  // with TABLE+1: written the way lab sheets write them.
  const std::vector<std::string> program = {
      "; Ausgabe eines Textes und Tabellenzugriff",
      "        CPU 8085",
      "PORT    EQU 10h",
      "COUNT   EQU 1000",
      "        ORG 2000h",
      "start:  lxi h,msg          ; text pointer",
      "next    mov a,m",
      "        cpi 0              // end of text?",
      "        jz done",
      "        out PORT",
      "        inx h",
      "        jmp next",
      "done:   lxi d,TABLE+1",
      "        ldax d",
      "        mvi b,HIGH(COUNT)  /* delay */",
      "        mvi c,LOW(COUNT)",
      "delay:  dcx b",
      "        mov a,b",
      "        ora c",
      "        jnz delay",
      "        hlt",
      "msg:    db 'Hallo',0",
      "TABLE:  db 0C0h, 0F9h, 0A4h",
  };
  EXPECT_EQ(AssembleIn(Syntax::Extended, program), Lines{});
  // clang-format off
  const ByteList expected = {
      0x21, 0x1E, 0x20,  // 2000 LXI H,msg (201E)
      0x7E,              // 2003 MOV A,M
      0xFE, 0x00,        // 2004 CPI 0
      0xCA, 0x0F, 0x20,  // 2006 JZ done (200F)
      0xD3, 0x10,        // 2009 OUT 10H
      0x23,              // 200B INX H
      0xC3, 0x03, 0x20,  // 200C JMP next (2003)
      0x11, 0x25, 0x20,  // 200F LXI D,TABLE+1 (2024 + 1)
      0x1A,              // 2012 LDAX D
      0x06, 0x03,        // 2013 MVI B,HIGH(1000 = 03E8)
      0x0E, 0xE8,        // 2015 MVI C,LOW
      0x0B,              // 2017 DCX B
      0x78,              // 2018 MOV A,B
      0xB1,              // 2019 ORA C
      0xC2, 0x17, 0x20,  // 201A JNZ delay (2017)
      0x76,              // 201D HLT
      0x48, 0x61, 0x6C, 0x6C, 0x6F, 0x00,  // 201E 'Hallo',0
      0xC0, 0xF9, 0xA4,  // 2024 TABLE
  };
  // clang-format on
  EXPECT_EQ(MemoryAt(0x2000, expected.size()), expected);
}

}  // namespace

namespace {

TEST(ExtendedSyntaxKey, TheLineAssemblerTakesTheExtendedForms) {
  zam::testing::ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "SYNTAX:ERWEITERT\r\n");
  const auto run =
      harness.Run("A 2000H<Enter>LOOP DCR B ; count down<Enter>JNZ LOOP<Enter>MVI A,'A'+1<Enter>END<Enter>");
  EXPECT_EQ(run.console->beepCount(), 0);
  ByteList bytes;
  for (std::uint16_t at = 0x2000; at < 0x2006; ++at) bytes.push_back(run.monitor->machine().memory.Read(at));
  EXPECT_EQ(bytes, (ByteList{0x05, 0xC2, 0x00, 0x20, 0x3E, 0x42}));
}

TEST(ExtendedSyntaxKey, SwitchedOnInTheConfigurationOnly) {
  struct Case {
    const char* config;
    bool extended;
  };
  const Case cases[] = {
      {"SYNTAX:ERWEITERT\r\n", true},
      {"syntax: erweitert\r\n", true},
      {"SYNTAX:STANDARD\r\n", false},
      {"SYNTAX:\r\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    zam::testing::ProgramHarness harness;
    harness.WriteFile("CONFIG.ZAM", c.config);
    harness.WriteFile("PROG.ZAM", zam::testing::SourceText({"ORG 2000H", "DB 'A', 1+1"}));
    const auto run = harness.Run("ASM PROG.ZAM<Enter>");
    EXPECT_EQ(run.LastAnswer() == ">ASM PROG.ZAM", c.extended) << c.config;
    EXPECT_EQ(run.monitor->machine().memory.Read(0x2000) == 0x41, c.extended) << c.config;
  }
}

}  // namespace

namespace {

TEST_F(ExtendedSyntaxTest, BatchChecksAssembleInTheConfiguredSyntax) {
  WriteFile("PROG.ZAM", "ORG 1000H\r\nMVI A,LOW(3+3) ; six\r\nHLT\r\n");
  WriteFile("PROG.TST", "source PROG.ZAM\nrun\nexpect A=06\n");
  std::ostringstream out;
  std::ostringstream err;
  const std::string test = (directory() / "PROG.TST").string();
  EXPECT_EQ(zam::check::CheckFile(test, zam::check::OutputFormat::Plain, out, err, Syntax::Extended),
            zam::check::kExitPassed)
      << out.str();
  EXPECT_EQ(zam::check::CheckFile(test, zam::check::OutputFormat::Plain, out, err, Syntax::Standard),
            zam::check::kExitFailed);
  // The program reads the key from CONFIG.ZAM in the current directory.
  const std::string command = "cd '" + directory().string() + "' && '" ZAM_BINARY "' --check PROG.TST >/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  WriteFile("CONFIG.ZAM", "SYNTAX:ERWEITERT\r\n");
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
