// The opcode table against the 8085 opcode map in Intel's assembly notation (tests/support): "d8" a
// data byte or port, "d16" a word, an empty entry undefined. Mnemonic field, length and operand
// kinds of each row are derived from that text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cpu/OpcodeTable.h"
#include "support/IntelOpcodeMap.h"

using zam::cpu::OpcodeTable;
using zam::cpu::OperandKind;
using zam::testing::kIntelOpcodeMap;

namespace {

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
  if (operand == "d16") {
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
  if (text.empty()) {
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
    const ExpectedRow expected = Expect(kIntelOpcodeMap[opcode]);
    const auto& entry = OpcodeTable[opcode];
    const std::string mnemonic(entry.Mnemonic());
    EXPECT_TRUE(mnemonic == expected.mnemonic && entry.instrLength == expected.length &&
                entry.operand1 == expected.operand1 && entry.operand2 == expected.operand2)
        << "row " << std::hex << opcode << " (" << kIntelOpcodeMap[opcode] << "): expected '" << expected.mnemonic
        << "' " << std::dec << expected.length << " " << int(expected.operand1) << "," << int(expected.operand2)
        << ", got '" << mnemonic << "' " << int(entry.instrLength) << " " << int(entry.operand1) << ","
        << int(entry.operand2);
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
