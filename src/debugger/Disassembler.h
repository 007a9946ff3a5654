// The one formatter of code: the instruction at an address of the simulated memory as one line of
// text, driven entirely by the opcode table. A pure function of the memory and the address; it
// changes nothing and writes nothing to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cpu/Machine.h"
#include "cpu/OpcodeTable.h"
#include "symbols/ProgramSymbols.h"

namespace zam::debugger {

// Whether the line starts with the address ("1800: ").
enum class AddressField : std::uint8_t { Omitted, Shown };

struct DisassembledLine {
  std::string text;           // at most 18 characters
  std::uint16_t nextAddress;  // the address after the instruction, modulo 65,536
};

// The same line in a buffer of its own, for a caller that writes it at once (the trace listing of
// a run) and needs no string.
struct InstructionText {
  char chars[20];
  std::uint8_t length;
  std::uint16_t nextAddress;
  std::string_view View() const { return {chars, length}; }
};
InstructionText FormatInstruction(const cpu::SimMemory& memory, std::uint16_t address, AddressField addressField);
// The same for the instruction whose opcode and two following bytes are given.
InstructionText FormatInstruction(std::uint16_t address, const std::uint8_t (&bytes)[3], AddressField addressField);

// The line for the instruction at `address`: the mnemonic field (four characters and a blank),
// then the operands, e.g. "1800: MVI  A,05", "PUSH PSW", "RST7 ", "---- ". The two bytes after the
// opcode are read whatever its length, with addresses wrapping at FFFF.
DisassembledLine DisassembleInstruction(const cpu::SimMemory& memory, std::uint16_t address, AddressField addressField);

// The width of the label column of a line with the program's names: the label and its colon,
// padded with blanks (a longer label is followed by one blank).
inline constexpr std::size_t kLabelColumnWidth = 10;

// The same line in the program's own names: after the address the label column (blank where no
// label marks the address), and a 16-bit operand that is the value of a name written as that name:
// "100A: SCHLEIFE: DCR  B", "100B:           JNZ  SCHLEIFE", "LXI  H,TABELLE". Names have any
// length, so the line has no bound; the caller cuts it to its place.
DisassembledLine DisassembleWithNames(const cpu::SimMemory& memory, std::uint16_t address, AddressField addressField,
                                      const symbols::ProgramSymbols& symbols);
// The same for the instruction whose opcode and two following bytes are given.
DisassembledLine DisassembleWithNames(std::uint16_t address, const std::uint8_t (&bytes)[3], AddressField addressField,
                                      const symbols::ProgramSymbols& symbols);

}  // namespace zam::debugger
