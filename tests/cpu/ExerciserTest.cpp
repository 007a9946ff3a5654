// A self-checking exerciser: each instruction group runs over every operand value and many flag
// combinations; the registers and flags it leaves are folded into a CRC-32 and compared with the
// CRC of a reference model written here in the plain terms of the 8085 data book (subtraction as
// the ALU does it, by adding the complement; carries read from the bits of the sum). A mismatch
// reports how many cases differ and the first of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cpu/CpuTestSupport.h"
#include "cpu/Execute.h"

using zam::cpu::Machine;
using zam::cpu::RegisterIndex;

namespace {

// --- Reference model --------------------------------------------------------------------------

constexpr unsigned kS = 0x80, kZ = 0x40, kAC = 0x10, kP = 0x04, kCY = 0x01;

unsigned SignZeroParity(unsigned result) {
  unsigned ones = 0;
  for (unsigned bit = 0; bit < 8; ++bit)
    if (result & (1u << bit)) ++ones;
  return (result & 0x80 ? kS : 0) | (result == 0 ? kZ : 0) | (ones % 2 == 0 ? kP : 0);
}

struct Observed {
  unsigned a = 0;
  unsigned flags = 0;
  unsigned target = 0;  // the register or memory byte an INR/DCR works on
  unsigned hl = 0;
};

enum class AluOperation { Add, AddWithCarry, Subtract, SubtractWithBorrow, And, Xor, Or, Compare };

struct AluResult {
  unsigned a;
  unsigned flags;
};

AluResult ReferenceAlu(AluOperation operation, unsigned a, unsigned operand, unsigned flagsIn) {
  const unsigned carryIn = flagsIn & kCY;
  unsigned result = 0;
  unsigned carry = 0;
  unsigned auxiliary = 0;
  switch (operation) {
    case AluOperation::Add:
    case AluOperation::AddWithCarry: {
      const unsigned in = operation == AluOperation::AddWithCarry ? carryIn : 0;
      const unsigned sum = a + operand + in;
      result = sum & 0xFF;
      carry = sum >> 8;
      auxiliary = ((a ^ operand ^ sum) & 0x10) ? 1 : 0;  // the carry into bit 4
      break;
    }
    case AluOperation::Subtract:
    case AluOperation::SubtractWithBorrow:
    case AluOperation::Compare: {
      // a - operand - borrow as a + NOT operand + NOT borrow; CY is the borrow, the inverted carry
      // out, and AC the carry out of bit 3 of that addition.
      const unsigned borrow = operation == AluOperation::SubtractWithBorrow ? carryIn : 0;
      const unsigned complement = ~operand & 0xFF;
      const unsigned sum = a + complement + (1 - borrow);
      result = sum & 0xFF;
      carry = (sum >> 8) ? 0 : 1;
      auxiliary = ((a ^ complement ^ sum) & 0x10) ? 1 : 0;
      break;
    }
    case AluOperation::And:
      result = a & operand;
      auxiliary = 1;
      break;
    case AluOperation::Xor: result = a ^ operand; break;
    case AluOperation::Or: result = a | operand; break;
  }
  const unsigned flags = SignZeroParity(result) | (auxiliary ? kAC : 0) | (carry ? kCY : 0);
  return {operation == AluOperation::Compare ? a : result, flags};
}

// INR and DCR: S Z P from the result, AC as the 8085 sets it, CY kept, bits 5 3 1 cleared.
AluResult ReferenceStep(bool increment, unsigned value, unsigned flagsIn) {
  const unsigned result = (increment ? value + 1 : value + 0xFF) & 0xFF;
  const bool auxiliary = increment ? (result & 0x0F) == 0 : (result & 0x0F) != 0x0F;
  return {result, SignZeroParity(result) | (auxiliary ? kAC : 0) | (flagsIn & kCY)};
}

// DAA as the data book's adjust logic decides it from the digits before the adjustment.
AluResult ReferenceDecimalAdjust(unsigned a, unsigned flagsIn) {
  const unsigned low = a & 0x0F, high = a >> 4;
  unsigned adjust = 0;
  unsigned carry = flagsIn & kCY;
  if (low > 9 || (flagsIn & kAC)) adjust += 0x06;
  if (high > 9 || carry || (high >= 9 && low > 9)) {
    adjust += 0x60;
    carry = 1;
  }
  const unsigned sum = a + adjust;
  const unsigned auxiliary = ((a ^ adjust ^ sum) & 0x10) ? kAC : 0;
  return {sum & 0xFF, SignZeroParity(sum & 0xFF) | auxiliary | (carry ? kCY : 0)};
}

// --- Running and folding --------------------------------------------------------------------

std::uint32_t Crc32(std::uint32_t crc, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    crc ^= (value >> (8 * i)) & 0xFF;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

std::uint32_t Fold(std::uint32_t crc, const Observed& o) {
  crc = Crc32(crc, o.a, 1);
  crc = Crc32(crc, o.flags, 1);
  crc = Crc32(crc, o.target, 1);
  return Crc32(crc, o.hl, 2);
}

struct Tally {
  std::uint32_t cpuCrc = 0xFFFFFFFF;
  std::uint32_t referenceCrc = 0xFFFFFFFF;
  unsigned long cases = 0;
  unsigned long mismatches = 0;
  std::string firstMismatch;

  template <typename Describe>
  void Add(const Observed& cpu, const Observed& reference, Describe describe) {
    ++cases;
    cpuCrc = Fold(cpuCrc, cpu);
    referenceCrc = Fold(referenceCrc, reference);
    const bool same = cpu.a == reference.a && cpu.flags == reference.flags && cpu.target == reference.target &&
                      cpu.hl == reference.hl;
    if (same || mismatches++ > 0) return;
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s: expected A=%02X F=%02X target=%02X HL=%04X, got A=%02X F=%02X target=%02X HL=%04X",
                  describe().c_str(), reference.a, reference.flags, reference.target, reference.hl, cpu.a, cpu.flags,
                  cpu.target, cpu.hl);
    firstMismatch = text;
  }

  void Expect(const char* group) const {
    EXPECT_EQ(cpuCrc, referenceCrc) << group << ": " << mismatches << " of " << cases
                                    << " cases differ; first: " << firstMismatch;
    EXPECT_GT(cases, 0u) << group;
  }
};

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// The eight register/memory operands in encoding order, and their slots (M = 0: memory at HL).
constexpr std::size_t kSourceSlot[8] = {4, 5, 6, 7, 8, 9, 0, 3};
const char* const kSourceName[8] = {"B", "C", "D", "E", "H", "L", "M", "A"};
constexpr AluOperation kAluOperations[8] = {
    AluOperation::Add, AluOperation::AddWithCarry, AluOperation::Subtract, AluOperation::SubtractWithBorrow,
    AluOperation::And, AluOperation::Xor,          AluOperation::Or,       AluOperation::Compare};
const char* const kAluName[8] = {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"};
const char* const kImmediateName[8] = {"ADI", "ACI", "SUI", "SBI", "ANI", "XRI", "ORI", "CPI"};

// The test machine: HL points at 3000; the instruction sits at 0100.
class Bench {
 public:
  Bench() : machine_(cputest::MakeBaseMachine()) { machine_.registers.SetPair(RegisterIndex::H, 0x3000); }

  // Executes opcode (with data byte) and observes A, the flags, the byte of `targetSlot` (0 = M)
  // and HL.
  Observed Run(unsigned opcode, unsigned data, std::size_t targetSlot) {
    machine_.memory.Write(0x0100, static_cast<std::uint8_t>(opcode));
    machine_.memory.Write(0x0101, static_cast<std::uint8_t>(data));
    machine_.registers.SetPC(0x0100);
    zam::cpu::ExecuteInstruction(machine_);
    Observed o;
    o.a = machine_.registers.slot[3];
    o.flags = machine_.registers.flags;
    o.target = targetSlot == 0 ? machine_.memory.Read(machine_.registers.Pair(RegisterIndex::H))
                               : machine_.registers.slot[targetSlot];
    o.hl = machine_.registers.Pair(RegisterIndex::H);
    return o;
  }

  void Set(std::size_t slot, unsigned value) {
    if (slot == 0)
      machine_.memory.Write(machine_.registers.Pair(RegisterIndex::H), static_cast<std::uint8_t>(value));
    else
      machine_.registers.slot[slot] = static_cast<std::uint16_t>(value);
  }
  void SetFlags(unsigned flags) { machine_.registers.flags = static_cast<std::uint8_t>(flags); }
  void SetHL(unsigned value) { machine_.registers.SetPair(RegisterIndex::H, static_cast<std::uint16_t>(value)); }
  Machine& machine() { return machine_; }

 private:
  Machine machine_;
};

constexpr unsigned kFlagInputs[] = {0x00, 0x01, 0xFE, 0xFF};

// ADD..CMP with B, with M and with the immediate byte: every A, every operand, four flag bytes.
TEST(Exerciser, AccumulatorGroupsOverAllOperands) {
  for (int group = 0; group < 8; ++group) {
    for (int form : {0, 6, -1}) {  // source B, source M, immediate
      Bench bench;
      Tally tally;
      const unsigned opcode = form < 0 ? 0xC6u + 8u * static_cast<unsigned>(group)
                                       : 0x80u + 8u * static_cast<unsigned>(group) + static_cast<unsigned>(form);
      for (unsigned a = 0; a < 256; ++a) {
        for (unsigned operand = 0; operand < 256; ++operand) {
          for (unsigned flagsIn : kFlagInputs) {
            bench.Set(3, a);
            if (form >= 0) bench.Set(kSourceSlot[form], operand);
            bench.SetFlags(flagsIn);
            const Observed cpu = bench.Run(opcode, operand, 4);
            const AluResult r = ReferenceAlu(kAluOperations[group], a, operand, flagsIn);
            Observed reference{r.a, r.flags, form == 0 ? operand : 0x12u, 0x3000};
            tally.Add(cpu, reference, [&] {
              const std::string name = form < 0 ? std::string(kImmediateName[group]) + " " + Hex2(operand)
                                                : std::string(kAluName[group]) + " " + kSourceName[form];
              return name + " with A=" + Hex2(a) + " operand=" + Hex2(operand) + " F=" + Hex2(flagsIn);
            });
          }
        }
      }
      const std::string label = std::string(kAluName[group]) + (form < 0 ? " immediate" : form == 0 ? " B" : " M");
      tally.Expect(label.c_str());
    }
  }
}

// The other sources, including A itself, over every A with a spread of operand values.
TEST(Exerciser, AccumulatorGroupsOverEverySource) {
  const unsigned operands[] = {0x00, 0x01, 0x0F, 0x10, 0x5A, 0x7F, 0x80, 0x99, 0xF0, 0xFF};
  for (int group = 0; group < 8; ++group) {
    Bench bench;
    Tally tally;
    for (int source : {1, 2, 3, 4, 5, 7}) {
      const unsigned opcode = 0x80u + 8u * static_cast<unsigned>(group) + static_cast<unsigned>(source);
      for (unsigned a = 0; a < 256; ++a) {
        for (unsigned operand : operands) {
          for (unsigned flagsIn : kFlagInputs) {
            bench.SetHL(0x3000);
            bench.Set(3, a);
            if (source != 7) bench.Set(kSourceSlot[source], operand);
            bench.SetFlags(flagsIn);
            const unsigned effective = source == 7 ? a : operand;
            // H and L as sources move HL; observe it as it was set.
            const unsigned hl = source == 4 ? 0x0000u + (operand << 8) : source == 5 ? 0x3000u + operand : 0x3000u;
            const Observed cpu = bench.Run(opcode, 0, kSourceSlot[source]);
            const AluResult r = ReferenceAlu(kAluOperations[group], a, effective, flagsIn);
            const unsigned target = source == 7 ? r.a : effective;
            tally.Add(cpu, {r.a, r.flags, target, hl}, [&] {
              return std::string(kAluName[group]) + " " + kSourceName[source] + " with A=" + Hex2(a) +
                     " operand=" + Hex2(effective) + " F=" + Hex2(flagsIn);
            });
          }
        }
      }
    }
    tally.Expect(kAluName[group]);
  }
}

// INR and DCR on all eight targets, every value, four flag bytes.
TEST(Exerciser, IncrementAndDecrement) {
  for (bool increment : {true, false}) {
    Bench bench;
    Tally tally;
    for (int target = 0; target < 8; ++target) {
      const unsigned opcode = (increment ? 0x04u : 0x05u) + 8u * static_cast<unsigned>(target);
      for (unsigned value = 0; value < 256; ++value) {
        for (unsigned flagsIn : kFlagInputs) {
          bench.SetHL(0x3000);
          bench.Set(3, 0x3C);
          bench.Set(kSourceSlot[target], value);
          bench.SetFlags(flagsIn);
          const Observed cpu = bench.Run(opcode, 0, kSourceSlot[target]);
          const AluResult r = ReferenceStep(increment, value, flagsIn);
          unsigned hl = 0x3000;
          if (target == 4) hl = (r.a << 8) | 0x00;
          if (target == 5) hl = 0x3000 | r.a;
          const unsigned a = target == 7 ? r.a : 0x3C;
          tally.Add(cpu, {a, r.flags, r.a, hl}, [&] {
            return std::string(increment ? "INR " : "DCR ") + kSourceName[target] + " with " + Hex2(value) +
                   " F=" + Hex2(flagsIn);
          });
        }
      }
    }
    tally.Expect(increment ? "INR" : "DCR");
  }
}

// DAA over every A and every flag byte (AC and CY in all combinations, with and without the
// bits 5, 3 and 1, which it clears).
TEST(Exerciser, DecimalAdjust) {
  Bench bench;
  Tally tally;
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned flagsIn = 0; flagsIn < 256; ++flagsIn) {
      bench.Set(3, a);
      bench.SetFlags(flagsIn);
      const Observed cpu = bench.Run(0x27, 0, 4);
      const AluResult r = ReferenceDecimalAdjust(a, flagsIn);
      tally.Add(cpu, {r.a, r.flags, 0x12, 0x3000}, [&] { return "DAA with A=" + Hex2(a) + " F=" + Hex2(flagsIn); });
    }
  }
  tally.Expect("DAA");
}

