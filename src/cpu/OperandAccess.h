// The few funnels through which the instruction handlers reach registers, memory and the stack.
// Operands are named by their OperandKind, whose codes 3..9 are the register slots, so a handler
// template instantiated for one opcode reads and writes its register without any look-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/Machine.h"
#include "cpu/OpcodeTable.h"

namespace zam::cpu::handlers {

using Kind = OperandKind;

constexpr bool IsRegister(Kind kind) { return kind >= Kind::A && kind <= Kind::L; }
constexpr std::size_t SlotOf(Kind kind) { return static_cast<std::size_t>(kind); }
constexpr RegisterIndex RegisterOf(Kind kind) { return static_cast<RegisterIndex>(kind); }

constexpr std::uint16_t Next(std::uint16_t pc, unsigned length) { return static_cast<std::uint16_t>(pc + length); }
constexpr std::uint8_t LowByte(std::uint16_t value) { return static_cast<std::uint8_t>(value); }
constexpr std::uint8_t HighByte(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }

inline std::uint8_t Register(const Machine& machine, Kind kind) {
  return static_cast<std::uint8_t>(machine.registers.slot[SlotOf(kind)]);
}
inline void SetRegister(Machine& machine, Kind kind, std::uint8_t value) {
  machine.registers.slot[SlotOf(kind)] = value;
}

inline std::uint16_t AddressInHL(const Machine& machine) {
  return static_cast<std::uint16_t>((Register(machine, Kind::H) << 8) | Register(machine, Kind::L));
}

// An 8-bit operand: a register, or M (the byte at HL).
template <Kind Operand>
std::uint8_t Read8(const Machine& machine) {
  static_assert(IsRegister(Operand) || Operand == Kind::M);
  if constexpr (Operand == Kind::M)
    return machine.memory.Read(AddressInHL(machine));
  else
    return Register(machine, Operand);
}

template <Kind Operand>
void Write8(Machine& machine, std::uint8_t value) {
  static_assert(IsRegister(Operand) || Operand == Kind::M);
  if constexpr (Operand == Kind::M)
    machine.memory.Write(AddressInHL(machine), value);
  else
    SetRegister(machine, Operand, value);
}

// A 16-bit pair named by its first register (B, D, H), or SP, or PSW (A with the flag byte).
template <Kind Pair>
std::uint16_t ReadPair(const Machine& machine) {
  if constexpr (Pair == Kind::SP) {
    return machine.registers.SP();
  } else if constexpr (Pair == Kind::PSW) {
    return static_cast<std::uint16_t>((Register(machine, Kind::A) << 8) | machine.registers.flags);
  } else {
    static_assert(Pair == Kind::B || Pair == Kind::D || Pair == Kind::H);
    constexpr Kind kLow = static_cast<Kind>(static_cast<std::uint8_t>(Pair) + 1);
    return static_cast<std::uint16_t>((Register(machine, Pair) << 8) | Register(machine, kLow));
  }
}

template <Kind Pair>
void WritePair(Machine& machine, std::uint16_t value) {
  if constexpr (Pair == Kind::SP) {
    machine.registers.SetSP(value);
  } else if constexpr (Pair == Kind::PSW) {
    SetRegister(machine, Kind::A, HighByte(value));
    machine.registers.flags = LowByte(value);
  } else {
    static_assert(Pair == Kind::B || Pair == Kind::D || Pair == Kind::H);
    constexpr Kind kLow = static_cast<Kind>(static_cast<std::uint8_t>(Pair) + 1);
    SetRegister(machine, Pair, HighByte(value));
    SetRegister(machine, kLow, LowByte(value));
  }
}

// The stack grows down; the high byte goes first, to SP - 1. SP wraps modulo 65,536.
inline void Push(Machine& machine, std::uint16_t value) {
  auto sp = static_cast<std::uint16_t>(machine.registers.SP() - 1);
  machine.memory.Write(sp, HighByte(value));
  sp = static_cast<std::uint16_t>(sp - 1);
  machine.memory.Write(sp, LowByte(value));
  machine.registers.SetSP(sp);
}

inline std::uint16_t Pop(Machine& machine) {
  const std::uint16_t sp = machine.registers.SP();
  const std::uint8_t low = machine.memory.Read(sp);
  const std::uint8_t high = machine.memory.Read(static_cast<std::uint16_t>(sp + 1));
  machine.registers.SetSP(static_cast<std::uint16_t>(sp + 2));
  return static_cast<std::uint16_t>((high << 8) | low);
}

}  // namespace zam::cpu::handlers
