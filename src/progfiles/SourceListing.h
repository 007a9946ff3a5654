// The source lines behind the code, read back from an assembler listing (.LST). A source line of
// the listing carries its line number and the location counter at its start ("    7 1009  LOOP:
// DCR B"); a line made code when the next source line starts 1 to 3 bytes further on (the length
// of an instruction). Lines that made no code (comments, EQU, a label alone, an ORG, a statement
// in error) have a successor at the same address, or far away, and are left out; so is the last
// source line, which is END or has no successor to measure it by. Error lines and any other text
// are passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "symbols/ProgramSymbols.h"

namespace zam::progfiles {

// The text of a source line is kept up to this many characters (more than any place shows).
inline constexpr std::size_t kSourceTextKept = 120;

// A source line of the listing ("    3 0101  text"); nothing for an error line or any other text.
// The extended syntax marks the lines of a macro's expansion ("    9 1006+ NOP", listed under the
// number of the line that called it) and of an included file ("    3 1010= ..."), and with
// LISTING:CODE puts the code bytes before the text ("    2 1000  06 03        MVI B,3"): the text is
// the source text without them.
struct ListedSourceLine {
  int lineNumber = 0;
  std::uint16_t address = 0;
  std::string_view text;
};
std::optional<ListedSourceLine> ParseListedSourceLine(std::string_view line);

// The lines of a listing that made code, from the listing's lines.
std::vector<symbols::SourceLine> CodeLinesOfListing(const std::vector<std::string>& listing);

// The same from the listing file; 0, or the error of opening or reading it (then no lines).
platform::FileError ReadCodeLines(std::string_view listingName, std::vector<symbols::SourceLine>& lines);

}  // namespace zam::progfiles
