// The two kinds of line in an assembler listing, written here and read back here. A source line
// carries its line number and the location counter; an error line carries the column and line of
// the error with a caret under the place and the message. The editor's walk through the errors
// reads the error lines with ParseErrorLine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zam::assembler {

// "    3 0101  text": the line number right-aligned in 5 characters, a blank, the address as four
// hexadecimal digits, two blanks and the source line as read.
// The extended syntax puts a marker in place of the first of the two blanks: + for a line of a
// macro's expansion, = for a line of an included file.
std::string FormatSourceLine(int lineNumber, std::uint16_t address, std::string_view text, char marker = ' ');

// "* 8, 3:           ^ message": the column and the line number, then blanks that put the caret in
// listing column column + 11 (at least one blank), the caret, a blank and the message with its
// suffix.
// `indent` moves the caret further right, where the listing puts more before the source text.
std::string FormatErrorLine(int column, int lineNumber, std::string_view message, std::string_view suffix,
                            int indent = 0);

struct ListedError {
  int column = 0;
  int lineNumber = 0;
  std::string message;  // the message and its suffix, as listed
  friend bool operator==(const ListedError&, const ListedError&) = default;
};

// The longest line a listing holds, with room to spare: a source line of up to 255 characters
// behind the line number, the address and the code bytes, or an error line whose caret stands under
// the last column of such a line, followed by a message that names a word of up to 255 characters;
// each character up to three bytes in UTF-8. A reader reads listing lines whole up to this bound.
inline constexpr std::size_t kMaxListingLine = 4096;

// The error of an error line; nothing for a source line or any other text.
std::optional<ListedError> ParseErrorLine(std::string_view line);

}  // namespace zam::assembler
