// The disassembler for all 256 opcodes against the lines that the published opcode map gives
// (tests/support), with the operand bytes 5A C3 after every opcode; the described example lines
// with addresses; wrapping at FFFF.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cpu/Machine.h"
#include "debugger/Disassembler.h"
#include "support/IntelOpcodeMap.h"

using zam::debugger::AddressField;
using zam::debugger::DisassembleInstruction;
using zam::testing::kIntelOpcodeMap;

namespace {

// The instruction's length by the map: a data byte adds one, a word two.
unsigned PublishedLength(std::string_view published) {
  if (published.find("d16") != std::string_view::npos) return 3;
  if (published.find("d8") != std::string_view::npos) return 2;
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
    const std::string expected = zam::testing::PublishedLine(kIntelOpcodeMap[opcode]);
    const auto line = DisassembleInstruction(memory, address, AddressField::Omitted);
    const auto shown = DisassembleInstruction(memory, address, AddressField::Shown);
    EXPECT_EQ(line.text, expected) << "opcode " << std::hex << opcode;
    EXPECT_EQ(shown.text, "4000: " + expected) << "opcode " << std::hex << opcode;
    EXPECT_LE(shown.text.size(), 18u) << "opcode " << std::hex << opcode;
    EXPECT_EQ(line.nextAddress, address + PublishedLength(kIntelOpcodeMap[opcode])) << "opcode " << std::hex << opcode;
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
