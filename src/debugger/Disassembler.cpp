// Disassembly of one instruction from the opcode table: mnemonic field, then up to two operands,
// immediates as upper-case hexadecimal without prefix or suffix.
#include "debugger/Disassembler.h"

#include <array>

#include "common/Format.h"

namespace zam::debugger {

using cpu::OperandKind;

namespace {

// The text of an operand kind that names a register, pair, M, SP or PSW; empty for the others.
std::string_view OperandName(OperandKind kind) {
  static constexpr std::array<std::string_view, 16> kNames = {"",  "",  "",  "A",  "B",  "C",  "D",  "E",
                                                              "H", "L", "M", "BC", "DE", "HL", "SP", "PSW"};
  const auto index = static_cast<std::size_t>(kind);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

// Appends one operand; false when the line ends after it (an immediate, or no second operand).
bool AppendOperand(std::string& line, OperandKind kind, std::uint8_t byte1, std::uint16_t word, bool isFirst,
                   OperandKind second) {
  switch (kind) {
    case OperandKind::None: return false;
    case OperandKind::Immediate8: line += common::HexByte(byte1); return false;
    case OperandKind::Immediate16: line += common::HexWord(word); return false;
    default: break;
  }
  line += OperandName(kind);
  if (second == OperandKind::None) return false;
  if (isFirst) line += ',';
  return true;
}

}  // namespace

DisassembledLine DisassembleInstruction(const cpu::SimMemory& memory, std::uint16_t address,
                                        AddressField addressField) {
  const std::uint8_t opcode = memory.Read(address);
  const std::uint8_t byte1 = memory.Read(static_cast<std::uint16_t>(address + 1));
  const std::uint8_t byte2 = memory.Read(static_cast<std::uint16_t>(address + 2));
  const auto word = static_cast<std::uint16_t>((byte2 << 8) | byte1);
  const cpu::OpcodeEntry& entry = cpu::OpcodeTable[opcode];

  DisassembledLine result{{}, static_cast<std::uint16_t>(address + entry.instrLength)};
  std::string& line = result.text;
  if (addressField == AddressField::Shown) {
    line += common::HexWord(address);
    line += ": ";
  }
  line += entry.Mnemonic();
  line += ' ';
  if (AppendOperand(line, entry.operand1, byte1, word, true, entry.operand2))
    AppendOperand(line, entry.operand2, byte1, word, false, entry.operand2);
  return result;
}

}  // namespace zam::debugger
