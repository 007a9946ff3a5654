// The program's names at the monitor: the command SYM (ON, OFF, or the list of names), addresses
// typed as names (G SCHLEIFE, U TABELLE+4), the trace pane, U and P in the program's names while
// SYM ON is in force, the source line of the instruction at PC in the title area, and the hand-over
// of the names after ASM, F9, TA and L NAME.HEX /H. The names themselves are the monitor's one
// symbols::ProgramSymbols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/Assembler.h"
#include "common/MessageSink.h"
#include "common/Numbers.h"
#include "debugger/Disassembler.h"
#include "symbols/ProgramSymbols.h"

namespace zam::monitor {

class Monitor;

void SymbolCommand(Monitor& monitor);  // SYM ON | OFF | (the list)

// Listings in names: SYM ON (or SYMBOLE:EIN) and a program with names loaded.
bool NamesShown(const Monitor& monitor);
// The names for a listing, or nullptr while listings show plain numbers.
const symbols::ProgramSymbols* NamesForListings(const Monitor& monitor);

// One word read as an address: a number in the mode in force, or names of the program with
// offsets. A name the program does not have is reported at once ("Name nicht bekannt: X"); the
// caller still reports the argument as bad in its own words.
common::ParsedNumber ReadAddress(Monitor& monitor, std::string_view word);

// For the word splitter: the length of a stretch at the start of `text` that is one address in
// names ("START+3"), or 0.
std::size_t JoinedAddressLength(const Monitor& monitor, std::string_view text);

// A declaration of WP with names in its brackets or as its value, written with numbers instead
// (blanks taken out, upper case), ready for the watchpoint reader; names it cannot find are reported.
std::string WatchpointWithNumbers(Monitor& monitor, std::string_view declaration);

// The instruction at an address as a line of the trace pane: in names while they are shown, cut
// to the pane's width.
debugger::DisassembledLine TracePaneLine(const Monitor& monitor, std::uint16_t address);
// The same for the instruction whose opcode and two following bytes are given (as a run reached it).
debugger::DisassembledLine TracePaneLine(const Monitor& monitor, std::uint16_t address, const std::uint8_t (&bytes)[3]);

// The source line of the instruction at PC in the title area, while names are shown; blank there
// when no listing line is known for PC.
void ShowSourceLine(Monitor& monitor);

// After an assembly of the named source file (ASM, F9): the program's names replace the loaded
// ones (unless the source could not be read at all), its symbol file NAME.SYM is written beside the
// listing, and the listing's source lines are taken. A failure to write is reported to `sink`.
void TakeAssembledNames(Monitor& monitor, std::string_view source, const assembler::AssemblyResult& result,
                        common::MessageSink& sink);

// After a HEX file was read: the names of NAME.SYM beside it (and the source lines of NAME.LST
// beside it) replace the loaded ones. Without a symbol file, L keeps the names in force and TA,
// whose new program has no names we know, forgets them.
enum class WithoutSymbolFile : std::uint8_t { KeepNames, ForgetNames };
void LoadNamesBeside(Monitor& monitor, std::string_view hexName, WithoutSymbolFile without);

}  // namespace zam::monitor
