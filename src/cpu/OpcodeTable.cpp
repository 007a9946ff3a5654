// The 256 rows of the opcode table, one per opcode byte, in Intel's assignment of opcodes. The
// mnemonic is padded to four characters; pairs appear under their first register (B, D, H) as in
// Intel's notation; the restarts carry their number in the mnemonic; the ten bytes the 8085 leaves
// undefined are "----" rows of length 1 without operands.
#include "cpu/OpcodeTable.h"

namespace zam::cpu {

namespace {

using K = OperandKind;
// Default for both operand columns of Row, so NOP names no operand and INR B fills only the first,
// leaving the second None.
constexpr K None = K::None;
// Rows that use this kind have length 2: the opcode and one byte, which is data for MVI and a port
// number for IN and OUT.
constexpr K D8 = K::Immediate8;
// Rows that use this kind have length 3. It is the second operand of LXI, after the pair, but the
// first of jumps, calls and direct loads and stores.
constexpr K D16 = K::Immediate16;
// Lowest register code (3), yet the last column of each group of eight in the opcode grid: 0x78 is
// MOV A,B and 0x47 is MOV B,A. Opcode bits therefore can't be cast to a kind.
constexpr K A = K::A;
// The mnemonic decides between register and pair: INR B (0x04) changes B alone, INX B (0x03)
// changes BC. ReadPair and WritePair accept this code for the pair, not PairBC.
constexpr K B = K::B;
// Must stay one above B, because ReadPair and WritePair find the low half of a pair as code + 1,
// here 4 + 1 = 5.
constexpr K C = K::C;
// Names DE in the LXI, STAX, LDAX, INX, DCX, DAD, PUSH and POP rows, and D alone elsewhere.
constexpr K D = K::D;
// Names the single register only; as the low half of DE it is reached through D, as 6 + 1 = 7.
constexpr K E = K::E;
// Rows such as SHLD, LHLD, XTHL, XCHG, PCHL and SPHL also work on HL but don't list it, so the
// operand columns don't show every register an instruction touches.
constexpr K H = K::H;
// Highest code that IsRegister accepts, and the last index (9) of the ten register slots.
constexpr K L = K::L;
// Code 10 lies past the register slots, so Read8 and Write8 must branch to memory before any slot
// is indexed. With H = 0x12 and L = 0x34 the operand is the byte at 0x1234.
constexpr K M = K::M;
// Code 14 is not the slot number, which is 2 in RegisterIndex, so a plain cast would miss it;
// ReadPair and WritePair give it a branch of its own.
constexpr K SP = K::SP;
// Used only by POP (0xF1) and PUSH (0xF5). A is the high byte and the flags the low one: A = 0x12
// with flags 0x45 is pushed as 0x1245.
constexpr K PSW = K::PSW;

// One row; the name is written with its padding blanks ("MOV ", "JZ  ").
constexpr OpcodeEntry Row(const char (&name)[5], std::uint8_t length, K first = None, K second = None) {
  // The parameter type takes exactly four characters plus the terminator, so "JZ" without its
  // blanks does not compile. The terminator is not copied, as the mnemonic field has room for four
  // characters only.
  return OpcodeEntry{{name[0], name[1], name[2], name[3]}, length, first, second};
}

// Holds the place of an unassigned byte, since a row's position is its opcode: without the entry
// at 0x08, DAD B would move from 0x09 to 0x08 and all later rows with it.
constexpr OpcodeEntry Undefined = Row("----", 1);

}  // namespace

// clang-format off
const std::array<OpcodeEntry, 256> OpcodeTable = {{
    // 00-0F
    Row("NOP ", 1), Row("LXI ", 3, B, D16), Row("STAX", 1, B), Row("INX ", 1, B),
    Row("INR ", 1, B), Row("DCR ", 1, B), Row("MVI ", 2, B, D8), Row("RLC ", 1),
    Undefined, Row("DAD ", 1, B), Row("LDAX", 1, B), Row("DCX ", 1, B),
    Row("INR ", 1, C), Row("DCR ", 1, C), Row("MVI ", 2, C, D8), Row("RRC ", 1),
    // 10-1F
    Undefined, Row("LXI ", 3, D, D16), Row("STAX", 1, D), Row("INX ", 1, D),
    Row("INR ", 1, D), Row("DCR ", 1, D), Row("MVI ", 2, D, D8), Row("RAL ", 1),
    Undefined, Row("DAD ", 1, D), Row("LDAX", 1, D), Row("DCX ", 1, D),
    Row("INR ", 1, E), Row("DCR ", 1, E), Row("MVI ", 2, E, D8), Row("RAR ", 1),
    // 20-2F
    Row("RIM ", 1), Row("LXI ", 3, H, D16), Row("SHLD", 3, D16), Row("INX ", 1, H),
    Row("INR ", 1, H), Row("DCR ", 1, H), Row("MVI ", 2, H, D8), Row("DAA ", 1),
    Undefined, Row("DAD ", 1, H), Row("LHLD", 3, D16), Row("DCX ", 1, H),
    Row("INR ", 1, L), Row("DCR ", 1, L), Row("MVI ", 2, L, D8), Row("CMA ", 1),
    // 30-3F
    Row("SIM ", 1), Row("LXI ", 3, SP, D16), Row("STA ", 3, D16), Row("INX ", 1, SP),
    Row("INR ", 1, M), Row("DCR ", 1, M), Row("MVI ", 2, M, D8), Row("STC ", 1),
    Undefined, Row("DAD ", 1, SP), Row("LDA ", 3, D16), Row("DCX ", 1, SP),
    Row("INR ", 1, A), Row("DCR ", 1, A), Row("MVI ", 2, A, D8), Row("CMC ", 1),
    // 40-4F
    Row("MOV ", 1, B, B), Row("MOV ", 1, B, C), Row("MOV ", 1, B, D), Row("MOV ", 1, B, E),
    Row("MOV ", 1, B, H), Row("MOV ", 1, B, L), Row("MOV ", 1, B, M), Row("MOV ", 1, B, A),
    Row("MOV ", 1, C, B), Row("MOV ", 1, C, C), Row("MOV ", 1, C, D), Row("MOV ", 1, C, E),
    Row("MOV ", 1, C, H), Row("MOV ", 1, C, L), Row("MOV ", 1, C, M), Row("MOV ", 1, C, A),
    // 50-5F
    Row("MOV ", 1, D, B), Row("MOV ", 1, D, C), Row("MOV ", 1, D, D), Row("MOV ", 1, D, E),
    Row("MOV ", 1, D, H), Row("MOV ", 1, D, L), Row("MOV ", 1, D, M), Row("MOV ", 1, D, A),
    Row("MOV ", 1, E, B), Row("MOV ", 1, E, C), Row("MOV ", 1, E, D), Row("MOV ", 1, E, E),
    Row("MOV ", 1, E, H), Row("MOV ", 1, E, L), Row("MOV ", 1, E, M), Row("MOV ", 1, E, A),
    // 60-6F
    Row("MOV ", 1, H, B), Row("MOV ", 1, H, C), Row("MOV ", 1, H, D), Row("MOV ", 1, H, E),
    Row("MOV ", 1, H, H), Row("MOV ", 1, H, L), Row("MOV ", 1, H, M), Row("MOV ", 1, H, A),
    Row("MOV ", 1, L, B), Row("MOV ", 1, L, C), Row("MOV ", 1, L, D), Row("MOV ", 1, L, E),
    Row("MOV ", 1, L, H), Row("MOV ", 1, L, L), Row("MOV ", 1, L, M), Row("MOV ", 1, L, A),
    // 70-7F (76 is HLT, not a move from M to M)
    Row("MOV ", 1, M, B), Row("MOV ", 1, M, C), Row("MOV ", 1, M, D), Row("MOV ", 1, M, E),
    Row("MOV ", 1, M, H), Row("MOV ", 1, M, L), Row("HLT ", 1), Row("MOV ", 1, M, A),
    Row("MOV ", 1, A, B), Row("MOV ", 1, A, C), Row("MOV ", 1, A, D), Row("MOV ", 1, A, E),
    Row("MOV ", 1, A, H), Row("MOV ", 1, A, L), Row("MOV ", 1, A, M), Row("MOV ", 1, A, A),
    // 80-8F
    Row("ADD ", 1, B), Row("ADD ", 1, C), Row("ADD ", 1, D), Row("ADD ", 1, E),
    Row("ADD ", 1, H), Row("ADD ", 1, L), Row("ADD ", 1, M), Row("ADD ", 1, A),
    Row("ADC ", 1, B), Row("ADC ", 1, C), Row("ADC ", 1, D), Row("ADC ", 1, E),
    Row("ADC ", 1, H), Row("ADC ", 1, L), Row("ADC ", 1, M), Row("ADC ", 1, A),
    // 90-9F
    Row("SUB ", 1, B), Row("SUB ", 1, C), Row("SUB ", 1, D), Row("SUB ", 1, E),
    Row("SUB ", 1, H), Row("SUB ", 1, L), Row("SUB ", 1, M), Row("SUB ", 1, A),
    Row("SBB ", 1, B), Row("SBB ", 1, C), Row("SBB ", 1, D), Row("SBB ", 1, E),
    Row("SBB ", 1, H), Row("SBB ", 1, L), Row("SBB ", 1, M), Row("SBB ", 1, A),
    // A0-AF
    Row("ANA ", 1, B), Row("ANA ", 1, C), Row("ANA ", 1, D), Row("ANA ", 1, E),
    Row("ANA ", 1, H), Row("ANA ", 1, L), Row("ANA ", 1, M), Row("ANA ", 1, A),
    Row("XRA ", 1, B), Row("XRA ", 1, C), Row("XRA ", 1, D), Row("XRA ", 1, E),
    Row("XRA ", 1, H), Row("XRA ", 1, L), Row("XRA ", 1, M), Row("XRA ", 1, A),
    // B0-BF
    Row("ORA ", 1, B), Row("ORA ", 1, C), Row("ORA ", 1, D), Row("ORA ", 1, E),
    Row("ORA ", 1, H), Row("ORA ", 1, L), Row("ORA ", 1, M), Row("ORA ", 1, A),
    Row("CMP ", 1, B), Row("CMP ", 1, C), Row("CMP ", 1, D), Row("CMP ", 1, E),
    Row("CMP ", 1, H), Row("CMP ", 1, L), Row("CMP ", 1, M), Row("CMP ", 1, A),
    // C0-CF
    Row("RNZ ", 1), Row("POP ", 1, B), Row("JNZ ", 3, D16), Row("JMP ", 3, D16),
    Row("CNZ ", 3, D16), Row("PUSH", 1, B), Row("ADI ", 2, D8), Row("RST0", 1),
    Row("RZ  ", 1), Row("RET ", 1), Row("JZ  ", 3, D16), Undefined,
    Row("CZ  ", 3, D16), Row("CALL", 3, D16), Row("ACI ", 2, D8), Row("RST1", 1),
    // D0-DF
    Row("RNC ", 1), Row("POP ", 1, D), Row("JNC ", 3, D16), Row("OUT ", 2, D8),
    Row("CNC ", 3, D16), Row("PUSH", 1, D), Row("SUI ", 2, D8), Row("RST2", 1),
    Row("RC  ", 1), Undefined, Row("JC  ", 3, D16), Row("IN  ", 2, D8),
    Row("CC  ", 3, D16), Undefined, Row("SBI ", 2, D8), Row("RST3", 1),
    // E0-EF
    Row("RPO ", 1), Row("POP ", 1, H), Row("JPO ", 3, D16), Row("XTHL", 1),
    Row("CPO ", 3, D16), Row("PUSH", 1, H), Row("ANI ", 2, D8), Row("RST4", 1),
    Row("RPE ", 1), Row("PCHL", 1), Row("JPE ", 3, D16), Row("XCHG", 1),
    Row("CPE ", 3, D16), Undefined, Row("XRI ", 2, D8), Row("RST5", 1),
    // F0-FF
    Row("RP  ", 1), Row("POP ", 1, PSW), Row("JP  ", 3, D16), Row("DI  ", 1),
    Row("CP  ", 3, D16), Row("PUSH", 1, PSW), Row("ORI ", 2, D8), Row("RST6", 1),
    Row("RM  ", 1), Row("SPHL", 1), Row("JM  ", 3, D16), Row("EI  ", 1),
    Row("CM  ", 3, D16), Undefined, Row("CPI ", 2, D8), Row("RST7", 1),
}};
// clang-format on

}  // namespace zam::cpu