// Adding two BCD numbers and adjusting gives their decimal sum, for all 100 × 100 pairs and a
// carry in: the use DAA is made for.
TEST(Exerciser, DecimalAdditionOfAllDigitPairs) {
  Bench bench;
  for (unsigned x = 0; x < 100; ++x) {
    for (unsigned y = 0; y < 100; ++y) {
      for (unsigned carry : {0u, 1u}) {
        const unsigned bcdX = (x / 10) * 16 + x % 10, bcdY = (y / 10) * 16 + y % 10;
        bench.Set(3, bcdX);
        bench.Set(4, bcdY);
        bench.SetFlags(carry);
        bench.Run(0x88, 0, 4);  // ADC B
        const Observed o = bench.Run(0x27, 0, 4);
        const unsigned sum = x + y + carry;
        const unsigned expected = ((sum % 100) / 10) * 16 + sum % 10;
        ASSERT_EQ(o.a, expected) << x << " + " << y << " + " << carry;
        ASSERT_EQ(o.flags & kCY, sum >= 100 ? 1u : 0u) << x << " + " << y << " + " << carry;
      }
    }
  }
}

// The rotates, CMA, STC and CMC over every A and every flag byte: only CY may change.
TEST(Exerciser, RotatesComplementAndCarry) {
  struct Group {
    unsigned opcode;
    const char* name;
  };
  const Group groups[] = {{0x07, "RLC"}, {0x0F, "RRC"}, {0x17, "RAL"}, {0x1F, "RAR"},
                          {0x2F, "CMA"}, {0x37, "STC"}, {0x3F, "CMC"}};
  for (const Group& group : groups) {
    Bench bench;
    Tally tally;
    for (unsigned a = 0; a < 256; ++a) {
      for (unsigned flagsIn = 0; flagsIn < 256; ++flagsIn) {
        bench.Set(3, a);
        bench.SetFlags(flagsIn);
        const Observed cpu = bench.Run(group.opcode, 0, 4);
        const unsigned carry = flagsIn & 1;
        unsigned result = a, carryOut = carry;
        switch (group.opcode) {
          case 0x07:
            carryOut = a >> 7;
            result = ((a << 1) | carryOut) & 0xFF;
            break;
          case 0x0F:
            carryOut = a & 1;
            result = (a >> 1) | (carryOut << 7);
            break;
          case 0x17:
            carryOut = a >> 7;
            result = ((a << 1) | carry) & 0xFF;
            break;
          case 0x1F:
            carryOut = a & 1;
            result = (a >> 1) | (carry << 7);
            break;
          case 0x2F: result = ~a & 0xFF; break;
          case 0x37: carryOut = 1; break;
          case 0x3F: carryOut = carry ^ 1; break;
        }
        tally.Add(cpu, {result, (flagsIn & 0xFE) | carryOut, 0x12, 0x3000},
                  [&] { return std::string(group.name) + " with A=" + Hex2(a) + " F=" + Hex2(flagsIn); });
      }
    }
    tally.Expect(group.name);
  }
}

