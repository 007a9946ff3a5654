// Small text helpers that several subsystems share. Every text of the program is code page 437;
// only the 26 ASCII letters have a case that any reader folds, the letters above 127 keep theirs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zam::common {

// The longest line of text the program holds: a typed command line, an editor line, a message, a
// line read from a configuration or text file.
inline constexpr std::size_t kMaxLineLength = 255;

// 'a'..'z' become 'A'..'Z'; every other byte stays as it is.
constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ToUpperAscii(c);
  return upper;
}

// A character of a word of a monitor command line: the 71 characters ! $ . / 0..9 : = ? A..Z \ _
// a..z. Everything else (blanks, commas, ...) separates words.
constexpr bool IsCommandWordChar(char c) {
  return c == '!' || c == '$' || c == '.' || c == '/' || (c >= '0' && c <= ':') || c == '=' || c == '?' ||
         (c >= 'A' && c <= 'Z') || c == '\\' || c == '_' || (c >= 'a' && c <= 'z');
}

// A character of a word of an edited text (word movements, word deletion, whole-word search): an
// ASCII letter or digit.
constexpr bool IsTextWordChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace zam::common
