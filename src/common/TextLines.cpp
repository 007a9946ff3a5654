/*
 * Next moves one position through the text and sets ended_ at its end or at Ctrl-Z, after which
 * calls keep returning false.
 */
#include "common/TextLines.h"

namespace zam::common {

namespace {
constexpr char kEndOfText = '\x1A';  // Ctrl-Z
}  // namespace

bool TextLines::Next(std::string& line, std::size_t maxLength) {
  line.clear();
  if (ended_ || position_ >= text_.size() || text_[position_] == kEndOfText) {
    ended_ = true;
    return false;
  }
  while (position_ < text_.size()) {
    const char c = text_[position_];
    if (c == kEndOfText) {  // the line so far is the last one
      ended_ = true;
      return true;
    }
    ++position_;
    if (c == '\n') return true;
    if (c == '\r') {
      if (position_ < text_.size() && text_[position_] == '\n') ++position_;
      return true;
    }
    if (line.size() < maxLength) line.push_back(c);
  }
  // A last line without a line end is still delivered; the following call returns false.
  return true;
}

}  // namespace zam::common
