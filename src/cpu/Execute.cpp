// The CPU core: one function that runs a block of instructions with the machine's registers and
// flags in locals, dispatching with one switch over the opcode. Every opcode is one line below with
// its mnemonic; its clock cycles and its length come from its row of the opcode table. The block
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

// The helpers of the switch work on the locals of RunBlockWith. They are macros, so that every
// register stays a local that the compiler can keep in a host register.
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

// One opcode: its row, its cycles, its effect.
#define OPCODE(code, ...)                                  \
  case code: {                                             \
    constexpr const OpcodeEntry& kRow = OpcodeTable[code]; \
    cycles += kRow.cycles;                                 \
    __VA_ARGS__                                            \
  } break;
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

// kStopAddresses: the block also ends when PC reaches stop1 or stop2, and keeps the address of the
// instruction it ran last; without them that address is known only after HLT and EI. kFullMemory:
// the 64 KiB block, whose mask is known and costs no host register. kTrail: each instruction leaves
// an entry in `trail`.
template <bool kStopAddresses, bool kFullMemory, bool kTrail = false, bool kCheck = false>
InnerResult RunBlockWith(Machine& machine, std::uint64_t count, int stop1, int stop2, TrailEntry* trail = nullptr,
                         const StopCondition* conditions = nullptr, std::size_t conditionCount = 0) {
  std::uint8_t* const bytes = machine.memory.Data();
  const unsigned mask = kFullMemory ? 0xFFFFu : machine.memory.Mask();
  RegisterFile& registers = machine.registers;
  unsigned a = registers.slot[3] & 0xFFu, f = registers.flags;
  unsigned bc = registers.Pair(RegisterIndex::B), de = registers.Pair(RegisterIndex::D);
  unsigned hl = registers.Pair(RegisterIndex::H);
  unsigned pc = registers.PC(), sp = registers.SP();
  unsigned last = pc;
  std::uint64_t cycles = 0;
  std::uint64_t left = count;
  bool ended = false;

  while (left != 0) {
    if constexpr (kStopAddresses) last = pc;
    switch (READ(pc)) {
      // clang-format off
      OPCODE(0x00, NEXT;)  // NOP
      OPCODE(0x01, bc = WORD1; NEXT;)  // LXI B,d16
      OPCODE(0x02, WRITE(bc, a); NEXT;)  // STAX B
      OPCODE(0x03, bc = (bc + 1u) & 0xFFFFu; NEXT;)  // INX B
      OPCODE(0x04, ON_BYTE(B, INR); NEXT;)  // INR B
      OPCODE(0x05, ON_BYTE(B, DCR); NEXT;)  // DCR B
      OPCODE(0x06, SET_B(BYTE1); NEXT;)  // MVI B,d8
      OPCODE(0x07, f = (f & ~flag::kCarry) | (a >> 7); a = ((a << 1) | (a >> 7)) & 0xFFu; NEXT;)  // RLC
      OPCODE(0x08, NEXT;)  // ----
      OPCODE(0x09, DAD(bc); NEXT;)  // DAD B
      OPCODE(0x0A, a = READ(bc); NEXT;)  // LDAX B
      OPCODE(0x0B, bc = (bc - 1u) & 0xFFFFu; NEXT;)  // DCX B
      OPCODE(0x0C, ON_BYTE(C, INR); NEXT;)  // INR C
      OPCODE(0x0D, ON_BYTE(C, DCR); NEXT;)  // DCR C
      OPCODE(0x0E, SET_C(BYTE1); NEXT;)  // MVI C,d8
      OPCODE(0x0F, f = (f & ~flag::kCarry) | (a & 1u); a = (a >> 1) | ((a & 1u) << 7); NEXT;)  // RRC
      OPCODE(0x10, NEXT;)  // ----
      OPCODE(0x11, de = WORD1; NEXT;)  // LXI D,d16
      OPCODE(0x12, WRITE(de, a); NEXT;)  // STAX D
      OPCODE(0x13, de = (de + 1u) & 0xFFFFu; NEXT;)  // INX D
      OPCODE(0x14, ON_BYTE(D, INR); NEXT;)  // INR D
      OPCODE(0x15, ON_BYTE(D, DCR); NEXT;)  // DCR D
      OPCODE(0x16, SET_D(BYTE1); NEXT;)  // MVI D,d8
      OPCODE(0x17, { const unsigned out = a >> 7; a = ((a << 1) | (f & flag::kCarry)) & 0xFFu; f = (f & ~flag::kCarry) | out; } NEXT;)  // RAL
      OPCODE(0x18, NEXT;)  // ----
      OPCODE(0x19, DAD(de); NEXT;)  // DAD D
      OPCODE(0x1A, a = READ(de); NEXT;)  // LDAX D
      OPCODE(0x1B, de = (de - 1u) & 0xFFFFu; NEXT;)  // DCX D
      OPCODE(0x1C, ON_BYTE(E, INR); NEXT;)  // INR E
      OPCODE(0x1D, ON_BYTE(E, DCR); NEXT;)  // DCR E
      OPCODE(0x1E, SET_E(BYTE1); NEXT;)  // MVI E,d8
      OPCODE(0x1F, { const unsigned out = a & 1u; a = (a >> 1) | ((f & flag::kCarry) << 7); f = (f & ~flag::kCarry) | out; } NEXT;)  // RAR
      OPCODE(0x20, a = ReadInterruptMask(machine.control); NEXT;)  // RIM
      OPCODE(0x21, hl = WORD1; NEXT;)  // LXI H,d16
      OPCODE(0x22, { const unsigned w = WORD1; WRITE(w, hl); WRITE(w + 1u, hl >> 8); } NEXT;)  // SHLD a16
      OPCODE(0x23, hl = (hl + 1u) & 0xFFFFu; NEXT;)  // INX H
      OPCODE(0x24, ON_BYTE(H, INR); NEXT;)  // INR H
      OPCODE(0x25, ON_BYTE(H, DCR); NEXT;)  // DCR H
      OPCODE(0x26, SET_H(BYTE1); NEXT;)  // MVI H,d8
      OPCODE(0x27, DecimalAdjust(a, f); NEXT;)  // DAA
      OPCODE(0x28, NEXT;)  // ----
      OPCODE(0x29, DAD(hl); NEXT;)  // DAD H
      OPCODE(0x2A, { const unsigned w = WORD1; hl = READ(w) | (READ(w + 1u) << 8); } NEXT;)  // LHLD a16
      OPCODE(0x2B, hl = (hl - 1u) & 0xFFFFu; NEXT;)  // DCX H
      OPCODE(0x2C, ON_BYTE(L, INR); NEXT;)  // INR L
      OPCODE(0x2D, ON_BYTE(L, DCR); NEXT;)  // DCR L
      OPCODE(0x2E, SET_L(BYTE1); NEXT;)  // MVI L,d8
      OPCODE(0x2F, a ^= 0xFFu; NEXT;)  // CMA
      OPCODE(0x30, SetInterruptMask(machine.control, a); NEXT;)  // SIM
      OPCODE(0x31, sp = WORD1; NEXT;)  // LXI SP,d16
      OPCODE(0x32, WRITE(WORD1, a); NEXT;)  // STA a16
      OPCODE(0x33, sp += 1u; NEXT;)  // INX SP
      OPCODE(0x34, ON_BYTE(M, INR); NEXT;)  // INR M
      OPCODE(0x35, ON_BYTE(M, DCR); NEXT;)  // DCR M
      OPCODE(0x36, SET_M(BYTE1); NEXT;)  // MVI M,d8
      OPCODE(0x37, f |= flag::kCarry; NEXT;)  // STC
      OPCODE(0x38, NEXT;)  // ----
      OPCODE(0x39, DAD((sp & 0xFFFFu)); NEXT;)  // DAD SP
      OPCODE(0x3A, a = READ(WORD1); NEXT;)  // LDA a16
      OPCODE(0x3B, sp -= 1u; NEXT;)  // DCX SP
      OPCODE(0x3C, INR(a); NEXT;)  // INR A
      OPCODE(0x3D, DCR(a); NEXT;)  // DCR A
      OPCODE(0x3E, a = BYTE1; NEXT;)  // MVI A,d8
      OPCODE(0x3F, f ^= flag::kCarry; NEXT;)  // CMC
      OPCODE(0x40, NEXT;)  // MOV B,B
      OPCODE(0x41, SET_B(REG_C); NEXT;)  // MOV B,C
      OPCODE(0x42, SET_B(REG_D); NEXT;)  // MOV B,D
      OPCODE(0x43, SET_B(REG_E); NEXT;)  // MOV B,E
      OPCODE(0x44, SET_B(REG_H); NEXT;)  // MOV B,H
      OPCODE(0x45, SET_B(REG_L); NEXT;)  // MOV B,L
      OPCODE(0x46, SET_B(REG_M); NEXT;)  // MOV B,M
      OPCODE(0x47, SET_B(a); NEXT;)  // MOV B,A
      OPCODE(0x48, SET_C(REG_B); NEXT;)  // MOV C,B
      OPCODE(0x49, NEXT;)  // MOV C,C
      OPCODE(0x4A, SET_C(REG_D); NEXT;)  // MOV C,D
      OPCODE(0x4B, SET_C(REG_E); NEXT;)  // MOV C,E
      OPCODE(0x4C, SET_C(REG_H); NEXT;)  // MOV C,H
      OPCODE(0x4D, SET_C(REG_L); NEXT;)  // MOV C,L
      OPCODE(0x4E, SET_C(REG_M); NEXT;)  // MOV C,M
      OPCODE(0x4F, SET_C(a); NEXT;)  // MOV C,A
      OPCODE(0x50, SET_D(REG_B); NEXT;)  // MOV D,B
      OPCODE(0x51, SET_D(REG_C); NEXT;)  // MOV D,C
      OPCODE(0x52, NEXT;)  // MOV D,D
      OPCODE(0x53, SET_D(REG_E); NEXT;)  // MOV D,E
      OPCODE(0x54, SET_D(REG_H); NEXT;)  // MOV D,H
      OPCODE(0x55, SET_D(REG_L); NEXT;)  // MOV D,L
      OPCODE(0x56, SET_D(REG_M); NEXT;)  // MOV D,M
      OPCODE(0x57, SET_D(a); NEXT;)  // MOV D,A
      OPCODE(0x58, SET_E(REG_B); NEXT;)  // MOV E,B
      OPCODE(0x59, SET_E(REG_C); NEXT;)  // MOV E,C
      OPCODE(0x5A, SET_E(REG_D); NEXT;)  // MOV E,D
      OPCODE(0x5B, NEXT;)  // MOV E,E
      OPCODE(0x5C, SET_E(REG_H); NEXT;)  // MOV E,H
      OPCODE(0x5D, SET_E(REG_L); NEXT;)  // MOV E,L
      OPCODE(0x5E, SET_E(REG_M); NEXT;)  // MOV E,M
      OPCODE(0x5F, SET_E(a); NEXT;)  // MOV E,A
      OPCODE(0x60, SET_H(REG_B); NEXT;)  // MOV H,B
      OPCODE(0x61, SET_H(REG_C); NEXT;)  // MOV H,C
      OPCODE(0x62, SET_H(REG_D); NEXT;)  // MOV H,D
      OPCODE(0x63, SET_H(REG_E); NEXT;)  // MOV H,E
      OPCODE(0x64, NEXT;)  // MOV H,H
      OPCODE(0x65, SET_H(REG_L); NEXT;)  // MOV H,L
      OPCODE(0x66, SET_H(REG_M); NEXT;)  // MOV H,M
      OPCODE(0x67, SET_H(a); NEXT;)  // MOV H,A
      OPCODE(0x68, SET_L(REG_B); NEXT;)  // MOV L,B
      OPCODE(0x69, SET_L(REG_C); NEXT;)  // MOV L,C
      OPCODE(0x6A, SET_L(REG_D); NEXT;)  // MOV L,D
      OPCODE(0x6B, SET_L(REG_E); NEXT;)  // MOV L,E
      OPCODE(0x6C, SET_L(REG_H); NEXT;)  // MOV L,H
      OPCODE(0x6D, NEXT;)  // MOV L,L
      OPCODE(0x6E, SET_L(REG_M); NEXT;)  // MOV L,M
      OPCODE(0x6F, SET_L(a); NEXT;)  // MOV L,A
      OPCODE(0x70, SET_M(REG_B); NEXT;)  // MOV M,B
      OPCODE(0x71, SET_M(REG_C); NEXT;)  // MOV M,C
      OPCODE(0x72, SET_M(REG_D); NEXT;)  // MOV M,D
      OPCODE(0x73, SET_M(REG_E); NEXT;)  // MOV M,E
      OPCODE(0x74, SET_M(REG_H); NEXT;)  // MOV M,H
      OPCODE(0x75, SET_M(REG_L); NEXT;)  // MOV M,L
      OPCODE(0x76, machine.control.halted = 1; NEXT; END_BLOCK;)  // HLT
      OPCODE(0x77, SET_M(a); NEXT;)  // MOV M,A
      OPCODE(0x78, a = REG_B; NEXT;)  // MOV A,B
      OPCODE(0x79, a = REG_C; NEXT;)  // MOV A,C
      OPCODE(0x7A, a = REG_D; NEXT;)  // MOV A,D
      OPCODE(0x7B, a = REG_E; NEXT;)  // MOV A,E
      OPCODE(0x7C, a = REG_H; NEXT;)  // MOV A,H
      OPCODE(0x7D, a = REG_L; NEXT;)  // MOV A,L
      OPCODE(0x7E, a = REG_M; NEXT;)  // MOV A,M
      OPCODE(0x7F, NEXT;)  // MOV A,A
      OPCODE(0x80, ADD(REG_B); NEXT;)  // ADD B
      OPCODE(0x81, ADD(REG_C); NEXT;)  // ADD C
      OPCODE(0x82, ADD(REG_D); NEXT;)  // ADD D
      OPCODE(0x83, ADD(REG_E); NEXT;)  // ADD E
      OPCODE(0x84, ADD(REG_H); NEXT;)  // ADD H
      OPCODE(0x85, ADD(REG_L); NEXT;)  // ADD L
      OPCODE(0x86, ADD(REG_M); NEXT;)  // ADD M
      OPCODE(0x87, ADD(a); NEXT;)  // ADD A
      OPCODE(0x88, ADC(REG_B); NEXT;)  // ADC B
      OPCODE(0x89, ADC(REG_C); NEXT;)  // ADC C
      OPCODE(0x8A, ADC(REG_D); NEXT;)  // ADC D
      OPCODE(0x8B, ADC(REG_E); NEXT;)  // ADC E
      OPCODE(0x8C, ADC(REG_H); NEXT;)  // ADC H
      OPCODE(0x8D, ADC(REG_L); NEXT;)  // ADC L
      OPCODE(0x8E, ADC(REG_M); NEXT;)  // ADC M
      OPCODE(0x8F, ADC(a); NEXT;)  // ADC A
      OPCODE(0x90, SUB(REG_B); NEXT;)  // SUB B
      OPCODE(0x91, SUB(REG_C); NEXT;)  // SUB C
      OPCODE(0x92, SUB(REG_D); NEXT;)  // SUB D
      OPCODE(0x93, SUB(REG_E); NEXT;)  // SUB E
      OPCODE(0x94, SUB(REG_H); NEXT;)  // SUB H
      OPCODE(0x95, SUB(REG_L); NEXT;)  // SUB L
      OPCODE(0x96, SUB(REG_M); NEXT;)  // SUB M
      OPCODE(0x97, SUB(a); NEXT;)  // SUB A
      OPCODE(0x98, SBB(REG_B); NEXT;)  // SBB B
      OPCODE(0x99, SBB(REG_C); NEXT;)  // SBB C
      OPCODE(0x9A, SBB(REG_D); NEXT;)  // SBB D
      OPCODE(0x9B, SBB(REG_E); NEXT;)  // SBB E
      OPCODE(0x9C, SBB(REG_H); NEXT;)  // SBB H
      OPCODE(0x9D, SBB(REG_L); NEXT;)  // SBB L
      OPCODE(0x9E, SBB(REG_M); NEXT;)  // SBB M
      OPCODE(0x9F, SBB(a); NEXT;)  // SBB A
      OPCODE(0xA0, ANA(REG_B); NEXT;)  // ANA B
      OPCODE(0xA1, ANA(REG_C); NEXT;)  // ANA C
      OPCODE(0xA2, ANA(REG_D); NEXT;)  // ANA D
      OPCODE(0xA3, ANA(REG_E); NEXT;)  // ANA E
      OPCODE(0xA4, ANA(REG_H); NEXT;)  // ANA H
      OPCODE(0xA5, ANA(REG_L); NEXT;)  // ANA L
      OPCODE(0xA6, ANA(REG_M); NEXT;)  // ANA M
      OPCODE(0xA7, ANA(a); NEXT;)  // ANA A
      OPCODE(0xA8, XRA(REG_B); NEXT;)  // XRA B
      OPCODE(0xA9, XRA(REG_C); NEXT;)  // XRA C
      OPCODE(0xAA, XRA(REG_D); NEXT;)  // XRA D
      OPCODE(0xAB, XRA(REG_E); NEXT;)  // XRA E
      OPCODE(0xAC, XRA(REG_H); NEXT;)  // XRA H
      OPCODE(0xAD, XRA(REG_L); NEXT;)  // XRA L
      OPCODE(0xAE, XRA(REG_M); NEXT;)  // XRA M
      OPCODE(0xAF, XRA(a); NEXT;)  // XRA A
      OPCODE(0xB0, ORA(REG_B); NEXT;)  // ORA B
      OPCODE(0xB1, ORA(REG_C); NEXT;)  // ORA C
      OPCODE(0xB2, ORA(REG_D); NEXT;)  // ORA D
      OPCODE(0xB3, ORA(REG_E); NEXT;)  // ORA E
      OPCODE(0xB4, ORA(REG_H); NEXT;)  // ORA H
      OPCODE(0xB5, ORA(REG_L); NEXT;)  // ORA L
      OPCODE(0xB6, ORA(REG_M); NEXT;)  // ORA M
      OPCODE(0xB7, ORA(a); NEXT;)  // ORA A
      OPCODE(0xB8, CMP(REG_B); NEXT;)  // CMP B
      OPCODE(0xB9, CMP(REG_C); NEXT;)  // CMP C
      OPCODE(0xBA, CMP(REG_D); NEXT;)  // CMP D
      OPCODE(0xBB, CMP(REG_E); NEXT;)  // CMP E
      OPCODE(0xBC, CMP(REG_H); NEXT;)  // CMP H
      OPCODE(0xBD, CMP(REG_L); NEXT;)  // CMP L
      OPCODE(0xBE, CMP(REG_M); NEXT;)  // CMP M
      OPCODE(0xBF, CMP(a); NEXT;)  // CMP A
      OPCODE(0xC0, RETURN_IF(!(f & flag::kZero));)  // RNZ
      OPCODE(0xC1, POP(bc); NEXT;)  // POP B
      OPCODE(0xC2, JUMP_IF(!(f & flag::kZero));)  // JNZ a16
      OPCODE(0xC3, pc = WORD1;)  // JMP a16
      OPCODE(0xC4, CALL_IF(!(f & flag::kZero));)  // CNZ a16
      OPCODE(0xC5, PUSH(bc); NEXT;)  // PUSH B
      OPCODE(0xC6, ADD(BYTE1); NEXT;)  // ADI d8
      OPCODE(0xC7, PUSH(pc + 1u); pc = 0x00u;)  // RST0
      OPCODE(0xC8, RETURN_IF((f & flag::kZero));)  // RZ
      OPCODE(0xC9, POP(pc);)  // RET
      OPCODE(0xCA, JUMP_IF((f & flag::kZero));)  // JZ a16
      OPCODE(0xCB, NEXT;)  // ----
      OPCODE(0xCC, CALL_IF((f & flag::kZero));)  // CZ a16
      OPCODE(0xCD, CALL_IF(true);)  // CALL a16
      OPCODE(0xCE, ADC(BYTE1); NEXT;)  // ACI d8
      OPCODE(0xCF, PUSH(pc + 1u); pc = 0x08u;)  // RST1
      OPCODE(0xD0, RETURN_IF(!(f & flag::kCarry));)  // RNC
      OPCODE(0xD1, POP(de); NEXT;)  // POP D
      OPCODE(0xD2, JUMP_IF(!(f & flag::kCarry));)  // JNC a16
      OPCODE(0xD3, machine.ports.port[BYTE1] = static_cast<std::uint8_t>(a); NEXT;)  // OUT d8
      OPCODE(0xD4, CALL_IF(!(f & flag::kCarry));)  // CNC a16
      OPCODE(0xD5, PUSH(de); NEXT;)  // PUSH D
      OPCODE(0xD6, SUB(BYTE1); NEXT;)  // SUI d8
      OPCODE(0xD7, PUSH(pc + 1u); pc = 0x10u;)  // RST2
      OPCODE(0xD8, RETURN_IF((f & flag::kCarry));)  // RC
      OPCODE(0xD9, NEXT;)  // ----
      OPCODE(0xDA, JUMP_IF((f & flag::kCarry));)  // JC a16
      OPCODE(0xDB, a = machine.ports.port[BYTE1]; NEXT;)  // IN d8
      OPCODE(0xDC, CALL_IF((f & flag::kCarry));)  // CC a16
      OPCODE(0xDD, NEXT;)  // ----
      OPCODE(0xDE, SBB(BYTE1); NEXT;)  // SBI d8
      OPCODE(0xDF, PUSH(pc + 1u); pc = 0x18u;)  // RST3
      OPCODE(0xE0, RETURN_IF(!(f & flag::kParity));)  // RPO
      OPCODE(0xE1, POP(hl); NEXT;)  // POP H
      OPCODE(0xE2, JUMP_IF(!(f & flag::kParity));)  // JPO a16
      OPCODE(0xE3, { const unsigned top = READ(sp) | (READ(sp + 1u) << 8); WRITE(sp, hl); WRITE(sp + 1u, hl >> 8); hl = top; } NEXT;)  // XTHL
      OPCODE(0xE4, CALL_IF(!(f & flag::kParity));)  // CPO a16
      OPCODE(0xE5, PUSH(hl); NEXT;)  // PUSH H
      OPCODE(0xE6, ANA(BYTE1); NEXT;)  // ANI d8
      OPCODE(0xE7, PUSH(pc + 1u); pc = 0x20u;)  // RST4
      OPCODE(0xE8, RETURN_IF((f & flag::kParity));)  // RPE
      OPCODE(0xE9, pc = hl;)  // PCHL
      OPCODE(0xEA, JUMP_IF((f & flag::kParity));)  // JPE a16
      OPCODE(0xEB, std::swap(de, hl); NEXT;)  // XCHG
      OPCODE(0xEC, CALL_IF((f & flag::kParity));)  // CPE a16
      OPCODE(0xED, NEXT;)  // ----
      OPCODE(0xEE, XRA(BYTE1); NEXT;)  // XRI d8
      OPCODE(0xEF, PUSH(pc + 1u); pc = 0x28u;)  // RST5
      OPCODE(0xF0, RETURN_IF(!(f & flag::kSign));)  // RP
      OPCODE(0xF1, { unsigned psw; POP(psw); a = psw >> 8; f = psw & 0xFFu; } NEXT;)  // POP PSW
      OPCODE(0xF2, JUMP_IF(!(f & flag::kSign));)  // JP a16
      OPCODE(0xF3, machine.control.interruptsEnabled = 0; NEXT;)  // DI
      OPCODE(0xF4, CALL_IF(!(f & flag::kSign));)  // CP a16
      OPCODE(0xF5, PUSH((a << 8) | f); NEXT;)  // PUSH PSW
      OPCODE(0xF6, ORA(BYTE1); NEXT;)  // ORI d8
      OPCODE(0xF7, PUSH(pc + 1u); pc = 0x30u;)  // RST6
      OPCODE(0xF8, RETURN_IF((f & flag::kSign));)  // RM
      OPCODE(0xF9, sp = hl; NEXT;)  // SPHL
      OPCODE(0xFA, JUMP_IF((f & flag::kSign));)  // JM a16
      OPCODE(0xFB, machine.control.enablePending = 1; NEXT; END_BLOCK;)  // EI
      OPCODE(0xFC, CALL_IF((f & flag::kSign));)  // CM a16
      OPCODE(0xFD, NEXT;)  // ----
      OPCODE(0xFE, CMP(BYTE1); NEXT;)  // CPI d8
      OPCODE(0xFF, PUSH(pc + 1u); pc = 0x38u;)  // RST7
      // clang-format on
    }
    RECORD
    --left;
    if constexpr (kStopAddresses) {
      const int at = static_cast<int>(pc & 0xFFFFu);
      if (at == stop1 || at == stop2) break;
    }
    if constexpr (kCheck) {
      bool holds = false;
      for (std::size_t i = 0; i < conditionCount && !holds; ++i) {
        const StopCondition& condition = conditions[i];
        unsigned current = 0;
        switch (condition.item) {
          case WatchedItem::Register:
            switch (condition.slot) {
              case RegisterIndex::PC: current = pc & 0xFFFFu; break;
              case RegisterIndex::SP: current = sp & 0xFFFFu; break;
              case RegisterIndex::A: current = a; break;
              case RegisterIndex::B: current = REG_B; break;
              case RegisterIndex::C: current = REG_C; break;
              case RegisterIndex::D: current = REG_D; break;
              case RegisterIndex::E: current = REG_E; break;
              case RegisterIndex::H: current = REG_H; break;
              case RegisterIndex::L: current = REG_L; break;
              case RegisterIndex::None: current = registers.slot[0]; break;
            }
            break;
          case WatchedItem::HL: current = hl; break;
          case WatchedItem::Memory: current = READ(condition.address); break;
          case WatchedItem::Port: current = machine.ports.port[condition.address & 0xFFu]; break;
          case WatchedItem::Flags: current = f; break;
        }
        holds = current == condition.value;
      }
      if (holds) break;
    }
  }
blockEnd:
  STORE_REGISTERS;
  machine.cycles += cycles;
  return {{count - left, static_cast<std::uint16_t>(last)}, ended};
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
