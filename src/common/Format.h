// Hexadecimal and binary formatting of bytes and words, as the screen and the files show numbers:
// upper case, no prefix or suffix, two digits for a byte and four for a word.
#pragma once

#include <string>

namespace zam::common {

std::string HexByte(unsigned value);  // only the low 8 bits count
std::string HexWord(unsigned value);  // only the low 16 bits count
std::string BinByte(unsigned value);  // eight digits, bit 7 first

}  // namespace zam::common
