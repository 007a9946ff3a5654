// The disassembler for all 256 opcodes against lines written out here, with the operand bytes
// 5A C3 after every opcode; the described example lines with addresses; wrapping at FFFF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/Machine.h"
#include "debugger/Disassembler.h"

using zam::debugger::AddressField;
using zam::debugger::DisassembleInstruction;

namespace {

// The line of each opcode followed by 5A C3: the mnemonic field is four characters and a blank.
// clang-format off
const char* const kLines[256] = {
    // 0x
    "NOP  ", "LXI  B,C35A", "STAX B", "INX  B", "INR  B", "DCR  B", "MVI  B,5A", "RLC  ",
    "---- ", "DAD  B", "LDAX B", "DCX  B", "INR  C", "DCR  C", "MVI  C,5A", "RRC  ",
    // 1x
    "---- ", "LXI  D,C35A", "STAX D", "INX  D", "INR  D", "DCR  D", "MVI  D,5A", "RAL  ",
    "---- ", "DAD  D", "LDAX D", "DCX  D", "INR  E", "DCR  E", "MVI  E,5A", "RAR  ",
    // 2x
    "RIM  ", "LXI  H,C35A", "SHLD C35A", "INX  H", "INR  H", "DCR  H", "MVI  H,5A", "DAA  ",
    "---- ", "DAD  H", "LHLD C35A", "DCX  H", "INR  L", "DCR  L", "MVI  L,5A", "CMA  ",
    // 3x
    "SIM  ", "LXI  SP,C35A", "STA  C35A", "INX  SP", "INR  M", "DCR  M", "MVI  M,5A", "STC  ",
    "---- ", "DAD  SP", "LDA  C35A", "DCX  SP", "INR  A", "DCR  A", "MVI  A,5A", "CMC  ",
    // 4x
    "MOV  B,B", "MOV  B,C", "MOV  B,D", "MOV  B,E", "MOV  B,H", "MOV  B,L", "MOV  B,M", "MOV  B,A",
    "MOV  C,B", "MOV  C,C", "MOV  C,D", "MOV  C,E", "MOV  C,H", "MOV  C,L", "MOV  C,M", "MOV  C,A",
    // 5x
    "MOV  D,B", "MOV  D,C", "MOV  D,D", "MOV  D,E", "MOV  D,H", "MOV  D,L", "MOV  D,M", "MOV  D,A",
    "MOV  E,B", "MOV  E,C", "MOV  E,D", "MOV  E,E", "MOV  E,H", "MOV  E,L", "MOV  E,M", "MOV  E,A",
    // 6x
    "MOV  H,B", "MOV  H,C", "MOV  H,D", "MOV  H,E", "MOV  H,H", "MOV  H,L", "MOV  H,M", "MOV  H,A",
    "MOV  L,B", "MOV  L,C", "MOV  L,D", "MOV  L,E", "MOV  L,H", "MOV  L,L", "MOV  L,M", "MOV  L,A",
    // 7x
    "MOV  M,B", "MOV  M,C", "MOV  M,D", "MOV  M,E", "MOV  M,H", "MOV  M,L", "HLT  ", "MOV  M,A",
    "MOV  A,B", "MOV  A,C", "MOV  A,D", "MOV  A,E", "MOV  A,H", "MOV  A,L", "MOV  A,M", "MOV  A,A",
    // 8x
    "ADD  B", "ADD  C", "ADD  D", "ADD  E", "ADD  H", "ADD  L", "ADD  M", "ADD  A",
    "ADC  B", "ADC  C", "ADC  D", "ADC  E", "ADC  H", "ADC  L", "ADC  M", "ADC  A",
    // 9x
    "SUB  B", "SUB  C", "SUB  D", "SUB  E", "SUB  H", "SUB  L", "SUB  M", "SUB  A",
    "SBB  B", "SBB  C", "SBB  D", "SBB  E", "SBB  H", "SBB  L", "SBB  M", "SBB  A",
    // Ax
    "ANA  B", "ANA  C", "ANA  D", "ANA  E", "ANA  H", "ANA  L", "ANA  M", "ANA  A",
    "XRA  B", "XRA  C", "XRA  D", "XRA  E", "XRA  H", "XRA  L", "XRA  M", "XRA  A",
    // Bx
    "ORA  B", "ORA  C", "ORA  D", "ORA  E", "ORA  H", "ORA  L", "ORA  M", "ORA  A",
    "CMP  B", "CMP  C", "CMP  D", "CMP  E", "CMP  H", "CMP  L", "CMP  M", "CMP  A",
    // Cx
    "RNZ  ", "POP  B", "JNZ  C35A", "JMP  C35A", "CNZ  C35A", "PUSH B", "ADI  5A", "RST0 ",
    "RZ   ", "RET  ", "JZ   C35A", "---- ", "CZ   C35A", "CALL C35A", "ACI  5A", "RST1 ",
    // Dx
    "RNC  ", "POP  D", "JNC  C35A", "OUT  5A", "CNC  C35A", "PUSH D", "SUI  5A", "RST2 ",
    "RC   ", "---- ", "JC   C35A", "IN   5A", "CC   C35A", "---- ", "SBI  5A", "RST3 ",
    // Ex
    "RPO  ", "POP  H", "JPO  C35A", "XTHL ", "CPO  C35A", "PUSH H", "ANI  5A", "RST4 ",
    "RPE  ", "PCHL ", "JPE  C35A", "XCHG ", "CPE  C35A", "---- ", "XRI  5A", "RST5 ",
    // Fx
    "RP   ", "POP  PSW", "JP   C35A", "DI   ", "CP   C35A", "PUSH PSW", "ORI  5A", "RST6 ",
    "RM   ", "SPHL ", "JM   C35A", "EI   ", "CM   C35A", "---- ", "CPI  5A", "RST7 ",
};
// clang-format on

// The instruction's length as its line shows it: a data byte adds one, a word two.
unsigned LengthShownBy(const std::string& line) {
  if (line.size() >= 4 && line.compare(line.size() - 4, 4, "C35A") == 0) return 3;
  if (line.size() >= 3 &&
      (line.compare(line.size() - 3, 3, ",5A") == 0 || line.compare(line.size() - 3, 3, " 5A") == 0))
    return 2;
  return 1;
}

zam::cpu::SimMemory FullMemory() {
  zam::cpu::SimMemory memory;
  EXPECT_TRUE(memory.Allocate(zam::cpu::SimMemory::kFullSize));
  return memory;
}

TEST(Disassembler, EveryOpcode) {
  zam::cpu::SimMemory memory = FullMemory();
  for (unsigned opcode = 0; opcode < 256; ++opcode) {
    const std::uint16_t address = 0x4000;
    memory.Write(address, static_cast<std::uint8_t>(opcode));
    memory.Write(address + 1, 0x5A);
    memory.Write(address + 2, 0xC3);
    const std::string expected = kLines[opcode];
    const auto line = DisassembleInstruction(memory, address, AddressField::Omitted);
    const auto shown = DisassembleInstruction(memory, address, AddressField::Shown);
    EXPECT_EQ(line.text, expected) << "opcode " << std::hex << opcode;
    EXPECT_EQ(shown.text, "4000: " + expected) << "opcode " << std::hex << opcode;
    EXPECT_LE(shown.text.size(), 18u) << "opcode " << std::hex << opcode;
    EXPECT_EQ(line.nextAddress, address + LengthShownBy(expected)) << "opcode " << std::hex << opcode;
  }
}

// The lines that the listing's description spells out: its example listing, the operand forms of
// MVI M and LXI SP, and operands read across FFFF.
TEST(Disassembler, DescribedLines) {
  struct Case {
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
    const char* line;
    std::uint16_t next;
  };
  // clang-format off
  const Case cases[] = {
      {0x1800, {0x3E, 0x05},       "1800: MVI  A,05",   0x1802},
      {0x1802, {0x21, 0x00, 0x20}, "1802: LXI  H,2000", 0x1805},
      {0x1805, {0x77},             "1805: MOV  M,A",    0x1806},
      {0x1806, {0xDB, 0x20},       "1806: IN   20",     0x1808},
      {0x1808, {0xF5},             "1808: PUSH PSW",    0x1809},
      {0x1809, {0xC3, 0x00, 0x18}, "1809: JMP  1800",   0x180C},
      {0x180C, {0xFF},             "180C: RST7 ",       0x180D},
      {0x180D, {0x00},             "180D: NOP  ",       0x180E},
      {0x180E, {0x08},             "180E: ---- ",       0x180F},
      {0x2000, {0x36, 0x5A},       "2000: MVI  M,5A",   0x2002},
      {0x2000, {0x31, 0x34, 0x12}, "2000: LXI  SP,1234", 0x2003},
      {0xFFFE, {0xCD, 0x34, 0x12}, "FFFE: CALL 1234",   0x0001},
      {0xFFFF, {0x3E, 0x12},       "FFFF: MVI  A,12",   0x0001},
  };
  // clang-format on
  for (const Case& c : cases) {
    zam::cpu::SimMemory memory = FullMemory();
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      memory.Write(static_cast<std::uint16_t>(c.address + i), c.bytes[i]);
    const auto shown = DisassembleInstruction(memory, c.address, AddressField::Shown);
    EXPECT_EQ(shown.text, c.line);
    EXPECT_EQ(shown.nextAddress, c.next) << c.line;
    // Without the address the line is the same from the mnemonic field on.
    EXPECT_EQ(DisassembleInstruction(memory, c.address, AddressField::Omitted).text, std::string(c.line).substr(6));
  }
}

TEST(Disassembler, ReducedMemoryReadsThroughTheMask) {
  zam::cpu::SimMemory memory;
  ASSERT_TRUE(memory.Allocate(zam::cpu::SimMemory::kReducedSize));
  memory.Write(0x0FFF, 0xC3);
  memory.Write(0x0000, 0xCD);
  memory.Write(0x0001, 0xAB);
  EXPECT_EQ(DisassembleInstruction(memory, 0xFFFF, AddressField::Shown).text, "FFFF: JMP  ABCD");
}

}  // namespace
