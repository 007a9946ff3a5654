// Handlers of the instructions that compute: addition and subtraction with and without carry,
// compare, AND, XOR, OR, increment and decrement, the rotates, complement, carry set and
// complement, decimal adjust and the 16-bit DAD.
//
// An 8-bit result goes into the register slot at its full width (a 9-bit sum, or a difference as
// 16-bit two's complement) and UpdateFlags derives CY from the high bits, folds the slot back to 8
// bits and sets S, Z and P; the handler then adds AC. The auxiliary carry follows the 8085: after
// an addition it is the carry out of bit 3; after a subtraction or compare it is 1 when the low
// digits subtract without a borrow; after DCR it is 1 unless the new low digit is F.
#pragma once

#include <cstdint>

#include "cpu/Flags.h"
#include "cpu/OperandAccess.h"

namespace zam::cpu::handlers {

inline unsigned CarryIn(const Machine& machine) { return machine.registers.flags & flag::kCarry; }

inline void SetAuxiliaryCarryIf(Machine& machine, bool condition) {
  if (condition) machine.registers.flags = static_cast<std::uint8_t>(machine.registers.flags | flag::kAuxCarry);
}

inline void SetCarryTo(Machine& machine, unsigned carry) {
  machine.registers.flags =
      static_cast<std::uint8_t>((machine.registers.flags & ~flag::kCarry) | (carry & flag::kCarry));
}

// --- The accumulator operations, on an operand byte ----------------------------------------------

inline void AddToAccumulator(Machine& machine, std::uint8_t operand, unsigned carry) {
  const unsigned a = Register(machine, Kind::A);
  machine.registers.slot[SlotOf(Kind::A)] = static_cast<std::uint16_t>(a + operand + carry);
  UpdateFlags(machine, RegisterIndex::A);
  SetAuxiliaryCarryIf(machine, (a & 0x0Fu) + (operand & 0x0Fu) + carry > 0x0Fu);
}

inline void SubtractFromAccumulator(Machine& machine, std::uint8_t operand, unsigned borrow) {
  const unsigned a = Register(machine, Kind::A);
  machine.registers.slot[SlotOf(Kind::A)] = static_cast<std::uint16_t>(a - operand - borrow);
  UpdateFlags(machine, RegisterIndex::A);
  SetAuxiliaryCarryIf(machine, (a & 0x0Fu) >= (operand & 0x0Fu) + borrow);
}

inline void Add(Machine& machine, std::uint8_t operand) { AddToAccumulator(machine, operand, 0); }
inline void AddWithCarry(Machine& machine, std::uint8_t operand) {
  AddToAccumulator(machine, operand, CarryIn(machine));
}
inline void Subtract(Machine& machine, std::uint8_t operand) { SubtractFromAccumulator(machine, operand, 0); }
inline void SubtractWithBorrow(Machine& machine, std::uint8_t operand) {
  SubtractFromAccumulator(machine, operand, CarryIn(machine));
}

// The flags of SUB with the same operand; A keeps its value.
inline void Compare(Machine& machine, std::uint8_t operand) {
  const std::uint16_t a = machine.registers.slot[SlotOf(Kind::A)];
  SubtractFromAccumulator(machine, operand, 0);
  machine.registers.slot[SlotOf(Kind::A)] = a;
}

// AND sets AC, XOR and OR clear it; all three clear CY (the folded result never carries).
inline void And(Machine& machine, std::uint8_t operand) {
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>(Register(machine, Kind::A) & operand));
  UpdateFlags(machine, RegisterIndex::A);
  SetAuxiliaryCarryIf(machine, true);
}
inline void Xor(Machine& machine, std::uint8_t operand) {
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>(Register(machine, Kind::A) ^ operand));
  UpdateFlags(machine, RegisterIndex::A);
}
inline void Or(Machine& machine, std::uint8_t operand) {
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>(Register(machine, Kind::A) | operand));
  UpdateFlags(machine, RegisterIndex::A);
}

using AccumulatorOperation = void (*)(Machine&, std::uint8_t);

// ADD ADC SUB SBB ANA XRA ORA CMP with a register or M (one byte), and
// ADI ACI SUI SBI ANI XRI ORI CPI with the data byte (Source = Immediate8, two bytes).
template <AccumulatorOperation Operation, Kind Source>
std::uint16_t Accumulate(Machine& machine, std::uint16_t pc, std::uint16_t operand) {
  if constexpr (Source == Kind::Immediate8) {
    Operation(machine, LowByte(operand));
    return Next(pc, 2);
  } else {
    Operation(machine, Read8<Source>(machine));
    return Next(pc, 1);
  }
}

// --- Increment and decrement: CY is kept ----------------------------------------------------------

