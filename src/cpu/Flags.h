// S, Z and P of every byte value, as every flag-setting instruction takes them from its 8-bit result.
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

}  // namespace zam::cpu
