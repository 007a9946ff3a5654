// The assembler's encoding table and reserved words. Opcodes follow Intel's 8085 instruction set;
// register forms give the base opcode that the register's field value is added to.
#include <array>

#include "assembler/Tokens.h"

namespace zam::assembler {

namespace {

using enum TokenKind;
using Form = InstructionForm;

// clang-format off
constexpr std::array<MnemonicEntry, kMnemonicCount> kMnemonics = {{
    {"ACI", Aci, Form::NumberLiteral, 0xCE},      {"ADC", Adc, Form::RegisterSource, 0x88},
    {"ADD", Add, Form::RegisterSource, 0x80},     {"ADI", Adi, Form::Immediate8, 0xC6},
    {"ANA", Ana, Form::RegisterSource, 0xA0},     {"ANI", Ani, Form::Immediate8, 0xE6},
    {"CALL", Call, Form::Immediate16, 0xCD},      {"CC", Cc, Form::Immediate16, 0xDC},
    {"CM", Cm, Form::Immediate16, 0xFC},          {"CMA", Cma, Form::NoOperand, 0x2F},
    {"CMC", Cmc, Form::NoOperand, 0x3F},          {"CMP", Cmp, Form::RegisterSource, 0xB8},
    {"CNC", Cnc, Form::Immediate16, 0xD4},        {"CNZ", Cnz, Form::Immediate16, 0xC4},
    {"CP", Cp, Form::Immediate16, 0xF4},          {"CPE", Cpe, Form::Immediate16, 0xEC},
    {"CPI", Cpi, Form::Immediate8, 0xFE},         {"CPO", Cpo, Form::Immediate16, 0xE4},
    {"CZ", Cz, Form::Immediate16, 0xCC},          {"DAA", Daa, Form::NoOperand, 0x27},
    {"DAD", Dad, Form::RegisterPair, 0x09},       {"DCR", Dcr, Form::RegisterDestination, 0x05},
    {"DCX", Dcx, Form::RegisterPair, 0x0B},       {"DI", Di, Form::NoOperand, 0xF3},
    {"EI", Ei, Form::NoOperand, 0xFB},            {"HLT", Hlt, Form::NoOperand, 0x76},
    {"IN", In, Form::Immediate8, 0xDB},           {"INR", Inr, Form::RegisterDestination, 0x04},
    {"INX", Inx, Form::RegisterPair, 0x03},       {"JC", Jc, Form::Immediate16, 0xDA},
    {"JM", Jm, Form::Immediate16, 0xFA},          {"JMP", Jmp, Form::Immediate16, 0xC3},
    {"JNC", Jnc, Form::Immediate16, 0xD2},        {"JNZ", Jnz, Form::Immediate16, 0xC2},
    {"JP", Jp, Form::Immediate16, 0xF2},          {"JPE", Jpe, Form::Immediate16, 0xEA},
    {"JPO", Jpo, Form::Immediate16, 0xE2},        {"JZ", Jz, Form::Immediate16, 0xCA},
    {"LDA", Lda, Form::Immediate16, 0x3A},        {"LDAX", Ldax, Form::IndexPair, 0x0A},
    {"LHLD", Lhld, Form::Immediate16, 0x2A},      {"LXI", Lxi, Form::LoadPairImmediate, 0x01},
    {"MOV", Mov, Form::Move, 0x40},               {"MVI", Mvi, Form::MoveImmediate, 0x06},
    {"NOP", Nop, Form::NoOperand, 0x00},          {"ORA", Ora, Form::RegisterSource, 0xB0},
    {"ORI", Ori, Form::Immediate8, 0xF6},         {"OUT", Out, Form::Immediate8, 0xD3},
    {"PCHL", Pchl, Form::NoOperand, 0xE9},        {"POP", Pop, Form::StackPair, 0xC1},
    {"PUSH", Push, Form::StackPair, 0xC5},        {"RAL", Ral, Form::NoOperand, 0x17},
    {"RAR", Rar, Form::NoOperand, 0x1F},          {"RC", Rc, Form::NoOperand, 0xD8},
    {"RET", Ret, Form::NoOperand, 0xC9},          {"RIM", Rim, Form::NoOperand, 0x20},
    {"RLC", Rlc, Form::NoOperand, 0x07},          {"RM", Rm, Form::NoOperand, 0xF8},
    {"RNC", Rnc, Form::NoOperand, 0xD0},          {"RNZ", Rnz, Form::NoOperand, 0xC0},
    {"RP", Rp, Form::NoOperand, 0xF0},            {"RPE", Rpe, Form::NoOperand, 0xE8},
    {"RPO", Rpo, Form::NoOperand, 0xE0},          {"RRC", Rrc, Form::NoOperand, 0x0F},
    {"RST", Rst, Form::Restart, 0xC7},            {"RZ", Rz, Form::NoOperand, 0xC8},
    {"SBB", Sbb, Form::RegisterSource, 0x98},     {"SBI", Sbi, Form::Immediate8, 0xDE},
    {"SHLD", Shld, Form::Immediate16, 0x22},      {"SIM", Sim, Form::NoOperand, 0x30},
    {"SPHL", Sphl, Form::NoOperand, 0xF9},        {"STA", Sta, Form::Immediate16, 0x32},
    {"STAX", Stax, Form::IndexPair, 0x02},        {"STC", Stc, Form::NoOperand, 0x37},
    {"SUB", Sub, Form::RegisterSource, 0x90},     {"SUI", Sui, Form::Immediate8, 0xD6},
    {"XCHG", Xchg, Form::NoOperand, 0xEB},        {"XRA", Xra, Form::RegisterSource, 0xA8},
    {"XRI", Xri, Form::Immediate8, 0xEE},         {"XTHL", Xthl, Form::NoOperand, 0xE3},
}};
// clang-format on

constexpr bool InTokenOrder() {
  // Row i must hold the token kind kFirstMnemonic + i, because MnemonicFor finds a row by
  // subtraction alone and does not compare kinds. ACI has to be the first mnemonic kind, ADC the
  // next, and so on.
  for (std::size_t i = 0; i < kMnemonics.size(); ++i)
    if (static_cast<std::size_t>(kMnemonics[i].kind) != static_cast<std::size_t>(kFirstMnemonic) + i) return false;
  return true;
}
// Stops the build when a row or a token kind is added, removed or moved on one side only; lookups
// would otherwise return the opcode and form of a different instruction. Names and opcodes are not
// checked here.
static_assert(InTokenOrder(), "the mnemonic table must follow the order of the token kinds");

// Joins the registers and directives with the mnemonics into one list at compile time.
// kReservedWordCount has to equal the 16 words below plus kMnemonicCount: a smaller count makes
// the constant evaluation fail, a larger one leaves empty entries at the end. The result is not in
// alphabetical order, since the registers and directives come first.
constexpr std::array<ReservedWord, kReservedWordCount> BuildReservedWords() {
  std::array<ReservedWord, kReservedWordCount> words{};
  // clang-format off
  const std::array<ReservedWord, 16> others = {{
      {"A", RegisterA}, {"B", RegisterB}, {"C", RegisterC}, {"D", RegisterD}, {"E", RegisterE},
      {"H", RegisterH}, {"L", RegisterL}, {"M", RegisterM}, {"SP", RegisterSp}, {"PSW", RegisterPsw},
      {"ORG", Org}, {"DB", Db}, {"DW", Dw}, {"END", End}, {"EQU", Equ}, {"BASE", Base},
  }};
  // clang-format on
  std::size_t next = 0;
  for (const ReservedWord& word : others) words[next++] = word;
  // Name and kind are taken from the encoding table, so a mnemonic is spelled in one place only.
  for (const MnemonicEntry& entry : kMnemonics) words[next++] = {entry.name, entry.kind};
  return words;
}

// Has static storage, so the span that ReservedWords hands out stays valid for the whole run.
constexpr std::array<ReservedWord, kReservedWordCount> kReservedWords = BuildReservedWords();

}  // namespace

const std::array<MnemonicEntry, kMnemonicCount>& MnemonicTable() { return kMnemonics; }

// The kind must be a mnemonic: there is no range check, and a register or directive kind would
// index outside the table. Adc, one past kFirstMnemonic, gives row 1 with base opcode 0x88.
const MnemonicEntry& MnemonicFor(TokenKind kind) {
  return kMnemonics[static_cast<std::size_t>(kind) - static_cast<std::size_t>(kFirstMnemonic)];
}

std::span<const ReservedWord> ReservedWords() { return kReservedWords; }

// Gives the register's number in the 8085 opcode, unshifted. A source register is added as it is:
// ADD M is 0x80 + 6 = 0x86. Destinations and pairs sit three bits higher: INR A is 0x04 + 7 * 8 =
// 0x3C, and DAD SP is 0x09 + 6 * 8 = 0x39. A pair goes by the number of its first register.
int RegisterField(TokenKind kind) {
  switch (kind) {
    case RegisterB: return 0;
    case RegisterC: return 1;
    case RegisterD: return 2;
    case RegisterE: return 3;
    case RegisterH: return 4;
    case RegisterL: return 5;
    // M, SP and PSW share the value 6, and the instruction decides which one is meant. The field
    // alone cannot tell them apart, so InRegisterSet has to rule out the wrong word.
    case RegisterM:
    case RegisterSp:
    case RegisterPsw: return 6;
    case RegisterA: return 7;
    // Not a register; -1 must not be added to an opcode.
    default: return -1;
  }
}

bool InRegisterSet(TokenKind kind, RegisterSet set) {
  switch (set) {
    // Relies on the order of TokenKind: the eight single registers have to lie between RegisterA
    // and RegisterM, with SP and PSW outside that range.
    case RegisterSet::Single: return kind >= RegisterA && kind <= RegisterM;
    // Pairs are named by their first register, so C, E and L are refused.
    case RegisterSet::Pair: return kind == RegisterB || kind == RegisterD || kind == RegisterH || kind == RegisterSp;
    case RegisterSet::StackPair:
      // PSW takes the place of SP here, with the same field value: PUSH PSW is 0xC5 + 0x30 = 0xF5.
      return kind == RegisterB || kind == RegisterD || kind == RegisterH || kind == RegisterPsw;
    // H is left out because its field would turn LDAX (0x0A) into 0x2A and STAX (0x02) into 0x22,
    // which are LHLD and SHLD in the table.
    case RegisterSet::IndexPair: return kind == RegisterB || kind == RegisterD;
  }
  // Reached only by a value that is none of the cases above; it matches no register.
  return false;
}

}  // namespace zam::assembler
