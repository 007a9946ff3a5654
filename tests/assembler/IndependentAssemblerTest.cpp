// Programs in the style of textbooks and lab sheets, assembled in the extended syntax and compared
// byte for byte, over the whole 64 KiB, with what an independent assembler makes of the same source
// (asm80, an 8080 assembler from the npm registry that CI installs when it can). That assembler
// spells some forms its own way, and the test rewrites exactly those (ToIndependentSpelling):
// HIGH(x) and LOW(x) as >x and <x; MACRO, ENDM, REPT, IF, ELSE, ENDIF and SET with a dot; a macro's
// parameters as %%1, %%2 and its LOCAL names as %%M...; EQ, NE, AND, OR and MOD as =, !=, &, | and
// %. The programs keep to the 8080 subset, since it knows neither RIM nor SIM, and to what that
// assembler reads as we do (each parameter at most once in a line, no SET that uses its own name, no
// comparisons but EQ and NE).
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/AssemblerTestSupport.h"
#include "progfiles/HexLoader.h"

namespace {

using zam::assembler::Syntax;
using zam::testing::AssemblyFixture;
using zam::testing::kUntouched;

// The independent assembler: $ZAM_ASM80 when set, otherwise asm80 on PATH; empty when neither.
std::string IndependentAssembler() {
  // The value is taken as it stands, without a look at whether it can be run: a wrong path makes
  // the test fail at its first program instead of skipping it. A variable that is set but empty
  // counts as not set.
  if (const char* path = std::getenv("ZAM_ASM80"); path != nullptr && *path != '\0') return path;
  // command -v gives exit status 0 when the shell finds the name. The bare name is returned, so
  // the shell looks it up on PATH again for each run.
  if (std::system("command -v asm80 >/dev/null 2>&1") == 0) return "asm80";
  return {};
}

// One source for both assemblers. The lines carry no line ends: ours gets them joined with CR LF,
// the other gets them respelled with LF.
struct Program {
  const char* name;
  std::vector<std::string> lines;
};

// clang-format off
const Program kPrograms[] = {
    {"string table and output loop", {
        "; print a zero-terminated string on port F0",
        "        ORG 1000H",
        "START:  LXI H,MESSAGE     ; HL -> text",
        "NEXT    MOV A,M",
        "        ORA A",
        "        JZ DONE",
        "        OUT 0F0h",
        "        INX H",
        "        JMP NEXT",
        "DONE:   HLT",
        "MESSAGE: DB 'HELLO, 8085',0DH,0AH,0",
        "        DB \"ZAM\",0",
    }},
    {"delay loop with HIGH and LOW", {
        "COUNT   EQU 3000",
        "        ORG 2000H",
        "DELAY:  MVI B,HIGH(COUNT)",
        "        MVI C,LOW(COUNT)",
        "LOOP:   DCX B",
        "        MOV A,B",
        "        ORA C",
        "        JNZ LOOP",
        "        RET",
        "        DW COUNT, COUNT*2, (COUNT+4)/2, COUNT-1",
    }},
    {"lookup table addressed with TABLE+1", {
        "        ORG 0100H",
        "        LXI H,TABLE+1",
        "        MOV A,M",
        "        LDA TABLE+2",
        "        LXI D,TABLE+ENTRIES-1",
        "        MVI A,ENTRIES",
        "        CPI 'A'",
        "        JMP FINISH",
        "TABLE:  DB 3FH,06H,5BH,4FH,66H,6DH,7DH,07H,7FH,6FH",
        "ENTRIES EQU 10",
        "HERE:   DW $, HERE, TABLE",
        "FINISH: HLT",
    }},
    {"block move with debug output", {
        "; Blockverschiebung: COUNT Bytes von SOURCE nach DEST",
        "DEBUG   EQU 1",
        "COUNT   EQU 10H",
        "SOURCE  EQU 2000H",
        "DEST    EQU 3000H",
        "        ORG 1000H",
        "MOVE:   LXI H,SOURCE",
        "        LXI D,DEST",
        "        MVI B,COUNT",
        "NEXT:   MOV A,M",
        "        STAX D",
        "        INX H",
        "        INX D",
        "        DCR B",
        "        JNZ NEXT",
        "        IF DEBUG AND (COUNT NE 8)",
        "        MVI A,LOW(DEST+COUNT)",
        "        OUT 0FFH",
        "        ELSE",
        "        NOP",
        "        ENDIF",
        "        HLT",
    }},
    {"BCD addition of two four-digit numbers", {
        "        ORG 1100H",
        "BCDADD: LXI H,NUM1",
        "        LXI D,NUM2",
        "        LDAX D",
        "        ADD M",
        "        DAA",
        "        STA RESULT",
        "        INX H",
        "        INX D",
        "        LDAX D",
        "        ADC M",
        "        DAA",
        "        STA RESULT+1",
        "        RET",
        "NUM1:   DB 45H, 12H",
        "NUM2:   DB 78H, 09H",
        "RESULT: DS 2",
        "        DB 0EEH",
    }},
    {"delay loops from a macro", {
        "DELAY   MACRO COUNT",
        "        LOCAL WAIT",
        "        MVI C,COUNT",
        "WAIT:   DCR C",
        "        JNZ WAIT",
        "        ENDM",
        "LONG    MACRO OUTER,INNER",
        "        LOCAL AGAIN",
        "        MVI B,OUTER",
        "AGAIN:  DELAY INNER",
        "        DCR B",
        "        JNZ AGAIN",
        "        ENDM",
        "        ORG 1200H",
        "PAUSE:  DELAY 10",
        "        DELAY 200",
        "        LONG 5,100",
        "        REPT 3",
        "        NOP",
        "        ENDM",
        "        RET",
    }},
    {"seven-segment table", {
        "SEGPORT EQU 0F0H",
        "        ORG 1300H",
        "SHOW:   ANI 0FH",
        "        MOV E,A",
        "        MVI D,0",
        "        LXI H,SEGTAB",
        "        DAD D",
        "        MOV A,M",
        "        OUT SEGPORT",
        "        RET",
        "SEGTAB: DB 3FH,06H,5BH,4FH,66H,6DH,7DH,07H",
        "        DB 7FH,6FH,77H,7CH,39H,5EH,79H,71H",
        "TABEND  EQU $",
        "        DB TABEND-SEGTAB, (TABEND-SEGTAB) MOD 6",
    }},
    {"a macro library for 16-bit operations", {
        "ADD16   MACRO",
        "        DAD D",
        "        ENDM",
        "SUB16   MACRO",
        "        MOV A,L",
        "        SUB E",
        "        MOV L,A",
        "        MOV A,H",
        "        SBB D",
        "        MOV H,A",
        "        ENDM",
        "LOAD16  MACRO PAIR,VALUE",
        "        LXI PAIR,VALUE",
        "        ENDM",
        "STORE16 MACRO ADDR",
        "        SHLD ADDR",
        "        ENDM",
        "        ORG 1400H",
        "        LOAD16 H,1234H",
        "        LOAD16 D,0111H",
        "        ADD16",
        "        STORE16 RES1",
        "        SUB16",
        "        STORE16 RES2",
        "        HLT",
        "RES1:   DW 0",
        "RES2:   DW 0",
    }},
    {"conditional debug code", {
        "DEBUG   EQU 1",
        "TRACE   EQU 0",
        "LEVEL   SET 2",
        "        ORG 1500H",
        "        IF DEBUG",
        "        MVI A,LEVEL",
        "        IF LEVEL EQ 2",
        "        OUT 1",
        "        ELSE",
        "        OUT 2",
        "        ENDIF",
        "        ENDIF",
        "        IF TRACE OR (LEVEL NE 2)",
        "        OUT 3",
        "        ENDIF",
        "LEVEL   SET 3",
        "        DB LEVEL AND 0FH, LEVEL OR 80H, 17 MOD 5",
        "        HLT",
    }},
    {"forward references in expressions", {
        "        ORG 4000H",
        "        JMP LATER+3",
        "        LXI SP,STACK+100H",
        "        CALL ROUTINE",
        "        DB LOW(ROUTINE), HIGH(ROUTINE)",
        "        DW ROUTINE-4000H",
        "LATER:  NOP",
        "        NOP",
        "        NOP",
        "        HLT",
        "ROUTINE: PUSH PSW",
        "        POP PSW",
        "        RET",
        "STACK   EQU 5000H",
    }},
};
// clang-format on

// The same program as asm80 spells it.
std::string ToIndependentSpelling(const std::vector<std::string>& lines) {
  // The argument may hold only capitals, digits, _ and +. HIGH(COUNT) becomes >COUNT, but an
  // argument with a minus, a space or a %% parameter does not match and stays as written.
  static const std::regex high(R"(HIGH\(([A-Z0-9_+]+)\))"), low(R"(LOW\(([A-Z0-9_+]+)\))");
  // The name must stand in the first column. Group 2 is everything to the end of the line, so a
  // comment there would be read as parameters; it is empty for a macro without any.
  static const std::regex macro(R"(^(\w+)\s+MACRO\b\s*(.*)$)");
  // These words count only as the first on an indented line. Group 1 keeps the indentation, and a
  // label in front would prevent the match.
  static const std::regex directive(R"(^(\s+)(ENDM|REPT|IF|ELSE|ENDIF)\b)");
  static const std::regex set(R"(^(\w+)\s+SET\b)");
  // Group 1 is the whole rest of the line, so each LOCAL line can declare just one name.
  static const std::regex local(R"(^\s+LOCAL\s+(.*)$)");
  // The word boundaries keep EQ from matching in EQU and OR from matching in ORG, ORA or STORE16.
  static const std::vector<std::pair<std::regex, std::string>> operators = {
      {std::regex(R"(\bEQ\b)"), "="}, {std::regex(R"(\bNE\b)"), "!="}, {std::regex(R"(\bAND\b)"), "&"},
      {std::regex(R"(\bOR\b)"), "|"}, {std::regex(R"(\bMOD\b)"), "%"}, {std::regex(R"(\bGT\b)"), ">"},
      {std::regex(R"(\bLT\b)"), "<"}};
  std::string text;
  // Filled by the MACRO and LOCAL lines and emptied at ENDM, so that a parameter such as COUNT is
  // replaced in the macro's body but not where the program uses the same name elsewhere.
  std::vector<std::pair<std::regex, std::string>> names;  // of the macro being defined
  for (std::string line : lines) {
    std::smatch match;
    if (std::regex_match(line, match, macro)) {
      names.clear();
      std::istringstream parameters(match[2].str());
      std::string parameter;
      // Parameters are numbered in order: OUTER,INNER gives %%1 and %%2. Blanks are not trimmed,
      // so the list must be written without spaces around the commas.
      for (int number = 1; std::getline(parameters, parameter, ',');)
        if (!parameter.empty())
          names.emplace_back(std::regex("\\b" + parameter + "\\b"), "%%" + std::to_string(number++));
      // The parameter names are dropped here because the body refers to them by number.
      text += match[1].str() + " .macro\n";
      continue;
    }
    // A LOCAL line gives no output, only a further replacement: after LOCAL WAIT, the line WAIT:
    // DCR C becomes %%MWAIT: DCR C.
    if (std::regex_match(line, match, local)) {
      names.emplace_back(std::regex("\\b" + match[1].str() + "\\b"), "%%M" + match[1].str());
      continue;
    }
    const std::size_t comment = line.find(';');
    // Comments go first, so the replacements below see only code. A line with a single quote is
    // left whole, since its semicolon could belong to a string; such a line should therefore have
    // no comment.
    if (comment != std::string::npos && line.find('\'') == std::string::npos) line.erase(comment);
    for (const auto& [name, replacement] : names) line = std::regex_replace(line, name, replacement);
    // IF DEBUG AND (COUNT NE 8) becomes IF DEBUG & (COUNT != 8); the next step puts the dot before
    // IF.
    for (const auto& [word, replacement] : operators) line = std::regex_replace(line, word, replacement);
    line = std::regex_replace(line, directive, "$1.$2");
    // Looks for the dotted form, so it must follow the directive step. The ENDM of a REPT clears
    // the names too, which is why a REPT must stay outside macro bodies.
    if (line.find(".ENDM") != std::string::npos) names.clear();
    line = std::regex_replace(line, set, "$1 .SET");
    text += std::regex_replace(std::regex_replace(line, high, ">$1"), low, "<$1") + "\n";
  }
  return text;
}

// Adds nothing to the fixture; it gives the comparison a suite name of its own.
class IndependentAssemblerTest : public AssemblyFixture {};

TEST_F(IndependentAssemblerTest, TextbookProgramsGiveTheSameBytes) {
  const std::string independent = IndependentAssembler();
  if (independent.empty()) GTEST_SKIP() << "no independent assembler: install asm80 (npm install -g asm80)";
  for (const Program& program : kPrograms) {
    std::string ours;
    for (const std::string& line : program.lines) ours += line + "\r\n";
    WriteFile("OTHER.A80", ToIndependentSpelling(program.lines));
    // The file names are relative, so the fixture's files must lie in the current directory. Both
    // output streams go to the log, which the assertion below prints if the command fails.
    const std::string command = "'" + independent + "' -m I8080 -o OTHER.HEX OTHER.A80 >OTHER.LOG 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << program.name << "\n" << ReadFile("OTHER.LOG");
    zam::cpu::SimMemory expected;
    expected.Allocate(zam::cpu::SimMemory::kFullSize);
    // Both memories start with the same filler, so addresses that neither assembler writes compare
    // equal. The counter is an int because a 16-bit one would wrap to 0 and never reach 10000H.
    for (int address = 0; address < 0x10000; ++address) expected.Write(static_cast<std::uint16_t>(address), kUntouched);
    const std::string records = ReadFile("OTHER.HEX");
    // Exit status 0 alone does not prove that there is code. An end record by itself is 11
    // characters, 13 with CR LF.
    ASSERT_GT(records.size(), 30u) << program.name << ": the independent assembler made no code\n" << records;
    zam::progfiles::HexTextLines lines(records);
    ASSERT_EQ(zam::progfiles::LoadHexRecords(lines, expected).status, zam::progfiles::HexLoadResult::Status::Loaded)
        << program.name << "\n"
        << records;

    // The fixture's memory lasts through all the programs. The first fills 33 bytes from 1000H and
    // the block move only 21, so without this the old bytes from 1015H on would show up as
    // differences.
    for (int address = 0; address < 0x10000; ++address) memory.Write(static_cast<std::uint16_t>(address), kUntouched);
    assembler.SetSyntax(Syntax::Extended);
    AssembleText(ours);
    // Does not stop the test, so the bytes are compared even after an error and both findings are
    // reported.
    EXPECT_TRUE(Errors().empty()) << program.name << "\n" << ReadFile("PROG.LST");
    int differences = 0;
    // Stops after eight differences: one instruction of the wrong length shifts everything behind
    // it and would flood the report.
    for (int address = 0; address < 0x10000 && differences < 8; ++address) {
      const auto at = static_cast<std::uint16_t>(address);
      if (memory.Read(at) != expected.Read(at)) {
        ++differences;
        // The casts to int print the bytes as numbers instead of characters; std::hex stays in
        // force for both.
        ADD_FAILURE() << program.name << ": at " << std::hex << address << " ours " << int(memory.Read(at))
                      << ", the independent assembler's " << int(expected.Read(at));
      }
    }
  }
}

}  // namespace
