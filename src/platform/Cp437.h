// Code page 437, the character set of the PC text screen: every byte of a screen cell has a glyph,
// the control codes 1..31 and 127 included (smileys, card suits, arrows, the house). These functions
// turn a cell's byte into the Unicode character a terminal shows for it and back again; the
// terminal backend, the key decoder and the scripted console's screen dumps all use them.
#pragma once

#include <cstdint>
#include <string>

namespace zam::platform {

// The glyph of a byte as the PC shows it. 0 shows as a blank, 255 as a no-break space.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The same glyph encoded as UTF-8 (one to three bytes).
std::string Cp437ToUtf8(std::uint8_t byte);

// The byte for a Unicode character, or -1 when code page 437 has no such character. ASCII (the
// control characters included) maps to itself; the glyphs of the control codes map to their codes;
// a few look-alikes that keyboards and fonts commonly give for the Greek letters of the upper half
// (Greek small beta for sharp s, micro sign for mu, Ohm sign for Omega, ...) are accepted too.
int UnicodeToCp437(char32_t codePoint);

// True for the Latin letters of the upper half: Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ
// Ö Ü (0x80..0x9A), á í ó ú ñ Ñ (0xA0..0xA5) and ß (0xE1).
constexpr bool IsCp437Letter(std::uint8_t byte) {
  return (byte >= 0x80 && byte <= 0x9A) || (byte >= 0xA0 && byte <= 0xA5) || byte == 0xE1;
}

// The capital of a letter where code page 437 has both: a..z, and ä ö ü é å æ ç ñ.
constexpr std::uint8_t Cp437UpperCase(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 'a' + 'A');
  switch (byte) {
    case 0x84: return 0x8E;  // ä Ä
    case 0x94: return 0x99;  // ö Ö
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x86: return 0x8F;  // å Å
    case 0x91: return 0x92;  // æ Æ
    case 0x87: return 0x80;  // ç Ç
    case 0xA4: return 0xA5;  // ñ Ñ
    default: return byte;
  }
}

}  // namespace zam::platform
