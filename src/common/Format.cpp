/*
 * Picks digits by masking and table lookup, so higher bits simply drop out: HexWord(0x12345) gives
 * "2345".
 */
#include "common/Format.h"

namespace zam::common {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

std::string HexByte(unsigned value) { return {kHexDigits[(value >> 4) & 15], kHexDigits[value & 15]}; }

std::string HexWord(unsigned value) { return HexByte(value >> 8) + HexByte(value); }

std::string BinByte(unsigned value) {
  std::string text(8, '0');
  // Bit 0 lands in text[7], the rightmost digit.
  for (int bit = 0; bit < 8; ++bit)
    if (value & (1u << bit)) text[static_cast<std::size_t>(7 - bit)] = '1';
  return text;
}

}  // namespace zam::common
