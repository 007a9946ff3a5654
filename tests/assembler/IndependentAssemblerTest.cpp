// Programs in the style of textbooks and lab sheets, assembled in the extended syntax and compared
// byte for byte, over the whole 64 KiB, with what an independent assembler makes of the same source
// (asm80, an 8080 assembler from the npm registry that CI installs when it can). That assembler
// spells HIGH(x) and LOW(x) as >x and <x; the test rewrites those two forms and nothing else. The
// programs keep to the 8080 subset, since it knows neither RIM nor SIM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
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
  if (const char* path = std::getenv("ZAM_ASM80"); path != nullptr && *path != '\0') return path;
  if (std::system("command -v asm80 >/dev/null 2>&1") == 0) return "asm80";
  return {};
}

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

class IndependentAssemblerTest : public AssemblyFixture {};

TEST_F(IndependentAssemblerTest, TextbookProgramsGiveTheSameBytes) {
  const std::string independent = IndependentAssembler();
  if (independent.empty()) GTEST_SKIP() << "no independent assembler: install asm80 (npm install -g asm80)";
  const std::regex high(R"(HIGH\(([A-Z0-9_]+)\))"), low(R"(LOW\(([A-Z0-9_]+)\))");
  for (const Program& program : kPrograms) {
    std::string ours, theirs;
    for (const std::string& line : program.lines) {
      ours += line + "\r\n";
      theirs += std::regex_replace(std::regex_replace(line, high, ">$1"), low, "<$1") + "\n";
    }
    WriteFile("OTHER.A80", theirs);
    const std::string command = "'" + independent + "' -m I8080 -o OTHER.HEX OTHER.A80 >OTHER.LOG 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << program.name << "\n" << ReadFile("OTHER.LOG");
    zam::cpu::SimMemory expected;
    expected.Allocate(zam::cpu::SimMemory::kFullSize);
    for (int address = 0; address < 0x10000; ++address) expected.Write(static_cast<std::uint16_t>(address), kUntouched);
    const std::string records = ReadFile("OTHER.HEX");
    zam::progfiles::HexTextLines lines(records);
    ASSERT_EQ(zam::progfiles::LoadHexRecords(lines, expected).status, zam::progfiles::HexLoadResult::Status::Loaded)
        << program.name << "\n"
        << records;

    for (int address = 0; address < 0x10000; ++address) memory.Write(static_cast<std::uint16_t>(address), kUntouched);
    assembler.SetSyntax(Syntax::Extended);
    AssembleText(ours);
    EXPECT_TRUE(Errors().empty()) << program.name << "\n" << ReadFile("PROG.LST");
    int differences = 0;
    for (int address = 0; address < 0x10000 && differences < 8; ++address) {
      const auto at = static_cast<std::uint16_t>(address);
      if (memory.Read(at) != expected.Read(at)) {
        ++differences;
        ADD_FAILURE() << program.name << ": at " << std::hex << address << " ours " << int(memory.Read(at))
                      << ", the independent assembler's " << int(expected.Read(at));
      }
    }
  }
}

}  // namespace
