// A text in memory splits into lines as a text file does: every form of line end, Ctrl-Z as the
// end, no empty line after a last line end, and long lines cut without losing the next line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextLines.h"

namespace {

std::vector<std::string> Split(std::string_view text, std::size_t maxLength = 255) {
  zam::common::TextLines lines(text);
  std::vector<std::string> result;
  std::string line;
  while (lines.Next(line, maxLength)) result.push_back(line);
  return result;
}

TEST(TextLines, EveryLineEndCtrlZAndTheCut) {
  struct Case {
    std::string text;
    std::size_t maxLength;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 255, {}},
      {"A\r\nB\nC\rD", 255, {"A", "B", "C", "D"}},
      {"A\r\n", 255, {"A"}},
      {"\r\n\r\n", 255, {"", ""}},
      {"\n\r", 255, {"", ""}},  // LF, then a lone CR: two empty lines
      {"A\r\r\nB", 255, {"A", "", "B"}},
      {"AB\x1A"
       "CD\r\nEF",
       255,
       {"AB"}},
      {"\x1A"
       "AB",
       255,
       {}},
      {"A\r\n\x1A\r\n", 255, {"A"}},
      {"ABCDEF\r\nGH", 4, {"ABCD", "GH"}},
      {std::string("A\0B", 3) + "\r\n", 255, {std::string("A\0B", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text, c.maxLength), c.lines) << "text '" << c.text << "'";
}

TEST(TextLines, StaysEndedOnceItHasEnded) {
  zam::common::TextLines lines("A\x1A");
  std::string line;
  EXPECT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "A");
  EXPECT_FALSE(lines.Next(line));
  EXPECT_FALSE(lines.Next(line));
  EXPECT_EQ(line, "");
}

}  // namespace
