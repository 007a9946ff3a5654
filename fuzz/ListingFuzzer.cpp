// The listing's error-line reader (what F4 in the editor walks through) on any listing text, read
// line by line as the editor reads the file. Beyond "no crash":
//  - an error line read from the text has a column and a line number of at least 0, and its
//    message is the end of that line;
//  - what is read is what is written: an error line written from what was read (for the columns
//    the assembler writes) reads back the same, and an error line written from column, line
//    number and message taken from the input reads back those three;
//  - the written error line puts its caret in listing column column + 11 when the numbers leave
//    room for it, else one blank after them;
//  - a source line of the listing is never read as an error line, whatever its text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "assembler/ListingLines.h"
#include "common/Text.h"
#include "common/TextLines.h"

namespace {

// The columns the lexer reports: one past the last character read of a line of at most 255.
constexpr int kLargestColumn = 257;

void RequireRoundTrip(int column, int lineNumber, const std::string& message) {
  using zam::assembler::FormatErrorLine;
  using zam::assembler::ListedError;
  using zam::assembler::ParseErrorLine;
  const std::string line = FormatErrorLine(column, lineNumber, message, "");
  const std::optional<ListedError> read = ParseErrorLine(line);
  zam::fuzz::Require(read && *read == (ListedError{column, lineNumber, message}), "an error line does not read back");
  const std::size_t caret = line.find("^ ");
  const std::size_t prefix = line.find(':') + 1;
  const std::size_t wanted = std::max<std::size_t>(static_cast<std::size_t>(column) + 10, prefix + 1);
  zam::fuzz::Require(caret == wanted, "the caret is not under the column");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  const std::string_view text = fuzz::AsText(data, size);
  common::TextLines lines(text);
  std::string line;
  while (lines.Next(line, common::kMaxLineLength)) {
    if (const auto error = assembler::ParseErrorLine(line)) {
      fuzz::Require(error->column >= 0 && error->lineNumber >= 0, "a negative column or line number");
      fuzz::Require(line.ends_with(error->message), "the message is not the end of its line");
      if (error->column <= kLargestColumn) RequireRoundTrip(error->column, error->lineNumber, error->message);
    }
    for (const int number : {1, 100000})
      fuzz::Require(!assembler::ParseErrorLine(assembler::FormatSourceLine(number, 0x1234, line)),
                    "a source line read as an error line");
  }
  // Column, line number and message from the input itself.
  if (size >= 4) {
    const int column = (data[0] | data[1] << 8) % (kLargestColumn + 1);
    const int lineNumber = data[2] | data[3] << 8;
    std::string message(text.substr(4));
    message.erase(std::min(message.find_first_of("\r\n\x1A"), message.size()));
    RequireRoundTrip(column, lineNumber, message);
  }
  return 0;
}