// DAD with every pair over a grid of 16-bit values: only CY changes.
TEST(Exerciser, DoubleAdd) {
  std::vector<unsigned> values;
  for (unsigned high : {0x00u, 0x01u, 0x0Fu, 0x7Fu, 0x80u, 0xF0u, 0xFEu, 0xFFu})
    for (unsigned low : {0x00u, 0x01u, 0x7Fu, 0x80u, 0xFFu}) values.push_back(high << 8 | low);
  Bench bench;
  Tally tally;
  for (unsigned pair = 0; pair < 4; ++pair) {
    for (unsigned hl : values) {
      for (unsigned other : values) {
        for (unsigned flagsIn : {0x00u, 0xFFu}) {
          Machine& machine = bench.machine();
          bench.SetHL(hl);
          if (pair == 0) machine.registers.SetPair(RegisterIndex::B, static_cast<std::uint16_t>(other));
          if (pair == 1) machine.registers.SetPair(RegisterIndex::D, static_cast<std::uint16_t>(other));
          if (pair == 3) machine.registers.SetSP(static_cast<std::uint16_t>(other));
          bench.Set(3, 0x3C);
          bench.SetFlags(flagsIn);
          const unsigned addend = pair == 2 ? hl : other;
          const Observed cpu = bench.Run(0x09 + 16 * pair, 0, 3);
          const unsigned sum = hl + addend;
          tally.Add(cpu, {0x3C, (flagsIn & 0xFE) | (sum > 0xFFFF ? 1u : 0u), 0x3C, sum & 0xFFFF}, [&] {
            const char* const pairNames[4] = {"B", "D", "H", "SP"};
            char text[64];
            std::snprintf(text, sizeof text, "DAD %s with HL=%04X and %04X", pairNames[pair], hl, addend);
            return std::string(text);
          });
        }
      }
    }
  }
  tally.Expect("DAD");
}

}  // namespace
