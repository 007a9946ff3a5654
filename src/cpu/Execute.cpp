// The CPU core: one function that runs a block of instructions with the machine's registers and
// flags in locals (BlockCore.inc, compiled here once for each kind of block). Every opcode is one
// line there with its mnemonic; its clock cycles and its length come from its row of the opcode
// table; each instruction ends in the jump to the code of the next opcode. The block
// ends after a given number of instructions, when PC reaches one of two stop addresses after an
// instruction, after HLT, and after EI (so that the caller puts the enable in force before the next
// instruction); a free run pays for these checks once per block, the halt and the EI not at all.
//
// Every other way of executing instructions is made of blocks: one instruction (the single step,
// the interrupt commands), a counted run (zam --check), the debugger's run loop.
#include "cpu/Execute.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "cpu/Flags.h"

namespace zam::cpu {

namespace {

// RIM: the three mask bits and IE in bit 3; nothing is ever pending and there is no serial input.
unsigned ReadInterruptMask(const CpuControl& control) {
  return (control.interruptMask & 0x07u) | (control.interruptsEnabled != 0 ? 0x08u : 0u);
}

// SIM: the mask is taken from bits 0..2 only when bit 3 (mask set enable) is set; the RST 7.5 reset
// and the serial output bits have nothing to act on.
void SetInterruptMask(CpuControl& control, unsigned a) {
  if ((a & 0x08u) != 0) control.interruptMask = static_cast<std::uint8_t>(a & 0x07u);
}

// DAA. Both corrections are decided from A and the flags as they are before the instruction, as the
// 8085's adjust logic does: 06 when the low digit is above 9 or AC is set, 60 when A is above 99 or
// CY is set. A above 99 covers a low digit above 9 under a high digit of 9 or more, whose low
// correction overflows into the high digit, and a high digit above 9. CY stays set once set.
inline void DecimalAdjust(unsigned& a, unsigned& f) {
  unsigned correction = 0;
  unsigned carry = f & flag::kCarry;
  if ((a & 0x0Fu) > 9 || (f & flag::kAuxCarry) != 0) correction = 0x06;
  if (a > 0x99 || carry != 0) {
    correction |= 0x60;
    carry = flag::kCarry;
  }
  const unsigned result = (a + correction) & 0xFFu;
  f = kSignZeroParity[result] | carry | ((a & 0x0Fu) + (correction & 0x0Fu) > 0x0Fu ? flag::kAuxCarry : 0u);
  a = result;
}

// The 16-bit value at `address` and the address after it, low byte first, through the mask.
inline unsigned Word(const std::uint8_t* bytes, unsigned mask, unsigned address) {
  const unsigned at = address & mask;
  if constexpr (std::endian::native == std::endian::little) {
    if (at < mask) [[likely]] {
      std::uint16_t word;
      std::memcpy(&word, bytes + at, 2);
      return word;
    }
  }
  return bytes[at] | (unsigned{bytes[(address + 1u) & mask]} << 8);
}

// S, Z, P and CY of a 9-bit result: S, Z and P from its low byte, CY from bit 8 (the carry of a sum,
// or the borrow of a difference, whose bits 8 and up are all set when it is negative).
constexpr std::array<std::uint8_t, 512> kSignZeroParityCarry = [] {
  std::array<std::uint8_t, 512> table{};
  for (unsigned value = 0; value < 512; ++value)
    table[value] = static_cast<std::uint8_t>(kSignZeroParity[value & 0xFFu] | (value >> 8));
  return table;
}();
// S, Z, P and AC of the new value of INR (AC: the new low digit is 0) and of DCR (AC: it is not F).
constexpr std::array<std::uint8_t, 256> kIncrementFlags = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value)
    table[value] = static_cast<std::uint8_t>(kSignZeroParity[value] | ((value & 0x0Fu) == 0 ? flag::kAuxCarry : 0u));
  return table;
}();
constexpr std::array<std::uint8_t, 256> kDecrementFlags = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value)
    table[value] =
        static_cast<std::uint8_t>(kSignZeroParity[value] | ((value & 0x0Fu) != 0x0Fu ? flag::kAuxCarry : 0u));
  return table;
}();

