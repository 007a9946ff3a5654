// Decoding and encoding text in code page 437 and UTF-8, and the host's spelling of file names.
#include "platform/TextEncoding.h"

#include <atomic>

#include "platform/Cp437.h"

namespace zam::platform {

namespace {

std::atomic<TextEncoding> fileNameEncoding{TextEncoding::Cp437};

// The length of the well-formed UTF-8 sequence at `at` and its code point, or 0 when the byte
// there starts none (the table of well-formed byte sequences of the Unicode standard).
std::size_t SequenceAt(std::string_view bytes, std::size_t at, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above 10FFFF
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i > 1 && (byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  codePoint = value;
  return length;
}

// The UTF-8 form of a code point into `bytes`; its length.
std::size_t Utf8Of(char32_t codePoint, char (&bytes)[4]) {
  const auto unit = [](char32_t bits) { return static_cast<char>(bits); };
  if (codePoint < 0x80) {
    bytes[0] = unit(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    bytes[0] = unit(0xC0 | (codePoint >> 6));
    bytes[1] = unit(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    bytes[0] = unit(0xE0 | (codePoint >> 12));
    bytes[1] = unit(0x80 | ((codePoint >> 6) & 0x3F));
    bytes[2] = unit(0x80 | (codePoint & 0x3F));
    return 3;
  }
  bytes[0] = unit(0xF0 | (codePoint >> 18));
  bytes[1] = unit(0x80 | ((codePoint >> 12) & 0x3F));
  bytes[2] = unit(0x80 | ((codePoint >> 6) & 0x3F));
  bytes[3] = unit(0x80 | (codePoint & 0x3F));
  return 4;
}

// The character of a code point as a text holds it: ASCII as itself, a glyph of the upper half
// as its byte, anything else foreign.
TextChar CharacterOf(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint;
  // The inverse table also knows the control glyphs (byte < 0x80) and look-alikes: those are
  // other characters in a text.
  const int byte = UnicodeToCp437(codePoint);
  if (byte >= 0x80 && Cp437ToUnicode(static_cast<std::uint8_t>(byte)) == codePoint) return static_cast<TextChar>(byte);
  return kForeign + codePoint;
}

}  // namespace

TextString DecodeText(std::string_view bytes, TextEncoding encoding) {
  TextString text;
  text.reserve(bytes.size());
  if (encoding == TextEncoding::Cp437) {
    for (const char c : bytes) text.push_back(static_cast<unsigned char>(c));
    return text;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    if (const std::size_t length = SequenceAt(bytes, at, codePoint); length > 0) {
      text.push_back(CharacterOf(codePoint));
      at += length;
    } else {
      text.push_back(kRawByte + static_cast<unsigned char>(bytes[at]));
      ++at;
    }
  }
  return text;
}

std::size_t EncodeChar(TextChar c, TextEncoding encoding, char (&bytes)[4]) {
  if (encoding == TextEncoding::Cp437) {
    bytes[0] = static_cast<char>(Cp437ByteOf(c));
    return 1;
  }
  if (c < 0x80 || IsRawByte(c)) {
    bytes[0] = static_cast<char>(c < 0x80 ? c : c - kRawByte);
    return 1;
  }
  return Utf8Of(c <= 0xFF ? Cp437ToUnicode(static_cast<std::uint8_t>(c)) : c - kForeign, bytes);
}

std::string EncodeText(TextView text, TextEncoding encoding) {
  std::string bytes;
  bytes.reserve(text.size());
  char unit[4];
  for (const TextChar c : text) bytes.append(unit, EncodeChar(c, encoding, unit));
  return bytes;
}

std::uint8_t Cp437ByteOf(TextChar c) {
  if (c <= 0xFF) return static_cast<std::uint8_t>(c);
  if (IsRawByte(c)) return static_cast<std::uint8_t>(c - kRawByte);
  // A control byte would end the line or the text for whoever reads it ("→" is Ctrl-Z's glyph).
  const int byte = UnicodeToCp437(c - kForeign);
  return byte >= 0x80 ? static_cast<std::uint8_t>(byte) : kPlaceholder;
}

std::uint8_t GlyphOf(TextChar c) {
  if (!IsForeign(c)) return Cp437ByteOf(c);
  const int byte = UnicodeToCp437(c - kForeign);
  return byte >= 0 ? static_cast<std::uint8_t>(byte) : kPlaceholder;
}

bool LacksGlyph(TextChar c) { return IsForeign(c) && UnicodeToCp437(c - kForeign) < 0; }

std::string TextToCp437(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437) return std::string(bytes);
  std::string cp437;
  for (const TextChar c : DecodeText(bytes, encoding)) cp437.push_back(static_cast<char>(Cp437ByteOf(c)));
  return cp437;
}

std::string Cp437ToText(std::string_view cp437, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437) return std::string(cp437);
  return EncodeText(DecodeText(cp437, TextEncoding::Cp437), encoding);
}

TextChar FoldLetterCase(TextChar c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  if (IsRawByte(c)) return c;
  const char32_t codePoint = IsForeign(c) ? c - kForeign : Cp437ToUnicode(static_cast<std::uint8_t>(c));
  // The capitals of the Latin-1 range, À..Þ but the multiplication sign, are 0x20 below their
  // small letters.
  if (codePoint >= 0xC0 && codePoint <= 0xDE && codePoint != 0xD7) return CharacterOf(codePoint + 0x20);
  return c;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    const std::size_t length = SequenceAt(bytes, at, codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void SetFileNameEncoding(TextEncoding encoding) { fileNameEncoding.store(encoding, std::memory_order_relaxed); }

TextEncoding FileNameEncoding() { return fileNameEncoding.load(std::memory_order_relaxed); }

std::string HostFileName(std::string_view name) {
  if (FileNameEncoding() == TextEncoding::Cp437 || IsValidUtf8(name)) return std::string(name);
  return Cp437ToText(name, TextEncoding::Utf8);
}

std::string ShownFileName(std::string_view name) {
  if (FileNameEncoding() == TextEncoding::Cp437 || !IsValidUtf8(name)) return std::string(name);
  return TextToCp437(name, TextEncoding::Utf8);
}

}  // namespace zam::platform
