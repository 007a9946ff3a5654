// File names on the command line. The word splitter ends a word at every character that cannot
// stand in one (a blank, an umlaut, '-', '(' ...), so a name such as "MY FILE.BIN" or "ÄÖÜ.BIN"
// reaches the command as "MY" or ".BIN": another file. Every command that takes a file name asks
// here, with the raw line, whether the word it got is the whole name that was typed.
#pragma once

#include <string>
#include <string_view>

#include "monitor/InputLine.h"
#include "platform/TextEncoding.h"

namespace zam::monitor {

class Monitor;

struct TypedFileName {
  bool cut = false;   // the word is not the whole name as it stands in the line
  std::string typed;  // the name as it stands in the line, its characters unchanged
};

// Looks at word `argument` (1..3) of the raw line as a file name after which the command reads
// `wordsAfter` more words. The name is cut when a character that cannot stand in a word, other
// than a blank, a tab or a comma, touches it; when more words follow it than the command reads (a
// name with a blank in it); or when something typed before it left no word at all (a name of
// umlauts only), so that the word is not the one typed there. A name that is simply missing is not
// cut: the command reports it as missing.
// `names` is the splitter's (SplitCommandLine): with UTF-8 names an umlaut is a word character;
// words that `joiner` keeps whole count as the splitter counts them.
TypedFileName CheckTypedFileName(std::string_view rawLine, int argument, int wordsAfter,
                                 platform::TextEncoding names = platform::TextEncoding::Cp437,
                                 const WordJoiner& joiner = {});

// For the command being run: true when its file name (word `argument` of the current line) is the
// whole name typed; otherwise reports "Ungültiger Dateiname:" and the name as typed in the command
// pane and returns false, and the command reads and writes nothing.
bool FileNameIsWhole(Monitor& monitor, int argument, int wordsAfter);

}  // namespace zam::monitor
