// Code page 437 glyphs checked against the PC's character chart, and the inverse mapping.
#include <gtest/gtest.h>

#include <map>

#include "platform/Cp437.h"

namespace zam::platform {
namespace {

TEST(Cp437, GlyphsFromTheChart) {
  struct Anchor {
    int byte;
    const char* utf8;
  };
  const Anchor anchors[] = {
      {201, "╔"},      {205, "═"},  {187, "╗"},  {186, "║"},  {204, "╠"},  {185, "╣"},  {203, "╦"},  {202, "╩"},
      {206, "╬"},      {200, "╚"},  {188, "╝"},  {196, "─"},  {179, "│"},  {218, "┌"},  {0x84, "ä"}, {0x94, "ö"},
      {0x81, "ü"},     {0x8E, "Ä"}, {0x99, "Ö"}, {0x9A, "Ü"}, {0xE1, "ß"}, {0x82, "é"}, {0x80, "Ç"}, {0x9C, "£"},
      {0xE3, "π"},     {0xF8, "°"}, {0xFB, "√"}, {0xFD, "²"}, {0xB0, "░"}, {0xB2, "▓"}, {0xDB, "█"}, {0xFE, "■"},
      {1, "☺"},        {2, "☻"},    {3, "♥"},    {7, "•"},    {13, "♪"},   {16, "►"},   {24, "↑"},   {27, "←"},
      {31, "▼"},       {127, "⌂"},  {'A', "A"},  {'~', "~"},  {' ', " "},  {0, " "},  // the PC shows 0 as a blank
      {255, "\u00a0"},                                                                // and 255 as a no-break space
  };
  for (const Anchor& anchor : anchors)
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(anchor.byte)), anchor.utf8) << "byte " << anchor.byte;
  EXPECT_EQ(Cp437ToUnicode(0xCD), U'\u2550');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
}

// A duplicate in the table would make a glyph ambiguous; only 0 shares its look (a blank) with 32.
TEST(Cp437, GlyphsAreDistinctExceptTheBlankOfZero) {
  std::map<char32_t, int> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    const auto [where, inserted] = seen.emplace(glyph, byte);
    if (!inserted) {
      EXPECT_TRUE(where->second == 0 && byte == 32) << "byte " << byte << " repeats byte " << where->second;
    }
  }
}

TEST(Cp437, EveryUniqueGlyphMapsBackToItsByte) {
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
}

TEST(Cp437, UnicodeToCp437) {
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);  // ASCII control characters are themselves
  EXPECT_EQ(UnicodeToCp437(U'ä'), 0x84);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // Greek beta for the sharp s
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 0xE6);  // Greek mu for the micro sign
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);    // €
  EXPECT_EQ(UnicodeToCp437(U'\u00C0'), -1);    // À is not in this code page
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), -1);
}

}  // namespace
}  // namespace zam::platform