// The helpers of the block core work on the locals of its functions. They are macros, so that
// every register stays a local that the compiler can keep in a host register.
//
// The registers are held as A, the flag byte, the pairs BC, DE and HL (each 0..FFFF), SP and PC.
// Every memory address goes through the mask of the block that was obtained (64 KiB or 4 KiB), so
// it wraps and no access leaves the block; SP and PC may therefore run past FFFF in between and are
// cut to 16 bits wherever their value is used as a number.
#define READ(address) \
  unsigned { bytes[(address)&mask] }
#define WRITE(address, value) bytes[(address)&mask] = static_cast<std::uint8_t>(value)
#define REG_B (bc >> 8)
#define REG_C (bc & 0xFFu)
#define REG_D (de >> 8)
#define REG_E (de & 0xFFu)
#define REG_H (hl >> 8)
#define REG_L (hl & 0xFFu)
#define REG_M READ(hl)
#define REG_A a
#define SET_B(value) bc = (bc & 0x00FFu) | ((value) << 8)
#define SET_C(value) bc = (bc & 0xFF00u) | (value)
#define SET_D(value) de = (de & 0x00FFu) | ((value) << 8)
#define SET_E(value) de = (de & 0xFF00u) | (value)
#define SET_H(value) hl = (hl & 0x00FFu) | ((value) << 8)
#define SET_L(value) hl = (hl & 0xFF00u) | (value)
#define SET_M(value) WRITE(hl, value)
#define SET_A(value) a = (value)
// The operand bytes after the opcode, fetched through the mask whatever the instruction's length.
#define BYTE1 READ(pc + 1u)
#define BYTE2 READ(pc + 2u)
// The word after the opcode in one load where both bytes lie inside the block, which is all but
// at its last two addresses.
#define WORD1 Word(bytes, mask, pc + 1u)
// PC past the instruction, by the length in its row.
#define NEXT pc += kRow.instrLength
// The stack grows down; the high byte goes first, to SP - 1.
#define PUSH(value)                  \
  do {                               \
    const unsigned pushed = (value); \
    WRITE(sp - 1u, pushed >> 8);     \
    WRITE(sp - 2u, pushed);          \
    sp -= 2u;                        \
  } while (false)
#define POP(target)                           \
  do {                                        \
    target = READ(sp) | (READ(sp + 1u) << 8); \
    sp += 2u;                                 \
  } while (false)
// A taken conditional adds the cycles of its row's taken figure beyond the not-taken one.
#define TAKEN cycles += kRow.cyclesTaken - kRow.cycles
#define JUMP_IF(condition) \
  do {                     \
    if (condition) {       \
      TAKEN;               \
      pc = WORD1;          \
    } else {               \
      NEXT;                \
    }                      \
  } while (false)
// The target is read before the return address is pushed, which may overwrite it.
#define CALL_IF(condition)           \
  do {                               \
    if (condition) {                 \
      TAKEN;                         \
      const unsigned target = WORD1; \
      PUSH(pc + 3u);                 \
      pc = target;                   \
    } else {                         \
      NEXT;                          \
    }                                \
  } while (false)
#define RETURN_IF(condition) \
  do {                       \
    if (condition) {         \
      TAKEN;                 \
      POP(pc);               \
    } else {                 \
      NEXT;                  \
    }                        \
  } while (false)

// The accumulator operations. Addition: CY from bit 8 of the sum, AC the carry into bit 4.
// Subtraction and compare: CY is the borrow; AC is 1 when the low digits subtract without a borrow
// (the carry out of bit 3 when the ALU adds the complement). AND sets AC, XOR and OR clear it; the
// three clear CY. Every one of them leaves bits 5, 3 and 1 of the flag byte at 0.
#define ADD_WITH(operand, carryIn)                                          \
  do {                                                                      \
    const unsigned addend = (operand);                                      \
    const unsigned sum = a + addend + (carryIn);                            \
    f = kSignZeroParityCarry[sum] | ((a ^ addend ^ sum) & flag::kAuxCarry); \
    a = sum & 0xFFu;                                                        \
  } while (false)
