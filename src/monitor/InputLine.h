// The one-line editor used for every typed line of the monitor, its ring of the last 32 command
// lines, and the split of a command line into the command word and up to three arguments.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Console.h"
#include "platform/TextEncoding.h"

namespace zam::monitor {

class CommandHistory {
 public:
  static constexpr int kEntries = 32;
  void Store(std::string_view line);
  // Steps the browse index backwards (Up) or forwards (Down) to the next entry in use, coming back
  // to where it started when none is; returns that entry's text (empty when not in use).
  std::string Browse(int& index, int step) const;
  int writeIndex() const { return writeIndex_; }

 private:
  struct Entry {
    std::string line;
    bool inUse = false;
  };
  std::array<Entry, kEntries> entries_{};
  int writeIndex_ = 0;
};

// F1 inside the line editor: called with empty text for "show the current topic", otherwise with the
// command word typed at the start of the line.
using HelpRequest = std::function<void(const std::string& commandWord)>;

// Reads one line at the cursor of the current window. With a history, Up and Down browse it and a
// finished non-empty line is stored.
std::string ReadInputLine(platform::Console& console, CommandHistory* history, const HelpRequest& help);

struct CommandWords {
  std::array<std::string, 4> word;  // word[0] is the command word, word[1..3] the arguments
  const std::string& command() const { return word[0]; }
  const std::string& argument(int n) const { return word[static_cast<std::size_t>(n)]; }
};

// A character of a command word: the 71 of common::IsCommandWordChar, and when file names are
// UTF-8 (ZEICHENSATZ:UTF8) the Latin letters of code page 437 as well, so that "Übung.zam" is one
// word ("ÜBUNG.ZAM", its umlauts upper-cased too) and names the host's "Übung.zam".
bool IsCommandWordChar(char c, platform::TextEncoding names);

// Where a stretch of the line that the splitter would part at '+' or '-' stays one word (an
// address in the program's names, "START+3"): its length at the start of `rest`, or 0. Asked at the
// start of each argument word, never of the command word.
using WordJoiner = std::function<std::size_t(std::string_view rest)>;

CommandWords SplitCommandLine(std::string_view line, platform::TextEncoding names = platform::TextEncoding::Cp437,
                              const WordJoiner& joiner = {});

}  // namespace zam::monitor
