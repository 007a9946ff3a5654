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

}  // namespace zam::platform