#define SUBTRACT_FLAGS(operand, borrowIn)                  \
  const unsigned subtrahend = (operand);                   \
  const unsigned difference = a - subtrahend - (borrowIn); \
  f = kSignZeroParityCarry[difference & 0x1FFu] | (~(a ^ subtrahend ^ difference) & flag::kAuxCarry)
#define ADD(operand) ADD_WITH(operand, 0u)
#define ADC(operand) ADD_WITH(operand, f& flag::kCarry)
#define SUB(operand)             \
  do {                           \
    SUBTRACT_FLAGS(operand, 0u); \
    a = difference & 0xFFu;      \
  } while (false)
#define SBB(operand)                          \
  do {                                        \
    SUBTRACT_FLAGS(operand, f& flag::kCarry); \
    a = difference & 0xFFu;                   \
  } while (false)
#define CMP(operand)             \
  do {                           \
    SUBTRACT_FLAGS(operand, 0u); \
  } while (false)
#define ANA(operand)                          \
  do {                                        \
    a &= (operand);                           \
    f = kSignZeroParity[a] | flag::kAuxCarry; \
  } while (false)
#define XRA(operand)        \
  do {                      \
    a ^= (operand);         \
    f = kSignZeroParity[a]; \
  } while (false)
#define ORA(operand)        \
  do {                      \
    a |= (operand);         \
    f = kSignZeroParity[a]; \
  } while (false)
// INR and DCR keep CY. AC after INR: the new low digit is 0; after DCR: it is not F.
#define INR(target)                                   \
  do {                                                \
    target = (target + 1u) & 0xFFu;                   \
    f = kIncrementFlags[target] | (f & flag::kCarry); \
  } while (false)
#define DCR(target)                                   \
  do {                                                \
    target = (target - 1u) & 0xFFu;                   \
    f = kDecrementFlags[target] | (f & flag::kCarry); \
  } while (false)
// INR and DCR of register r (B..L, or M).
#define ON_BYTE(r, operation) \
  do {                        \
    unsigned value = REG_##r; \
    operation(value);         \
    SET_##r(value);           \
  } while (false)
// DAD: only CY changes.
#define DAD(pair)                          \
  do {                                     \
    const unsigned sum = hl + (pair);      \
    hl = sum & 0xFFFFu;                    \
    f = (f & ~flag::kCarry) | (sum >> 16); \
  } while (false)

// The dispatch: a jump to the code of the opcode at PC, from the end of every instruction, so that
// each instruction's code ends in a jump of its own (which the host predicts well) and the loop
// costs no further jump. Labels as values are an extension of GCC and clang, marked as such.
#define DISPATCH __extension__({ goto* kOpcodeCode[READ(pc)]; })
// What follows an instruction: the count, the stop addresses, then the next instruction. Blocks with
// a trail or stop conditions go through the shared code behind the last opcode.
#define NEXT_INSTRUCTION                             \
  if constexpr (kTrail || kCheck) {                  \
    goto afterInstruction;                           \
  } else {                                           \
    if (--left == 0) goto blockEnd;                  \
    if constexpr (kStopAddresses) {                  \
      const int at = static_cast<int>(pc & 0xFFFFu); \
      if (at == stop1 || at == stop2) goto blockEnd; \
      last = pc;                                     \
    }                                                \
    DISPATCH;                                        \
  }
// One opcode: its row, its cycles, its effect.
#define OPCODE(code, ...)                                  \
  op##code : {                                             \
    constexpr const OpcodeEntry& kRow = OpcodeTable[code]; \
    cycles += kRow.cycles;                                 \
    __VA_ARGS__                                            \
  }                                                        \
  NEXT_INSTRUCTION
// With a trail: what the instruction just run left at PC.
#define RECORD                                                 \
  if constexpr (kTrail) {                                      \
    TrailEntry& entry = trail[count - left];                   \
    entry.pc = static_cast<std::uint16_t>(pc);                 \
    entry.bytes[0] = static_cast<std::uint8_t>(READ(pc));      \
    entry.bytes[1] = static_cast<std::uint8_t>(READ(pc + 1u)); \
    entry.bytes[2] = static_cast<std::uint8_t>(READ(pc + 2u)); \
  }
