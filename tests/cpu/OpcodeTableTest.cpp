// The opcode table against the 8085 opcode map written out here in Intel's assembly notation, one
// string per opcode, 16 to a line: "d8" a data byte or port, "d16"/"a16" a word, "-" undefined.
// Mnemonic field, length and operand kinds of each row are derived from that text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cpu/OpcodeTable.h"

using zam::cpu::OpcodeTable;
using zam::cpu::OperandKind;

namespace {

// clang-format off
const char* const kOpcodeMap[256] = {
    // 0x
    "NOP", "LXI B,d16", "STAX B", "INX B", "INR B", "DCR B", "MVI B,d8", "RLC",
    "-", "DAD B", "LDAX B", "DCX B", "INR C", "DCR C", "MVI C,d8", "RRC",
    // 1x
    "-", "LXI D,d16", "STAX D", "INX D", "INR D", "DCR D", "MVI D,d8", "RAL",
    "-", "DAD D", "LDAX D", "DCX D", "INR E", "DCR E", "MVI E,d8", "RAR",
    // 2x
    "RIM", "LXI H,d16", "SHLD a16", "INX H", "INR H", "DCR H", "MVI H,d8", "DAA",
    "-", "DAD H", "LHLD a16", "DCX H", "INR L", "DCR L", "MVI L,d8", "CMA",
    // 3x
    "SIM", "LXI SP,d16", "STA a16", "INX SP", "INR M", "DCR M", "MVI M,d8", "STC",
    "-", "DAD SP", "LDA a16", "DCX SP", "INR A", "DCR A", "MVI A,d8", "CMC",
    // 4x
    "MOV B,B", "MOV B,C", "MOV B,D", "MOV B,E", "MOV B,H", "MOV B,L", "MOV B,M", "MOV B,A",
    "MOV C,B", "MOV C,C", "MOV C,D", "MOV C,E", "MOV C,H", "MOV C,L", "MOV C,M", "MOV C,A",
    // 5x
    "MOV D,B", "MOV D,C", "MOV D,D", "MOV D,E", "MOV D,H", "MOV D,L", "MOV D,M", "MOV D,A",
    "MOV E,B", "MOV E,C", "MOV E,D", "MOV E,E", "MOV E,H", "MOV E,L", "MOV E,M", "MOV E,A",
    // 6x
    "MOV H,B", "MOV H,C", "MOV H,D", "MOV H,E", "MOV H,H", "MOV H,L", "MOV H,M", "MOV H,A",
    "MOV L,B", "MOV L,C", "MOV L,D", "MOV L,E", "MOV L,H", "MOV L,L", "MOV L,M", "MOV L,A",
    // 7x
    "MOV M,B", "MOV M,C", "MOV M,D", "MOV M,E", "MOV M,H", "MOV M,L", "HLT", "MOV M,A",
    "MOV A,B", "MOV A,C", "MOV A,D", "MOV A,E", "MOV A,H", "MOV A,L", "MOV A,M", "MOV A,A",
    // 8x
    "ADD B", "ADD C", "ADD D", "ADD E", "ADD H", "ADD L", "ADD M", "ADD A",
    "ADC B", "ADC C", "ADC D", "ADC E", "ADC H", "ADC L", "ADC M", "ADC A",
    // 9x
    "SUB B", "SUB C", "SUB D", "SUB E", "SUB H", "SUB L", "SUB M", "SUB A",
    "SBB B", "SBB C", "SBB D", "SBB E", "SBB H", "SBB L", "SBB M", "SBB A",
    // Ax
    "ANA B", "ANA C", "ANA D", "ANA E", "ANA H", "ANA L", "ANA M", "ANA A",
    "XRA B", "XRA C", "XRA D", "XRA E", "XRA H", "XRA L", "XRA M", "XRA A",
    // Bx
    "ORA B", "ORA C", "ORA D", "ORA E", "ORA H", "ORA L", "ORA M", "ORA A",
    "CMP B", "CMP C", "CMP D", "CMP E", "CMP H", "CMP L", "CMP M", "CMP A",
    // Cx
    "RNZ", "POP B", "JNZ a16", "JMP a16", "CNZ a16", "PUSH B", "ADI d8", "RST 0",
    "RZ", "RET", "JZ a16", "-", "CZ a16", "CALL a16", "ACI d8", "RST 1",
    // Dx
    "RNC", "POP D", "JNC a16", "OUT d8", "CNC a16", "PUSH D", "SUI d8", "RST 2",
    "RC", "-", "JC a16", "IN d8", "CC a16", "-", "SBI d8", "RST 3",
    // Ex
    "RPO", "POP H", "JPO a16", "XTHL", "CPO a16", "PUSH H", "ANI d8", "RST 4",
    "RPE", "PCHL", "JPE a16", "XCHG", "CPE a16", "-", "XRI d8", "RST 5",
    // Fx
    "RP", "POP PSW", "JP a16", "DI", "CP a16", "PUSH PSW", "ORI d8", "RST 6",
    "RM", "SPHL", "JM a16", "EI", "CM a16", "-", "CPI d8", "RST 7",
};
// clang-format on

struct ExpectedRow {
  std::string mnemonic;  // padded to four
  unsigned length = 1;
  OperandKind operand1 = OperandKind::None;
  OperandKind operand2 = OperandKind::None;
};

OperandKind KindOf(std::string_view operand, unsigned& length) {
  if (operand == "d8") {
    length += 1;
    return OperandKind::Immediate8;
  }
  if (operand == "d16" || operand == "a16") {
    length += 2;
    return OperandKind::Immediate16;
  }
  const std::string_view registers[] = {"A", "B", "C", "D", "E", "H", "L", "M"};
  for (std::size_t i = 0; i < 8; ++i)
    if (operand == registers[i]) return static_cast<OperandKind>(3 + i);
  if (operand == "SP") return OperandKind::SP;
  if (operand == "PSW") return OperandKind::PSW;
  ADD_FAILURE() << "unknown operand '" << operand << "' in the test's opcode map";
  return OperandKind::None;
}

ExpectedRow Expect(std::string_view text) {
  ExpectedRow row;
  if (text == "-") {
    row.mnemonic = "----";
    return row;
  }
  const auto blank = text.find(' ');
  row.mnemonic = std::string(text.substr(0, blank));
  std::string_view operands = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
  if (row.mnemonic == "RST") {  // the restart number joins the mnemonic
    row.mnemonic += operands;
    operands = {};
  }
  row.mnemonic.resize(4, ' ');
  if (!operands.empty()) {
    const auto comma = operands.find(',');
    row.operand1 = KindOf(operands.substr(0, comma), row.length);
    if (comma != std::string_view::npos) row.operand2 = KindOf(operands.substr(comma + 1), row.length);
  }
  return row;
}

TEST(OpcodeTable, EveryRowMatchesThePublishedOpcodeMap) {
  for (unsigned opcode = 0; opcode < 256; ++opcode) {
    const ExpectedRow expected = Expect(kOpcodeMap[opcode]);
    const auto& entry = OpcodeTable[opcode];
    const std::string mnemonic(entry.Mnemonic());
    EXPECT_TRUE(mnemonic == expected.mnemonic && entry.instrLength == expected.length &&
                entry.operand1 == expected.operand1 && entry.operand2 == expected.operand2)
        << "row " << std::hex << opcode << " (" << kOpcodeMap[opcode] << "): expected '" << expected.mnemonic << "' "
        << std::dec << expected.length << " " << int(expected.operand1) << "," << int(expected.operand2) << ", got '"
        << mnemonic << "' " << int(entry.instrLength) << " " << int(entry.operand1) << "," << int(entry.operand2);
  }
}

TEST(OpcodeTable, GroupCountsOfThePublishedSet) {
  int undefined = 0, moves = 0, twoByte = 0, threeByte = 0;
  for (const auto& entry : OpcodeTable) {
    if (entry.Mnemonic() == "----") ++undefined;
    if (entry.Mnemonic() == "MOV ") ++moves;
    if (entry.instrLength == 2) ++twoByte;
    if (entry.instrLength == 3) ++threeByte;
  }
  EXPECT_EQ(undefined, 10);
  EXPECT_EQ(moves, 63);
  // MVI ×8, 8 immediate arithmetic/logic, IN, OUT.
  EXPECT_EQ(twoByte, 18);
  // LXI ×4, LDA STA LHLD SHLD, JMP + 8 Jcc, CALL + 8 Ccc.
  EXPECT_EQ(threeByte, 26);
}

}  // namespace
