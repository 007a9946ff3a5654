// Whole programs entered as bytes, run to HLT, their results checked against values worked out by
// hand: a multiplication by shifting and adding, a BCD counter with DAA in a subroutine, and a
// block move with a checksum.
#include <gtest/gtest.h>

#include <string>

#include "cpu/CpuTestSupport.h"
#include "cpu/Execute.h"

using zam::cpu::Machine;

namespace {

// Places the listing (one instruction's bytes per line) from 0100 on.
void Load(Machine& machine, std::initializer_list<const char*> lines) {
  std::uint16_t address = 0x0100;
  for (const char* line : lines)
    address = static_cast<std::uint16_t>(address + cputest::PlaceBytes(machine, address, line));
}

// The byte at 2000 times the byte at 2001 into 2002/2003, low byte first.
const std::initializer_list<const char*> kMultiply = {
    "31 00 F0",  // 0100 LXI  SP,F000
    "3A 00 20",  // 0103 LDA  2000
    "5F",        // 0106 MOV  E,A
    "16 00",     // 0107 MVI  D,00      DE = multiplicand
    "3A 01 20",  // 0109 LDA  2001      A = multiplier
    "21 00 00",  // 010C LXI  H,0000    HL = product
    "06 08",     // 010F MVI  B,08
    "1F",        // 0111 RAR            next multiplier bit into CY
    "D2 16 01",  // 0112 JNC  0116
    "19",        // 0115 DAD  D
    "EB",        // 0116 XCHG           DE := DE * 2
    "29",        // 0117 DAD  H
    "EB",        // 0118 XCHG
    "05",        // 0119 DCR  B
    "C2 11 01",  // 011A JNZ  0111
    "22 02 20",  // 011D SHLD 2002
    "76",        // 0120 HLT
};

TEST(Program, MultiplicationByShiftAndAdd) {
  struct Row {
    const char* factors;
    unsigned product;
    std::uint64_t instructions;  // 7 set-up, 7 per bit plus one DAD per 1-bit, SHLD and HLT
  };
  const Row rows[] = {
      {"[2000]=C8 [2001]=37", 11000, 7 + 56 + 5 + 2},  // 200 × 55
      {"[2000]=FF [2001]=FF", 65025, 7 + 56 + 8 + 2},  // 255 × 255
      {"[2000]=00 [2001]=FF", 0, 7 + 56 + 8 + 2},     {"[2000]=FF [2001]=00", 0, 7 + 56 + 0 + 2},
      {"[2000]=80 [2001]=02", 256, 7 + 56 + 1 + 2},
  };
  for (const Row& row : rows) {
    Machine machine = cputest::MakeBaseMachine();
    Load(machine, kMultiply);
    cputest::Apply(machine, row.factors);
    EXPECT_EQ(zam::cpu::RunInstructions(machine, 10000), row.instructions) << row.factors;
    EXPECT_EQ(machine.control.halted, 1) << row.factors;
    EXPECT_EQ(machine.memory.ReadWord(0x2002), row.product) << row.factors;
    EXPECT_EQ(machine.registers.PC(), 0x0121) << row.factors;
  }
}

// C times a call of the subroutine at 0110, which adds 1 to the four-digit BCD number at 2100
// (low byte first) and leaves A, the flags and HL as they were.
const std::initializer_list<const char*> kBcdCounter = {
    "31 00 F0",  // 0100 LXI  SP,F000
    "CD 10 01",  // 0103 CALL 0110
    "0D",        // 0106 DCR  C
    "C2 03 01",  // 0107 JNZ  0103
    "76",        // 010A HLT
    "00",        // 010B
    "00",        // 010C
    "00",        // 010D
    "00",        // 010E
    "00",        // 010F
    "F5",        // 0110 PUSH PSW
    "E5",        // 0111 PUSH H
    "21 00 21",  // 0112 LXI  H,2100
    "7E",        // 0115 MOV  A,M
    "C6 01",     // 0116 ADI  01
    "27",        // 0118 DAA
    "77",        // 0119 MOV  M,A
    "23",        // 011A INX  H
    "7E",        // 011B MOV  A,M
    "CE 00",     // 011C ACI  00        the decimal carry of the low digits
    "27",        // 011E DAA
    "77",        // 011F MOV  M,A
    "E1",        // 0120 POP  H
    "F1",        // 0121 POP  PSW
    "C9",        // 0122 RET
};

TEST(Program, BcdCounterWithDecimalAdjust) {
  struct Row {
    const char* start;
    unsigned low, high;
  };
  const Row rows[] = {
      {"C=7B [2100]=00 [2101]=00", 0x23, 0x01},  // 123 counts from 0000
      {"C=07 [2100]=95 [2101]=99", 0x02, 0x00},  // 9995 + 7 wraps to 0002
      {"C=01 [2100]=99 [2101]=09", 0x00, 0x10},  // 0999 + 1
      {"C=00 [2100]=00 [2101]=00", 0x56, 0x02},  // C = 0: DCR gives FF, so 256 counts
  };
  for (const Row& row : rows) {
    Machine machine = cputest::MakeBaseMachine();
    Load(machine, kBcdCounter);
    cputest::Apply(machine, row.start);
    zam::cpu::RunInstructions(machine, 100000);
    EXPECT_EQ(machine.control.halted, 1) << row.start;
    EXPECT_EQ(machine.memory.Read(0x2100), row.low) << row.start;
    EXPECT_EQ(machine.memory.Read(0x2101), row.high) << row.start;
    EXPECT_EQ(machine.registers.SP(), 0xF000) << row.start;
    EXPECT_EQ(machine.registers.Pair(zam::cpu::RegisterIndex::H), 0x2000) << row.start;  // restored
    EXPECT_EQ(machine.registers.Get(zam::cpu::RegisterIndex::A), 0x3C) << row.start;
  }
}

// 16 bytes from 3000 to 3100, their sum modulo 256 to 3200.
const std::initializer_list<const char*> kBlockMove = {
    "31 00 F0",  // 0100 LXI  SP,F000
    "21 00 30",  // 0103 LXI  H,3000
    "11 00 31",  // 0106 LXI  D,3100
    "06 10",     // 0109 MVI  B,10
    "0E 00",     // 010B MVI  C,00
    "7E",        // 010D MOV  A,M
    "12",        // 010E STAX D
    "81",        // 010F ADD  C
    "4F",        // 0110 MOV  C,A
    "23",        // 0111 INX  H
    "13",        // 0112 INX  D
    "05",        // 0113 DCR  B
    "C2 0D 01",  // 0114 JNZ  010D
    "79",        // 0117 MOV  A,C
    "32 00 32",  // 0118 STA  3200
    "76",        // 011B HLT
};

TEST(Program, BlockMoveWithChecksum) {
  Machine machine = cputest::MakeBaseMachine();
  Load(machine, kBlockMove);
  const char* const data = "11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 10";
  cputest::PlaceBytes(machine, 0x3000, data);
  // 5 set-up instructions, 8 per byte, then MOV, STA, HLT.
  EXPECT_EQ(zam::cpu::RunInstructions(machine, 10000), 5u + 16u * 8u + 3u);
  for (unsigned i = 0; i < 16; ++i)
    EXPECT_EQ(machine.memory.Read(static_cast<std::uint16_t>(0x3100 + i)),
              machine.memory.Read(static_cast<std::uint16_t>(0x3000 + i)))
        << "byte " << i;
  EXPECT_EQ(machine.memory.Read(0x3110), 0x00);  // nothing beyond the block
  // 0x11 × (1 + ... + 15) + 0x10 = 2040 + 16 = 2056 = 8 × 256 + 8
  EXPECT_EQ(machine.memory.Read(0x3200), 0x08);
  EXPECT_EQ(machine.registers.Pair(zam::cpu::RegisterIndex::H), 0x3010);
  EXPECT_EQ(machine.registers.Pair(zam::cpu::RegisterIndex::D), 0x3110);
}

}  // namespace