// The registers back into the machine.
#define STORE_REGISTERS                                                \
  registers.slot[3] = static_cast<std::uint16_t>(a);                   \
  registers.flags = static_cast<std::uint8_t>(f);                      \
  registers.SetPair(RegisterIndex::B, static_cast<std::uint16_t>(bc)); \
  registers.SetPair(RegisterIndex::D, static_cast<std::uint16_t>(de)); \
  registers.SetPair(RegisterIndex::H, static_cast<std::uint16_t>(hl)); \
  registers.SetPC(static_cast<std::uint16_t>(pc));                     \
  registers.SetSP(static_cast<std::uint16_t>(sp))
// HLT and EI end the block after themselves; both are one byte long.
#define END_BLOCK \
  RECORD          \
  --left;         \
  last = pc - 1u; \
  ended = true;   \
  goto blockEnd

// A block as RunBlockWith ends it; `ended`: by HLT or EI.
struct InnerResult {
  BlockResult block;
  bool ended = false;
};

// The kinds of block, each a function of its own: Block followed by its switches (stop addresses,
// full memory, trail, stop conditions), 1 for on.
#define ZAM_BLOCK_FUNCTION Block0100
#define ZAM_BLOCK_STOPS false
#define ZAM_BLOCK_FULL_MEMORY true
#define ZAM_BLOCK_TRAIL false
#define ZAM_BLOCK_CHECK false
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block0000
#define ZAM_BLOCK_STOPS false
#define ZAM_BLOCK_FULL_MEMORY false
#define ZAM_BLOCK_TRAIL false
#define ZAM_BLOCK_CHECK false
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1100
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY true
#define ZAM_BLOCK_TRAIL false
#define ZAM_BLOCK_CHECK false
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1000
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY false
#define ZAM_BLOCK_TRAIL false
#define ZAM_BLOCK_CHECK false
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1110
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY true
#define ZAM_BLOCK_TRAIL true
#define ZAM_BLOCK_CHECK false
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1010
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY false
#define ZAM_BLOCK_TRAIL true
#define ZAM_BLOCK_CHECK false
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1101
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY true
#define ZAM_BLOCK_TRAIL false
#define ZAM_BLOCK_CHECK true
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1001
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY false
#define ZAM_BLOCK_TRAIL false
#define ZAM_BLOCK_CHECK true
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1111
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY true
#define ZAM_BLOCK_TRAIL true
#define ZAM_BLOCK_CHECK true
#include "cpu/BlockCore.inc"

#define ZAM_BLOCK_FUNCTION Block1011
#define ZAM_BLOCK_STOPS true
#define ZAM_BLOCK_FULL_MEMORY false
#define ZAM_BLOCK_TRAIL true
#define ZAM_BLOCK_CHECK true
#include "cpu/BlockCore.inc"

// The block function of a kind.
template <bool kStopAddresses, bool kFullMemory, bool kTrail = false, bool kCheck = false>
InnerResult RunBlockWith(Machine& machine, std::uint64_t count, int stop1, int stop2, TrailEntry* trail = nullptr,
                         const StopCondition* conditions = nullptr, std::size_t conditionCount = 0) {
  static_assert(kStopAddresses || (!kTrail && !kCheck), "a trail and stop conditions go with stop addresses");
  if constexpr (kStopAddresses == false && kFullMemory == true && kTrail == false && kCheck == false)
    return Block0100(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == false && kFullMemory == false && kTrail == false && kCheck == false)
    return Block0000(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == true && kTrail == false && kCheck == false)
    return Block1100(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == false && kTrail == false && kCheck == false)
    return Block1000(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == true && kTrail == true && kCheck == false)
    return Block1110(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == false && kTrail == true && kCheck == false)
    return Block1010(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == true && kTrail == false && kCheck == true)
    return Block1101(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == false && kTrail == false && kCheck == true)
    return Block1001(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == true && kTrail == true && kCheck == true)
    return Block1111(machine, count, stop1, stop2, trail, conditions, conditionCount);
  else if constexpr (kStopAddresses == true && kFullMemory == false && kTrail == true && kCheck == true)
    return Block1011(machine, count, stop1, stop2, trail, conditions, conditionCount);
}

