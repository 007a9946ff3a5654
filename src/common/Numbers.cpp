/*
 * Reads numbers in four bases. ParseWideNumber chooses the base from the word and hands the digits
 * to ReadInteger, ReadHexadecimal, ParseBinary or ReadOctalDigits; ParseNumber cuts its result to
 * 16 bits. Each reader stores a value only after the whole text has passed, so a failed word keeps
 * value 0 beside its error flag.
 */
#include "common/Numbers.h"

#include <string>

namespace zam::common {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ReadInteger(std::string_view text, std::uint32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;

  std::uint64_t magnitude = 0;
  if (text[i] == '$') {
    if (++i >= text.size()) return false;
    for (; i < text.size(); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) return false;
      magnitude = magnitude * 16 + static_cast<unsigned>(digit);
      // Tested after each digit, so the magnitude fits 32 bits before the next multiplication and
      // cannot wrap in 64, however long the text is.
      if (magnitude > 0xFFFFFFFFull) return false;
    }
  } else {
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
      // The limit applies before the sign, so -2147483648 is refused too.
      if (magnitude > 2147483647ull) return false;
    }
  }
  // For -1 the 64-bit difference 0 - 1 is cut to FFFFFFFF.
  value = static_cast<std::uint32_t>(negative ? (0 - magnitude) : magnitude);
  return true;
}

bool ReadHexadecimal(std::string_view digits, std::uint32_t& value) {
  // With '$' in front, a sign or blank in `digits` stands where only a hexadecimal digit is
  // accepted, and empty digits fail.
  return ReadInteger("$" + std::string(digits), value);
}

bool ParseBinary(std::string_view digits, std::uint16_t& value) {
  if (digits.size() > 16) return false;
  unsigned result = 0;
  for (char c : digits) {
    if (c != '0' && c != '1') return false;
    result = result * 2 + static_cast<unsigned>(c - '0');
  }
  value = static_cast<std::uint16_t>(result);
  return true;
}

namespace {

// Octal digits in 32 bits (at most seven of them, so they always fit).
bool ReadOctalDigits(std::string_view digits, std::uint32_t& value) {
  if (digits.size() >= 8) return false;
  std::uint32_t result = 0;
  for (char c : digits) {
    if (c < '0' || c > '7') return false;
    result = result * 8 + static_cast<std::uint32_t>(c - '0');
  }
  value = result;
  return true;
}

}  // namespace

bool ParseOctal(std::string_view digits, std::uint16_t& value) {
  // Taking the low 16 bits at the end gives what 16-bit arithmetic gives digit by digit.
  std::uint32_t wide = 0;
  if (!ReadOctalDigits(digits, wide)) return false;
  // 7777777 octal is 1FFFFF hex and becomes FFFF.
  value = static_cast<std::uint16_t>(wide);
  return true;
}

WideNumber ParseWideNumber(std::string_view word, bool hexOnlyMode) {
  WideNumber result;
  // No suffix is looked at in this mode: 10B is 10B hex, not binary 2.
  if (hexOnlyMode) {
    result.error = !ReadHexadecimal(word, result.value);
    return result;
  }
  // The error flag is still true here, so an empty word fails.
  if (word.empty()) return result;
  const char last = word.back();
  // A lone suffix leaves body empty, which the binary and octal readers take as 0 and the other
  // two refuse.
  const std::string_view body = word.substr(0, word.size() - 1);
  switch (last) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': result.error = !ReadInteger(word, result.value); break;
    case 'D':
    case 'd': result.error = !ReadInteger(body, result.value); break;
    case 'H':
    case 'h': result.error = !ReadHexadecimal(body, result.value); break;
    case 'B':
    case 'b': {
      std::uint16_t binary = 0;
      result.error = !ParseBinary(body, binary);
      result.value = binary;
      break;
    }
    case 'O':
    case 'o': result.error = !ReadOctalDigits(body, result.value); break;
    // Without a leading '$' the error flag stays true, so a word such as LOOP is refused.
    default:
      // A '$' word whose last digit is a letter that is not a suffix ($FF, $1C) is read whole as
      // hexadecimal, as a '$' word ending in a decimal digit is.
      if (word.front() == '$') result.error = !ReadInteger(word, result.value);
      break;
  }
  return result;
}

ParsedNumber ParseNumber(std::string_view word, bool hexOnlyMode) {
  const WideNumber wide = ParseWideNumber(word, hexOnlyMode);
  return {static_cast<std::uint16_t>(wide.value), wide.error};
}

}  // namespace zam::common
