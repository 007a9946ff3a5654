// The constant table of all 256 opcode bytes: mnemonic, length and operand kinds, as the CPU, the
// disassembler, the U command and the memory dump read them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zam::cpu {

// Operand kinds; the codes are shared by the CPU, the disassembler and the watchpoints.
enum class OperandKind : std::uint8_t {
  None = 0,
  Immediate8 = 1,   // data byte or port number after the opcode
  Immediate16 = 2,  // address or data word, low byte first
  A = 3,
  B = 4,  // register B, or the pair BC
  C = 5,
  D = 6,  // register D, or the pair DE
  E = 7,
  H = 8,  // register H, or the pair HL
  L = 9,
  M = 10,  // memory at HL
  PairBC = 11,
  PairDE = 12,
  PairHL = 13,
  SP = 14,
  PSW = 15,
};

struct OpcodeEntry {
  char mnemonic[4];  // Intel's mnemonic padded with blanks, no terminator
  std::uint8_t instrLength;
  OperandKind operand1;
  OperandKind operand2;
  std::string_view Mnemonic() const { return {mnemonic, 4}; }
};

extern const std::array<OpcodeEntry, 256> OpcodeTable;

}  // namespace zam::cpu