// INR r, INR M
template <Kind Target>
std::uint16_t Increment(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned carry = CarryIn(machine);
  const std::uint8_t old = Read8<Target>(machine);
  if constexpr (Target == Kind::M) {
    const std::uint16_t address = AddressInHL(machine);
    machine.memory.Write(address, static_cast<std::uint8_t>(old + 1));
    UpdateFlags(machine, address);
  } else {
    machine.registers.slot[SlotOf(Target)] = static_cast<std::uint16_t>(old + 1);
    UpdateFlags(machine, RegisterOf(Target));
  }
  SetCarryTo(machine, carry);
  SetAuxiliaryCarryIf(machine, (old & 0x0Fu) == 0x0Fu);
  return Next(pc, 1);
}

// DCR r, DCR M
template <Kind Target>
std::uint16_t Decrement(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned carry = CarryIn(machine);
  const std::uint8_t old = Read8<Target>(machine);
  if constexpr (Target == Kind::M) {
    const std::uint16_t address = AddressInHL(machine);
    machine.memory.Write(address, static_cast<std::uint8_t>(old - 1));
    UpdateFlags(machine, address);
  } else {
    machine.registers.slot[SlotOf(Target)] = static_cast<std::uint16_t>(old - 1);
    UpdateFlags(machine, RegisterOf(Target));
  }
  SetCarryTo(machine, carry);
  SetAuxiliaryCarryIf(machine, (old & 0x0Fu) != 0);  // the new low digit is not F
  return Next(pc, 1);
}

// --- Rotates, complement and carry: only CY changes, if anything ---------------------------------

// RLC
inline std::uint16_t RotateLeft(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned a = Register(machine, Kind::A);
  const unsigned out = a >> 7;
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>((a << 1) | out));
  SetCarryTo(machine, out);
  return Next(pc, 1);
}

// RRC
inline std::uint16_t RotateRight(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned a = Register(machine, Kind::A);
  const unsigned out = a & 1u;
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>((a >> 1) | (out << 7)));
  SetCarryTo(machine, out);
  return Next(pc, 1);
}

// RAL
inline std::uint16_t RotateLeftThroughCarry(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned a = Register(machine, Kind::A);
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>((a << 1) | CarryIn(machine)));
  SetCarryTo(machine, a >> 7);
  return Next(pc, 1);
}

// RAR
inline std::uint16_t RotateRightThroughCarry(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned a = Register(machine, Kind::A);
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>((a >> 1) | (CarryIn(machine) << 7)));
  SetCarryTo(machine, a & 1u);
  return Next(pc, 1);
}

// CMA
inline std::uint16_t ComplementAccumulator(Machine& machine, std::uint16_t pc, std::uint16_t) {
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>(~Register(machine, Kind::A)));
  return Next(pc, 1);
}

// STC
inline std::uint16_t SetCarry(Machine& machine, std::uint16_t pc, std::uint16_t) {
  SetCarryTo(machine, 1);
  return Next(pc, 1);
}

// CMC
inline std::uint16_t ComplementCarry(Machine& machine, std::uint16_t pc, std::uint16_t) {
  SetCarryTo(machine, CarryIn(machine) ^ 1u);
  return Next(pc, 1);
}

// --- Decimal adjust and 16-bit addition ------------------------------------------------------------

// DAA. Both corrections are decided from A and the flags as they are before the instruction, as the
// 8085's adjust logic does: 06 when the low digit is above 9 or AC is set, 60 when A is above 99 or
// CY is set. A above 99 covers a low digit above 9 under a high digit of 9 or more, whose low
// correction overflows into the high digit, and a high digit above 9. CY stays set once set.
inline std::uint16_t DecimalAdjust(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned a = Register(machine, Kind::A);
  const unsigned flags = machine.registers.flags;
  unsigned correction = 0;
  unsigned carry = flags & flag::kCarry;
  if ((a & 0x0Fu) > 9 || (flags & flag::kAuxCarry) != 0) correction = 0x06;
  if (a > 0x99 || carry != 0) {
    correction |= 0x60;
    carry = flag::kCarry;
  }
  const auto result = static_cast<std::uint8_t>(a + correction);
  SetRegister(machine, Kind::A, result);
  machine.registers.flags = static_cast<std::uint8_t>(kSignZeroParity[result] | carry);
  SetAuxiliaryCarryIf(machine, (a & 0x0Fu) + (correction & 0x0Fu) > 0x0Fu);
  return Next(pc, 1);
}

// DAD rp (DAD H doubles HL)
template <Kind Pair>
std::uint16_t AddPairToHL(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned sum = unsigned{ReadPair<Kind::H>(machine)} + ReadPair<Pair>(machine);
  WritePair<Kind::H>(machine, static_cast<std::uint16_t>(sum));
  SetCarryTo(machine, sum >> 16);
  return Next(pc, 1);
}

}  // namespace zam::cpu::handlers
