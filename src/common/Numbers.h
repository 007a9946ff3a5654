// Numbers on the command line: one word to a 16-bit value. The last character picks the base
// (1000H, 255, 255D, 10110B, 377O); in the hexadecimal-only mode every word is hexadecimal.
#pragma once

#include <cstdint>
#include <string_view>

namespace zam::common {

struct ParsedNumber {
  std::uint16_t value = 0;
  bool error = true;
};

ParsedNumber ParseNumber(std::string_view word, bool hexOnlyMode);

// The same word read before its value is taken modulo 65,536 (ParseNumber's value is the low 16
// bits of this one), for a caller that refuses a value too large for it instead of cutting it:
// decimal and hexadecimal up to the reader's 32 bits, binary and octal within their digit limits.
struct WideNumber {
  std::uint32_t value = 0;
  bool error = true;
};
WideNumber ParseWideNumber(std::string_view word, bool hexOnlyMode);

// The value of a hexadecimal digit in either case, or -1.
int HexDigitValue(char c);

// Digit-string readers, shared with the assembler. Empty text gives 0 without failure.
bool ParseBinary(std::string_view digits, std::uint16_t& value);  // at most 16 digits
bool ParseOctal(std::string_view digits, std::uint16_t& value);   // at most 7 digits, wraps

// The general integer reader: optional leading blanks, an optional sign, then decimal digits or '$'
// and hexadecimal digits. 32-bit: fails on any other character, on empty text, on a decimal
// magnitude above 2,147,483,647 and on a hexadecimal value of more than 32 bits. A negative value
// is returned as its two's complement.
bool ReadInteger(std::string_view text, std::uint32_t& value);
// The reader on "$" followed by `digits`: hexadecimal digits only, no sign, no blanks.
bool ReadHexadecimal(std::string_view digits, std::uint32_t& value);

}  // namespace zam::common
