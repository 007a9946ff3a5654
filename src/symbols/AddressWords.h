// Addresses on the command line in the program's own names. A word that is a number in the number
// mode in force stays that number; otherwise it may name a label or EQU name of the loaded program,
// with offsets added or taken away (SCHLEIFE, TABELLE+1, ENDE-START, .ADD+2). A leading '.' forces a
// name where the word would read as a number (ADD is hexadecimal in the hexadecimal-only mode,
// FACH is hexadecimal in every mode), and an offset is a number in the mode in force or a name.
//
// The word splitter of the command line parts words at '+' and '-'; JoinedAddressLength tells it
// where such a stretch is one address, so that `G START+3` reaches G as one word. Nothing is joined
// that does not name the program (or carry the '.'), so a line without names splits as it always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "symbols/ProgramSymbols.h"

namespace zam::symbols {

inline constexpr char kNamePrefix = '.';

enum class AddressError : std::uint8_t {
  None,
  NotAnAddress,  // neither a number nor names: the command's own message says so
  UnknownName,   // a name that the loaded program does not have
};

struct AddressWord {
  std::uint16_t value = 0;
  AddressError error = AddressError::NotAnAddress;
  std::string unknownName;  // UnknownName: the name as it stands in the word, without the '.'
};

// Reads one upper-cased word of the command line. A name that is not in the table is reported as
// UnknownName when the program has names at all, or when the word forces it with '.'; a word of
// names read while no program names are loaded is simply NotAnAddress, as it always was.
AddressWord ReadAddressWord(std::string_view word, bool hexOnlyMode, const ProgramSymbols& symbols);

// At the start of a word of the raw command line: the length of the stretch of word characters,
// '+', '-' and '@' that is one address of names and offsets (at least one a name of the program,
// or forced with '.'; every part a number or a name), or 0 when the word splits as usual.
std::size_t JoinedAddressLength(std::string_view text, bool hexOnlyMode, const ProgramSymbols& symbols);

}  // namespace zam::symbols
