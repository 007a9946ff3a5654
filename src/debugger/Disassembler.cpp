// Disassembly of one instruction from the opcode table: mnemonic field, then up to two operands,
// immediates as upper-case hexadecimal without prefix or suffix.
#include "debugger/Disassembler.h"

#include <algorithm>
#include <array>

namespace zam::debugger {

using cpu::OperandKind;

namespace {

// The text of an operand kind that names a register, pair, M, SP or PSW; empty for the others.
std::string_view OperandName(OperandKind kind) {
  // The position in the array is the numeric value of the kind, so the order here has to follow
  // the enumeration; a kind moved there alone would print the wrong name.
  static constexpr std::array<std::string_view, 16> kNames = {"",  "",  "",  "A",  "B",  "C",  "D",  "E",
                                                              "H", "L", "M", "BC", "DE", "HL", "SP", "PSW"};
  const auto index = static_cast<std::size_t>(kind);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

// Appends to a line of at most 18 characters in its buffer.
class LineWriter {
 public:
  // Only the length is reset; the characters stay as they are, since View() reads no further than
  // the length.
  explicit LineWriter(InstructionText& out) : out_(out) { out_.length = 0; }
  // There is no check for room and no terminating zero: callers have to stay within the 20
  // characters of the buffer.
  void Append(std::string_view text) {
    for (char c : text) out_.chars[out_.length++] = c;
  }
  void Append(char c) { out_.chars[out_.length++] = c; }
  void AppendHex(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Highest digit first, leading zeros kept: 1A05 with four digits is shifted by 12, 8, 4 and 0.
    // Digits above the number asked for are dropped.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) Append(kDigits[(value >> shift) & 15u]);
  }

 private:
  InstructionText& out_;
};

// Appends one operand; false when the line ends after it (an immediate, or no second operand).
bool AppendOperand(LineWriter& line, OperandKind kind, std::uint8_t byte1, std::uint16_t word, bool isFirst,
                   OperandKind second) {
  switch (kind) {
    case OperandKind::None: return false;
    case OperandKind::Immediate8: line.AppendHex(byte1, 2); return false;
    case OperandKind::Immediate16: line.AppendHex(word, 4); return false;
    default: break;
  }
  line.Append(OperandName(kind));
  // PUSH PSW ends here, without a comma. In the call for the second operand `second` is the kind
  // itself and so not None; there `isFirst` keeps a comma from following the last operand.
  if (second == OperandKind::None) return false;
  if (isFirst) line.Append(',');
  return true;
}

}  // namespace

InstructionText FormatInstruction(const cpu::SimMemory& memory, std::uint16_t address, AddressField addressField) {
  const std::uint8_t bytes[3] = {memory.Read(address), memory.Read(static_cast<std::uint16_t>(address + 1)),
                                 memory.Read(static_cast<std::uint16_t>(address + 2))};
  return FormatInstruction(address, bytes, addressField);
}

// The other formatting functions all come down to this overload. It takes the bytes as given, so a
// caller can format an instruction that memory no longer holds.
InstructionText FormatInstruction(std::uint16_t address, const std::uint8_t (&bytes)[3], AddressField addressField) {
  const std::uint8_t opcode = bytes[0], byte1 = bytes[1], byte2 = bytes[2];
  // The low byte comes first in memory: the operand bytes 05 18 give 1805.
  const auto word = static_cast<std::uint16_t>((byte2 << 8) | byte1);
  const cpu::OpcodeEntry& entry = cpu::OpcodeTable[opcode];

  InstructionText result;
  // The cast wraps the sum: a three-byte instruction at FFFE is followed by 0001.
  result.nextAddress = static_cast<std::uint16_t>(address + entry.instrLength);
  LineWriter line(result);
  if (addressField == AddressField::Shown) {
    line.AppendHex(address, 4);
    line.Append(": ");
  }
  line.Append(entry.Mnemonic());
  line.Append(' ');
  // For MVI A,05 the first call writes "A," and returns true, then the second writes "05". After
  // an immediate or a missing operand the second call is left out.
  if (AppendOperand(line, entry.operand1, byte1, word, true, entry.operand2))
    AppendOperand(line, entry.operand2, byte1, word, false, entry.operand2);
  return result;
}

DisassembledLine DisassembleInstruction(const cpu::SimMemory& memory, std::uint16_t address,
                                        AddressField addressField) {
  const InstructionText line = FormatInstruction(memory, address, addressField);
  return {std::string(line.View()), line.nextAddress};
}

DisassembledLine DisassembleWithNames(const cpu::SimMemory& memory, std::uint16_t address, AddressField addressField,
                                      const symbols::ProgramSymbols& symbols) {
  const std::uint8_t bytes[3] = {memory.Read(address), memory.Read(static_cast<std::uint16_t>(address + 1)),
                                 memory.Read(static_cast<std::uint16_t>(address + 2))};
  return DisassembleWithNames(address, bytes, addressField, symbols);
}

DisassembledLine DisassembleWithNames(std::uint16_t address, const std::uint8_t (&bytes)[3], AddressField addressField,
                                      const symbols::ProgramSymbols& symbols) {
  // Formatted without the address, because the label column has to come between the address and
  // the instruction.
  const InstructionText plain = FormatInstruction(address, bytes, AddressField::Omitted);
  DisassembledLine line{{}, plain.nextAddress};
  if (addressField == AddressField::Shown) {
    InstructionText field;
    LineWriter writer(field);
    writer.AppendHex(address, 4);
    writer.Append(": ");
    line.text = field.View();
  }
  const std::string_view label = symbols.LabelAt(address);
  std::string column = label.empty() ? std::string() : std::string(label) + ":";
  // "SCHLEIFE:" has 9 characters and is padded to 10; a label that fills all 10 with its colon
  // makes the column 11 wide, so that a blank still separates it from the instruction.
  column.resize(std::max(column.size() + 1, kLabelColumnWidth), ' ');
  line.text += column;
  // A 16-bit operand is always the last thing on the line, as its four digits.
  std::string_view instruction = plain.View();
  const cpu::OpcodeEntry& entry = cpu::OpcodeTable[bytes[0]];
  if (entry.operand1 == OperandKind::Immediate16 || entry.operand2 == OperandKind::Immediate16) {
    const auto word = static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8);
    if (const std::string_view name = symbols.NameFor(word); !name.empty()) {
      // The name takes the place of the four digits: "LXI  H,1900" is cut to "LXI  H," before the
      // name is appended.
      instruction.remove_suffix(4);
      line.text += instruction;
      line.text += name;
      return line;
    }
  }
  line.text += instruction;
  return line;
}

}  // namespace zam::debugger
