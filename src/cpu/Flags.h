// The flag byte's shared steps: UpdateFlags, which every flag-setting instruction runs after it has
// stored its result, and the eight conditions of the conditional jumps, calls and returns.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/Machine.h"

namespace zam::cpu {

namespace detail {

constexpr std::array<std::uint8_t, 256> MakeSignZeroParity() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    unsigned ones = 0;
    for (unsigned bit = 0; bit < 8; ++bit) ones += (value >> bit) & 1u;
    unsigned flags = (value & 0x80u) ? flag::kSign : 0u;
    if (value == 0) flags |= flag::kZero;
    if (ones % 2 == 0) flags |= flag::kParity;
    table[value] = static_cast<std::uint8_t>(flags);
  }
  return table;
}

}  // namespace detail

// S, Z and P of each byte value.
inline constexpr std::array<std::uint8_t, 256> kSignZeroParity = detail::MakeSignZeroParity();

// Flags of a result left in a register slot (A..L): the flag byte is cleared, so bits 5, 3 and 1
// end as 0; CY is set when any of bits 8..15 of the slot is set (the carry of a 9-bit sum, or the
// borrow of a difference kept as 16-bit two's complement); the slot is folded back to 8 bits and
// S, Z and P are taken from it. AC is left to the caller.
inline void UpdateFlags(Machine& machine, RegisterIndex target) {
  std::uint16_t& slot = machine.registers.slot[static_cast<std::size_t>(target)];
  const std::uint16_t value = slot;
  const unsigned carry = value > 0xFF ? flag::kCarry : 0u;
  slot = static_cast<std::uint8_t>(value);
  machine.registers.flags = static_cast<std::uint8_t>(kSignZeroParity[slot] | carry);
}

// Flags of a result in memory (INR M, DCR M): a byte never carries, so only S, Z and P are set.
// The memory byte is not written.
inline void UpdateFlags(Machine& machine, std::uint16_t address) {
  machine.registers.flags = kSignZeroParity[machine.memory.Read(address)];
}

enum class Condition : std::uint8_t { NotZero, Zero, NoCarry, Carry, ParityOdd, ParityEven, Plus, Minus };

constexpr bool ConditionHolds(Condition condition, std::uint8_t flags) {
  switch (condition) {
    case Condition::NotZero: return (flags & flag::kZero) == 0;
    case Condition::Zero: return (flags & flag::kZero) != 0;
    case Condition::NoCarry: return (flags & flag::kCarry) == 0;
    case Condition::Carry: return (flags & flag::kCarry) != 0;
    case Condition::ParityOdd: return (flags & flag::kParity) == 0;
    case Condition::ParityEven: return (flags & flag::kParity) != 0;
    case Condition::Plus: return (flags & flag::kSign) == 0;
    case Condition::Minus: return (flags & flag::kSign) != 0;
  }
  return false;
}

}  // namespace zam::cpu
