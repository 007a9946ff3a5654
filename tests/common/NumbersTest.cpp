// Command-line numbers: suffixes, the hexadecimal-only mode, wrapping and the error cases.
#include <gtest/gtest.h>

#include "common/Numbers.h"

using zam::common::ParseNumber;

namespace {

// One row of the table: the word, the mode handed to ParseNumber as its second argument, and the
// outcome. Rows that expect an error carry 0 as a filler in the last field.
struct NumberCase {
  const char* word;
  bool hexOnly;
  bool error;
  unsigned value;  // checked only when error is false
};

TEST(ParseNumber, SuffixesModesAndErrors) {
  // Values wrap to 16 bits: 70000 - 65536 = 4464, and -5 becomes 65531 (FFFBH). The last letter
  // picks the base before the digits are judged, so 1BH is hexadecimal 27 but 1B is binary 1, and
  // $1D gives 1, not 29. A lone B reads as 0, while a lone H or D is an error. Length limits show
  // in pairs: 16 binary digits pass and 17 fail, 2147483647 passes and 2147483648 fails.
  const NumberCase cases[] = {
      // clang-format off
      {"100H", false, false, 256},  {"100", false, false, 100},    {"100D", false, false, 100},
      {"100B", false, false, 4},    {"100O", false, false, 64},    {"100", true, false, 256},
      {"100H", true, true, 0},      {"$FF", false, false, 255},    {"70000", false, false, 4464},
      {"12345H", false, false, 0x2345}, {"B", false, false, 0},    {"H", false, true, 0},
      {"D", false, true, 0},        {"", false, true, 0},          {"", true, true, 0},
      {"10000000000000000B", false, true, 0}, {"1111111111111111B", false, false, 0xFFFF},
      {"10000000O", false, true, 0}, {"177777O", false, false, 65535}, {"12X", false, true, 0},
      {"1AD", false, true, 0},      {"1BH", false, false, 27},     {"1B", false, false, 1},
      {"0DH", false, false, 13},    {"0D", false, false, 0},       {"FFH", false, false, 255},
      {"ffh", false, false, 255},   {"2147483647", false, false, 0xFFFF},
      {"2147483648", false, true, 0}, {"FFFFFFFFH", false, false, 0xFFFF},
      {"100000000H", false, true, 0}, {"FFFFFFFF", true, false, 0xFFFF}, {"1FFFFFFFF", true, true, 0},
      {"0000000000FF", true, false, 255}, {"$", false, true, 0},     {"$1C", false, false, 0x1C},
      {"$1D", false, false, 1},     {"$FG", false, true, 0},     {"12O", false, false, 10},
      {"8O", false, true, 0},       {"2B", false, true, 0},        {"-5", false, false, 0xFFFB},
      {"+7", false, false, 7},      {"1 2", false, true, 0},       {"G", true, true, 0},
      // clang-format on
  };
  for (const NumberCase& c : cases) {
    const auto result = ParseNumber(c.word, c.hexOnly);
    EXPECT_EQ(result.error, c.error) << "word '" << c.word << "' hexOnly " << c.hexOnly;
    // A wrong error flag has been reported just above, so the value is compared only when both
    // sides agree that there is one.
    if (!c.error && !result.error) {
      EXPECT_EQ(result.value, c.value) << "word '" << c.word << "' hexOnly " << c.hexOnly;
    }
  }
}

TEST(ParseNumber, TheWideReaderKeepsWhatTheCommandLineCuts) {
  struct WideCase {
    const char* word;
    bool error;
    // 32 bits wide, so that results above FFFFH stay visible: seven octal digits, 1777777O, reach
    // 7FFFFH.
    std::uint32_t value;
  };
  const WideCase cases[] = {
      {"10000H", false, 0x10000}, {"70000", false, 70000},  {"1777777O", false, 0x7FFFF},
      {"$12345", false, 0x12345}, {"FFFFH", false, 0xFFFF}, {"1111111111111111B", false, 0xFFFF},
      {"12G", true, 0},           {"100000000H", true, 0},  {"", true, 0},
  };
  for (const WideCase& c : cases) {
    const zam::common::WideNumber wide = zam::common::ParseWideNumber(c.word, false);
    EXPECT_EQ(wide.error, c.error) << c.word;
    if (!c.error) {
      EXPECT_EQ(wide.value, c.value) << c.word;
    }
    // The command line's value is the low half of the same reading.
    const auto cut = ParseNumber(c.word, false);
    // Compared with the wide result, not the table, which ties the two readers to each other.
    EXPECT_EQ(cut.error, wide.error) << c.word;
    if (!wide.error) {
      // The cast keeps the low 16 bits, so 12345H must come back as 2345H.
      EXPECT_EQ(cut.value, static_cast<std::uint16_t>(wide.value)) << c.word;
    }
  }
}

TEST(ParseNumber, DigitReadersShareTheLimits) {
  // Starts at a nonzero value so that the zero expected for an empty word proves the reader stored
  // it.
  std::uint16_t value = 99;
  EXPECT_TRUE(zam::common::ParseBinary("", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(zam::common::ParseOctal("", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(zam::common::ParseOctal("1777777", value));  // seven digits wrap modulo 65,536
  EXPECT_EQ(value, 0xFFFF);
  std::uint32_t wide = 0;
  // Leading blanks are skipped and the sign stands before the $; -16 wraps to 2^32 - 16.
  EXPECT_TRUE(zam::common::ReadInteger("  -$10", wide));
  EXPECT_EQ(wide, 0xFFFFFFF0u);
  EXPECT_FALSE(zam::common::ReadInteger("  ", wide));
  // A trailing blank is refused, unlike leading ones.
  EXPECT_FALSE(zam::common::ReadInteger("12 ", wide));
}

}  // namespace
