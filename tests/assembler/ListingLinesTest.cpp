// The listing's error line: written by one function and read back by the one beside it.
#include <gtest/gtest.h>

#include "assembler/ListingLines.h"

namespace {

using zam::assembler::FormatErrorLine;
using zam::assembler::ListedError;
using zam::assembler::ParseErrorLine;

TEST(ListingLines, ErrorLineLayout) {
  // "* 7, 3:" is 7 characters: ten blanks bring the caret to column 7 + 11.
  EXPECT_EQ(FormatErrorLine(7, 3, "Komma erwartet", ""), "* 7, 3:          ^ Komma erwartet");
  EXPECT_EQ(FormatErrorLine(7, 3, "", "").find('^'), 7u + 10u);
  // A text longer than the column allows still gets one blank.
  EXPECT_EQ(FormatErrorLine(1, 12345, "unbekannter Befehl: ", "FOO"), "* 1, 12345: ^ unbekannter Befehl: FOO");
  EXPECT_EQ(zam::assembler::FormatSourceLine(3, 0x101, "  INX Q"), "    3 0101    INX Q");
}

TEST(ListingLines, EveryErrorLineReadsBackAsWritten) {
  const ListedError cases[] = {
      {0, 0, "Unerwartetes Ende der Datei"},
      {1, 12345, "unbekannter Befehl: FOO"},
      {256, 70000, "Label nicht deklariert: X (2002)"},
      {12, 4, "  begins with blanks ^ and holds a caret"},
      {3, 1, ""},
  };
  for (const ListedError& error : cases) {
    const std::string line = FormatErrorLine(error.column, error.lineNumber, error.message.substr(0, 3),
                                             error.message.size() > 3 ? error.message.substr(3) : "");
    EXPECT_EQ(ParseErrorLine(line), error) << line;
  }
}

TEST(ListingLines, OtherLinesAreNoErrorLines) {
  for (const char* line : {"    3 0101    INX Q", "100000 0000  NOP", "", "*", "* 8, 3 ^ x", "*8, 3: ^ x", "* 8, 3:^ x",
                           "* 8,3: ^ x", "* x, 3: ^ m", "* 8, 3:    m", "* 99999999999, 1: ^ m"})
    EXPECT_FALSE(ParseErrorLine(line).has_value()) << line;
}

}  // namespace
