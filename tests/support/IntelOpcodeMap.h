// The 8085 opcode map as Intel publishes it, written out here for the tests so that the CPU's opcode
// table and the assembler's encoding are each checked against a table that is not their own. Entry n is
// the instruction with opcode n; "d8" stands for a byte operand, "d16" for a word operand, and an
// empty entry for an opcode that the 8085 does not define.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zam::testing {

// clang-format off
inline constexpr std::array<std::string_view, 256> kIntelOpcodeMap = {
    // 0x00
    "NOP", "LXI B,d16", "STAX B", "INX B", "INR B", "DCR B", "MVI B,d8", "RLC",
    "", "DAD B", "LDAX B", "DCX B", "INR C", "DCR C", "MVI C,d8", "RRC",
    // 0x10
    "", "LXI D,d16", "STAX D", "INX D", "INR D", "DCR D", "MVI D,d8", "RAL",
    "", "DAD D", "LDAX D", "DCX D", "INR E", "DCR E", "MVI E,d8", "RAR",
    // 0x20
    "RIM", "LXI H,d16", "SHLD d16", "INX H", "INR H", "DCR H", "MVI H,d8", "DAA",
    "", "DAD H", "LHLD d16", "DCX H", "INR L", "DCR L", "MVI L,d8", "CMA",
    // 0x30
    "SIM", "LXI SP,d16", "STA d16", "INX SP", "INR M", "DCR M", "MVI M,d8", "STC",
    "", "DAD SP", "LDA d16", "DCX SP", "INR A", "DCR A", "MVI A,d8", "CMC",
    // 0x40
    "MOV B,B", "MOV B,C", "MOV B,D", "MOV B,E", "MOV B,H", "MOV B,L", "MOV B,M", "MOV B,A",
    "MOV C,B", "MOV C,C", "MOV C,D", "MOV C,E", "MOV C,H", "MOV C,L", "MOV C,M", "MOV C,A",
    // 0x50
    "MOV D,B", "MOV D,C", "MOV D,D", "MOV D,E", "MOV D,H", "MOV D,L", "MOV D,M", "MOV D,A",
    "MOV E,B", "MOV E,C", "MOV E,D", "MOV E,E", "MOV E,H", "MOV E,L", "MOV E,M", "MOV E,A",
    // 0x60
    "MOV H,B", "MOV H,C", "MOV H,D", "MOV H,E", "MOV H,H", "MOV H,L", "MOV H,M", "MOV H,A",
    "MOV L,B", "MOV L,C", "MOV L,D", "MOV L,E", "MOV L,H", "MOV L,L", "MOV L,M", "MOV L,A",
    // 0x70
    "MOV M,B", "MOV M,C", "MOV M,D", "MOV M,E", "MOV M,H", "MOV M,L", "HLT", "MOV M,A",
    "MOV A,B", "MOV A,C", "MOV A,D", "MOV A,E", "MOV A,H", "MOV A,L", "MOV A,M", "MOV A,A",
    // 0x80
    "ADD B", "ADD C", "ADD D", "ADD E", "ADD H", "ADD L", "ADD M", "ADD A",
    "ADC B", "ADC C", "ADC D", "ADC E", "ADC H", "ADC L", "ADC M", "ADC A",
    // 0x90
    "SUB B", "SUB C", "SUB D", "SUB E", "SUB H", "SUB L", "SUB M", "SUB A",
    "SBB B", "SBB C", "SBB D", "SBB E", "SBB H", "SBB L", "SBB M", "SBB A",
    // 0xA0
    "ANA B", "ANA C", "ANA D", "ANA E", "ANA H", "ANA L", "ANA M", "ANA A",
    "XRA B", "XRA C", "XRA D", "XRA E", "XRA H", "XRA L", "XRA M", "XRA A",
    // 0xB0
    "ORA B", "ORA C", "ORA D", "ORA E", "ORA H", "ORA L", "ORA M", "ORA A",
    "CMP B", "CMP C", "CMP D", "CMP E", "CMP H", "CMP L", "CMP M", "CMP A",
    // 0xC0
    "RNZ", "POP B", "JNZ d16", "JMP d16", "CNZ d16", "PUSH B", "ADI d8", "RST 0",
    "RZ", "RET", "JZ d16", "", "CZ d16", "CALL d16", "ACI d8", "RST 1",
    // 0xD0
    "RNC", "POP D", "JNC d16", "OUT d8", "CNC d16", "PUSH D", "SUI d8", "RST 2",
    "RC", "", "JC d16", "IN d8", "CC d16", "", "SBI d8", "RST 3",
    // 0xE0
    "RPO", "POP H", "JPO d16", "XTHL", "CPO d16", "PUSH H", "ANI d8", "RST 4",
    "RPE", "PCHL", "JPE d16", "XCHG", "CPE d16", "", "XRI d8", "RST 5",
    // 0xF0
    "RP", "POP PSW", "JP d16", "DI", "CP d16", "PUSH PSW", "ORI d8", "RST 6",
    "RM", "SPHL", "JM d16", "EI", "CM d16", "", "CPI d8", "RST 7",
};
// clang-format on

// The line that the map gives for an opcode followed by the bytes 5A C3, as the disassembler writes
// it: the mnemonic padded to four characters and a blank ("----" for an undefined opcode, the
// restart number joined to RST), then the operands, a data byte as 5A and a word as `word` (C35A in
// numbers, or the name that stands for it).
inline std::string PublishedLine(std::string_view published, std::string_view word = "C35A") {
  if (published.empty()) return "---- ";
  const std::size_t blank = published.find(' ');
  std::string mnemonic(published.substr(0, blank));
  std::string operands = blank == std::string_view::npos ? "" : std::string(published.substr(blank + 1));
  if (mnemonic == "RST") {
    mnemonic += operands;
    operands.clear();
  }
  mnemonic.resize(4, ' ');
  if (const std::size_t at = operands.find("d16"); at != std::string::npos) operands.replace(at, 3, word);
  if (const std::size_t at = operands.find("d8"); at != std::string::npos) operands.replace(at, 2, "5A");
  return mnemonic + " " + operands;
}

}  // namespace zam::testing
