// The constant table of all 256 opcode bytes, one row per opcode with everything the program knows
// of it: mnemonic, length, operand kinds and clock cycles, as the CPU, the disassembler, the U
// command and the memory dump read them.
//
// The rows follow Intel's assignment of opcodes. The mnemonic is padded to four characters; pairs
// appear under their first register (B, D, H) as in Intel's notation; the restarts carry their
// number in the mnemonic; the ten bytes the 8085 leaves undefined are "----" rows of length 1
// without operands, which run as NOP and take NOP's 4 cycles. The cycles are the T-states of
// Intel's timing table; a conditional jump, call or return has two figures, not taken and taken.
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
  std::uint8_t cycles;       // clock cycles; for a conditional jump, call or return when it is not taken
  std::uint8_t cyclesTaken;  // clock cycles of a conditional that is taken; the same as cycles for the others
  constexpr std::string_view Mnemonic() const { return {mnemonic, 4}; }
};

namespace opcode_rows {

using K = OperandKind;
inline constexpr K None = K::None;
inline constexpr K D8 = K::Immediate8;
inline constexpr K D16 = K::Immediate16;
inline constexpr K A = K::A;
inline constexpr K B = K::B;
inline constexpr K C = K::C;
inline constexpr K D = K::D;
inline constexpr K E = K::E;
inline constexpr K H = K::H;
inline constexpr K L = K::L;
inline constexpr K M = K::M;
inline constexpr K SP = K::SP;
inline constexpr K PSW = K::PSW;

// One row; the name is written with its padding blanks ("MOV ", "JZ  ").
constexpr OpcodeEntry Row(const char (&name)[5], std::uint8_t length, std::uint8_t cycles, K first = None,
                          K second = None) {
  return OpcodeEntry{{name[0], name[1], name[2], name[3]}, length, first, second, cycles, cycles};
}

// A conditional jump, call or return, with its figures not taken and taken.
constexpr OpcodeEntry Branch(const char (&name)[5], std::uint8_t length, std::uint8_t cycles, std::uint8_t taken,
                             K first = None) {
  return OpcodeEntry{{name[0], name[1], name[2], name[3]}, length, first, None, cycles, taken};
}

inline constexpr OpcodeEntry Undefined = Row("----", 1, 4);

}  // namespace opcode_rows

