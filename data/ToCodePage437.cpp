// Build step: turns a UTF-8 text (the help file, the documentation) into the code page 437 text
// that the program reads, with CR LF line ends. A character that code page 437 does not have, or
// has only as the glyph of a control code, stops the build with the file, line and character
// named, so no text is shipped with a gap or a stray control code in it.
//
//   zam_cp437 SOURCE TARGET
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/Cp437.h"

namespace {

// Decodes one UTF-8 sequence at `at`, moving `at` past it. Nothing for a malformed sequence.
std::optional<char32_t> DecodeUtf8(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < extra; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at++]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  return value;
}

int Fail(const std::string& target, const std::string& message) {
  std::cerr << message << '\n';
  std::remove(target.c_str());  // no half-written file that a later build would take as done
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zam_cp437 SOURCE TARGET\n";
    return 2;
  }
  const std::string source = argv[1], target = argv[2];
  std::ifstream in(source, std::ios::binary);
  if (!in) return Fail(target, source + ": cannot be read");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::string out;
  out.reserve(text.size() + text.size() / 32);
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte order mark is no text
  int line = 1;
  while (at < text.size()) {
    const std::optional<char32_t> c = DecodeUtf8(text, at);
    if (!c) return Fail(target, source + ":" + std::to_string(line) + ": not UTF-8");
    if (*c == '\r') continue;  // CR LF in the source is a line end like LF
    if (*c == '\n') {
      out += "\r\n";
      ++line;
      continue;
    }
    const int byte = zam::platform::UnicodeToCp437(*c);
    // The glyphs of the codes 1..31 and 127 (arrows, card suits, ...) would be control characters
    // in the file: Ctrl-Z ends a text, Esc or a tab would not show as written.
    if (byte < 32 || byte == 127) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
      const char* why = byte < 0 ? " has no code page 437 character" : " is a control code in code page 437";
      return Fail(target, source + ":" + std::to_string(line) + ": " + code + why);
    }
    out += static_cast<char>(byte);
  }

  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file << out;
  file.close();
  if (!file) return Fail(target, target + ": cannot be written");
  return 0;
}
