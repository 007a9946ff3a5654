// A text held in memory, read line by line the way a text file is: a line ends at CR LF, at a lone
// CR or at a lone LF, and Ctrl-Z ends the text (nothing after it is read). The assembler reads
// sources this way and the HEX loader records, when they come from memory instead of a file.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace zam::common {

class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  // The next line without its line end; false when the text has ended. A line longer than
  // maxLength keeps its first maxLength characters, and the rest of it is passed over.
  bool Next(std::string& line, std::size_t maxLength = std::numeric_limits<std::size_t>::max());

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

}  // namespace zam::common