// clang-format off
inline constexpr std::array<OpcodeEntry, 256> OpcodeTable = [] {
    using namespace opcode_rows;
    return std::array<OpcodeEntry, 256>{{
    // 00-0F
    Row("NOP ", 1, 4), Row("LXI ", 3, 10, B, D16), Row("STAX", 1, 7, B), Row("INX ", 1, 6, B),
    Row("INR ", 1, 4, B), Row("DCR ", 1, 4, B), Row("MVI ", 2, 7, B, D8), Row("RLC ", 1, 4),
    Undefined, Row("DAD ", 1, 10, B), Row("LDAX", 1, 7, B), Row("DCX ", 1, 6, B),
    Row("INR ", 1, 4, C), Row("DCR ", 1, 4, C), Row("MVI ", 2, 7, C, D8), Row("RRC ", 1, 4),
    // 10-1F
    Undefined, Row("LXI ", 3, 10, D, D16), Row("STAX", 1, 7, D), Row("INX ", 1, 6, D),
    Row("INR ", 1, 4, D), Row("DCR ", 1, 4, D), Row("MVI ", 2, 7, D, D8), Row("RAL ", 1, 4),
    Undefined, Row("DAD ", 1, 10, D), Row("LDAX", 1, 7, D), Row("DCX ", 1, 6, D),
    Row("INR ", 1, 4, E), Row("DCR ", 1, 4, E), Row("MVI ", 2, 7, E, D8), Row("RAR ", 1, 4),
    // 20-2F
    Row("RIM ", 1, 4), Row("LXI ", 3, 10, H, D16), Row("SHLD", 3, 16, D16), Row("INX ", 1, 6, H),
    Row("INR ", 1, 4, H), Row("DCR ", 1, 4, H), Row("MVI ", 2, 7, H, D8), Row("DAA ", 1, 4),
    Undefined, Row("DAD ", 1, 10, H), Row("LHLD", 3, 16, D16), Row("DCX ", 1, 6, H),
    Row("INR ", 1, 4, L), Row("DCR ", 1, 4, L), Row("MVI ", 2, 7, L, D8), Row("CMA ", 1, 4),
    // 30-3F
    Row("SIM ", 1, 4), Row("LXI ", 3, 10, SP, D16), Row("STA ", 3, 13, D16), Row("INX ", 1, 6, SP),
    Row("INR ", 1, 10, M), Row("DCR ", 1, 10, M), Row("MVI ", 2, 10, M, D8), Row("STC ", 1, 4),
    Undefined, Row("DAD ", 1, 10, SP), Row("LDA ", 3, 13, D16), Row("DCX ", 1, 6, SP),
    Row("INR ", 1, 4, A), Row("DCR ", 1, 4, A), Row("MVI ", 2, 7, A, D8), Row("CMC ", 1, 4),
    // 40-4F
    Row("MOV ", 1, 4, B, B), Row("MOV ", 1, 4, B, C), Row("MOV ", 1, 4, B, D), Row("MOV ", 1, 4, B, E),
    Row("MOV ", 1, 4, B, H), Row("MOV ", 1, 4, B, L), Row("MOV ", 1, 7, B, M), Row("MOV ", 1, 4, B, A),
    Row("MOV ", 1, 4, C, B), Row("MOV ", 1, 4, C, C), Row("MOV ", 1, 4, C, D), Row("MOV ", 1, 4, C, E),
    Row("MOV ", 1, 4, C, H), Row("MOV ", 1, 4, C, L), Row("MOV ", 1, 7, C, M), Row("MOV ", 1, 4, C, A),
    // 50-5F
    Row("MOV ", 1, 4, D, B), Row("MOV ", 1, 4, D, C), Row("MOV ", 1, 4, D, D), Row("MOV ", 1, 4, D, E),
    Row("MOV ", 1, 4, D, H), Row("MOV ", 1, 4, D, L), Row("MOV ", 1, 7, D, M), Row("MOV ", 1, 4, D, A),
    Row("MOV ", 1, 4, E, B), Row("MOV ", 1, 4, E, C), Row("MOV ", 1, 4, E, D), Row("MOV ", 1, 4, E, E),
    Row("MOV ", 1, 4, E, H), Row("MOV ", 1, 4, E, L), Row("MOV ", 1, 7, E, M), Row("MOV ", 1, 4, E, A),
    // 60-6F
    Row("MOV ", 1, 4, H, B), Row("MOV ", 1, 4, H, C), Row("MOV ", 1, 4, H, D), Row("MOV ", 1, 4, H, E),
    Row("MOV ", 1, 4, H, H), Row("MOV ", 1, 4, H, L), Row("MOV ", 1, 7, H, M), Row("MOV ", 1, 4, H, A),
    Row("MOV ", 1, 4, L, B), Row("MOV ", 1, 4, L, C), Row("MOV ", 1, 4, L, D), Row("MOV ", 1, 4, L, E),
    Row("MOV ", 1, 4, L, H), Row("MOV ", 1, 4, L, L), Row("MOV ", 1, 7, L, M), Row("MOV ", 1, 4, L, A),
    // 70-7F (76 is HLT, not a move from M to M)
    Row("MOV ", 1, 7, M, B), Row("MOV ", 1, 7, M, C), Row("MOV ", 1, 7, M, D), Row("MOV ", 1, 7, M, E),
    Row("MOV ", 1, 7, M, H), Row("MOV ", 1, 7, M, L), Row("HLT ", 1, 5), Row("MOV ", 1, 7, M, A),
    Row("MOV ", 1, 4, A, B), Row("MOV ", 1, 4, A, C), Row("MOV ", 1, 4, A, D), Row("MOV ", 1, 4, A, E),
    Row("MOV ", 1, 4, A, H), Row("MOV ", 1, 4, A, L), Row("MOV ", 1, 7, A, M), Row("MOV ", 1, 4, A, A),
    // 80-8F
    Row("ADD ", 1, 4, B), Row("ADD ", 1, 4, C), Row("ADD ", 1, 4, D), Row("ADD ", 1, 4, E),
    Row("ADD ", 1, 4, H), Row("ADD ", 1, 4, L), Row("ADD ", 1, 7, M), Row("ADD ", 1, 4, A),
    Row("ADC ", 1, 4, B), Row("ADC ", 1, 4, C), Row("ADC ", 1, 4, D), Row("ADC ", 1, 4, E),
    Row("ADC ", 1, 4, H), Row("ADC ", 1, 4, L), Row("ADC ", 1, 7, M), Row("ADC ", 1, 4, A),
    // 90-9F
    Row("SUB ", 1, 4, B), Row("SUB ", 1, 4, C), Row("SUB ", 1, 4, D), Row("SUB ", 1, 4, E),
    Row("SUB ", 1, 4, H), Row("SUB ", 1, 4, L), Row("SUB ", 1, 7, M), Row("SUB ", 1, 4, A),
    Row("SBB ", 1, 4, B), Row("SBB ", 1, 4, C), Row("SBB ", 1, 4, D), Row("SBB ", 1, 4, E),
    Row("SBB ", 1, 4, H), Row("SBB ", 1, 4, L), Row("SBB ", 1, 7, M), Row("SBB ", 1, 4, A),
    // A0-AF
    Row("ANA ", 1, 4, B), Row("ANA ", 1, 4, C), Row("ANA ", 1, 4, D), Row("ANA ", 1, 4, E),
    Row("ANA ", 1, 4, H), Row("ANA ", 1, 4, L), Row("ANA ", 1, 7, M), Row("ANA ", 1, 4, A),
    Row("XRA ", 1, 4, B), Row("XRA ", 1, 4, C), Row("XRA ", 1, 4, D), Row("XRA ", 1, 4, E),
    Row("XRA ", 1, 4, H), Row("XRA ", 1, 4, L), Row("XRA ", 1, 7, M), Row("XRA ", 1, 4, A),
    // B0-BF
    Row("ORA ", 1, 4, B), Row("ORA ", 1, 4, C), Row("ORA ", 1, 4, D), Row("ORA ", 1, 4, E),
    Row("ORA ", 1, 4, H), Row("ORA ", 1, 4, L), Row("ORA ", 1, 7, M), Row("ORA ", 1, 4, A),
    Row("CMP ", 1, 4, B), Row("CMP ", 1, 4, C), Row("CMP ", 1, 4, D), Row("CMP ", 1, 4, E),
    Row("CMP ", 1, 4, H), Row("CMP ", 1, 4, L), Row("CMP ", 1, 7, M), Row("CMP ", 1, 4, A),
    // C0-CF
    Branch("RNZ ", 1, 6, 12), Row("POP ", 1, 10, B), Branch("JNZ ", 3, 7, 10, D16), Row("JMP ", 3, 10, D16),
    Branch("CNZ ", 3, 9, 18, D16), Row("PUSH", 1, 12, B), Row("ADI ", 2, 7, D8), Row("RST0", 1, 12),
    Branch("RZ  ", 1, 6, 12), Row("RET ", 1, 10), Branch("JZ  ", 3, 7, 10, D16), Undefined,
    Branch("CZ  ", 3, 9, 18, D16), Row("CALL", 3, 18, D16), Row("ACI ", 2, 7, D8), Row("RST1", 1, 12),
    // D0-DF
    Branch("RNC ", 1, 6, 12), Row("POP ", 1, 10, D), Branch("JNC ", 3, 7, 10, D16), Row("OUT ", 2, 10, D8),
    Branch("CNC ", 3, 9, 18, D16), Row("PUSH", 1, 12, D), Row("SUI ", 2, 7, D8), Row("RST2", 1, 12),
    Branch("RC  ", 1, 6, 12), Undefined, Branch("JC  ", 3, 7, 10, D16), Row("IN  ", 2, 10, D8),
    Branch("CC  ", 3, 9, 18, D16), Undefined, Row("SBI ", 2, 7, D8), Row("RST3", 1, 12),
    // E0-EF
    Branch("RPO ", 1, 6, 12), Row("POP ", 1, 10, H), Branch("JPO ", 3, 7, 10, D16), Row("XTHL", 1, 16),
    Branch("CPO ", 3, 9, 18, D16), Row("PUSH", 1, 12, H), Row("ANI ", 2, 7, D8), Row("RST4", 1, 12),
    Branch("RPE ", 1, 6, 12), Row("PCHL", 1, 6), Branch("JPE ", 3, 7, 10, D16), Row("XCHG", 1, 4),
    Branch("CPE ", 3, 9, 18, D16), Undefined, Row("XRI ", 2, 7, D8), Row("RST5", 1, 12),
    // F0-FF
    Branch("RP  ", 1, 6, 12), Row("POP ", 1, 10, PSW), Branch("JP  ", 3, 7, 10, D16), Row("DI  ", 1, 4),
    Branch("CP  ", 3, 9, 18, D16), Row("PUSH", 1, 12, PSW), Row("ORI ", 2, 7, D8), Row("RST6", 1, 12),
    Branch("RM  ", 1, 6, 12), Row("SPHL", 1, 6), Branch("JM  ", 3, 7, 10, D16), Row("EI  ", 1, 4),
    Branch("CM  ", 3, 9, 18, D16), Undefined, Row("CPI ", 2, 7, D8), Row("RST7", 1, 12),
    }};
}();
// clang-format on

}  // namespace zam::cpu