#undef READ
#undef WRITE
#undef REG_B
#undef REG_C
#undef REG_D
#undef REG_E
#undef REG_H
#undef REG_L
#undef REG_M
#undef REG_A
#undef SET_B
#undef SET_C
#undef SET_D
#undef SET_E
#undef SET_H
#undef SET_L
#undef SET_M
#undef SET_A
#undef BYTE1
#undef BYTE2
#undef WORD1
#undef NEXT
#undef PUSH
#undef POP
#undef TAKEN
#undef JUMP_IF
#undef CALL_IF
#undef RETURN_IF
#undef ADD_WITH
#undef SUBTRACT_FLAGS
#undef ADD
#undef ADC
#undef SUB
#undef SBB
#undef CMP
#undef ANA
#undef XRA
#undef ORA
#undef INR
#undef DCR
#undef ON_BYTE
#undef DAD
#undef OPCODE
#undef DISPATCH
#undef NEXT_INSTRUCTION
#undef RECORD
#undef STORE_REGISTERS
#undef END_BLOCK

template <bool kFullMemory>
BlockResult RunBlockFor(Machine& machine, std::uint64_t count, int stop1, int stop2) {
  if (stop1 >= 0 || stop2 >= 0) return RunBlockWith<true, kFullMemory>(machine, count, stop1, stop2).block;
  // Without stop addresses the block does not keep the address of each instruction: its last
  // instruction runs as a block of its own, whose start is that address.
  InnerResult first;
  if (count > 1) {
    first = RunBlockWith<false, kFullMemory>(machine, count - 1, -1, -1);
    if (first.ended) return first.block;
  }
  const std::uint16_t lastPc = machine.registers.PC();
  const InnerResult one = RunBlockWith<false, kFullMemory>(machine, 1, -1, -1);
  return {first.block.instructions + one.block.instructions, lastPc};
}

template <bool kFullMemory>
BlockResult RunBlockTraced(Machine& machine, std::uint64_t count, int stop1, int stop2, TrailEntry* trail,
                           const StopCondition* conditions, std::size_t conditionCount) {
  const bool check = conditionCount != 0;
  if (trail == nullptr && !check) return RunBlockWith<true, kFullMemory>(machine, count, stop1, stop2).block;
  if (trail == nullptr)
    return RunBlockWith<true, kFullMemory, false, true>(machine, count, stop1, stop2, nullptr, conditions,
                                                        conditionCount)
        .block;
  if (!check) return RunBlockWith<true, kFullMemory, true>(machine, count, stop1, stop2, trail).block;
  return RunBlockWith<true, kFullMemory, true, true>(machine, count, stop1, stop2, trail, conditions, conditionCount)
      .block;
}

}  // namespace

BlockResult RunBlockWithTrail(Machine& machine, std::uint64_t count, int stop1, int stop2, TrailEntry* trail,
                              const StopCondition* conditions, std::size_t conditionCount) {
  if (count == 0) return {0, machine.registers.PC()};
  if (machine.memory.Mask() == 0xFFFF)
    return RunBlockTraced<true>(machine, count, stop1, stop2, trail, conditions, conditionCount);
  return RunBlockTraced<false>(machine, count, stop1, stop2, trail, conditions, conditionCount);
}

BlockResult RunBlock(Machine& machine, std::uint64_t count, int stop1, int stop2) {
  if (count == 0) return {0, machine.registers.PC()};
  if (machine.memory.Mask() == 0xFFFF) return RunBlockFor<true>(machine, count, stop1, stop2);
  return RunBlockFor<false>(machine, count, stop1, stop2);
}

std::uint64_t RunInstructions(Machine& machine, std::uint64_t count) {
  std::uint64_t executed = 0;
  while (executed < count && machine.control.halted == 0) {
    ApplyPendingEnable(machine);
    executed += RunBlock(machine, count - executed).instructions;
  }
  return executed;
}

}  // namespace zam::cpu
