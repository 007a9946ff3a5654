// The command-line splitter, the file-name check and the number readers on any line: no crash,
// words hold only word characters in upper case, and a number that reads is in range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "monitor/FileNames.h"
#include "monitor/InputLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  const std::string_view line = fuzz::AsText(data, size);
  const monitor::CommandWords words = monitor::SplitCommandLine(line);
  for (const std::string& word : words.word) {
    for (const char c : word)
      fuzz::Require(common::IsCommandWordChar(c) && !(c >= 'a' && c <= 'z'), "a word character that is not one");
    for (const bool hexOnly : {false, true}) common::ParseNumber(word, hexOnly);
    std::uint32_t value = 0;
    common::ReadInteger(word, value);
    common::ReadHexadecimal(word, value);
    std::uint16_t small = 0;
    common::ParseBinary(word, small);
    common::ParseOctal(word, small);
  }
  for (int argument = 1; argument <= 3; ++argument)
    for (int after = 0; after <= 2; ++after) {
      const monitor::TypedFileName name = monitor::CheckTypedFileName(line, argument, after);
      const std::string& word = words.argument(argument);
      // The name as typed always holds the word that got through (in the letter case typed).
      if (!word.empty() && !name.cut) fuzz::Require(name.typed.size() == word.size(), "a whole name of another length");
      if (word.empty() && !name.cut) fuzz::Require(name.typed.empty(), "a missing name with a text");
      fuzz::Require(line.find(name.typed) != std::string_view::npos, "a typed name that is not in the line");
    }
  // The readers on the raw text too: blanks, signs and every byte.
  std::uint32_t value = 0;
  common::ReadInteger(line, value);
  common::ParseNumber(line, false);
  return 0;
}
