// The assembler's vocabulary: the two modes it runs in, the kinds of token the lexer produces, and
// the reserved words (mnemonics, register names, directives) with the encoding rule of every
// mnemonic. The assembler carries its own encoding; it never consults the CPU's opcode table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zam::assembler {

constexpr bool IsBlankCharacter(char c) { return c == ' ' || c == '\t'; }

enum class AssemblyMode : std::uint8_t {
  FromFile,     // source from a text file; listing and HEX file written
  Interactive,  // the line assembler: lines typed at a prompt, no files
};

// The language the assembler reads: the standard one, or the extended one that CONFIG.ZAM can switch
// on (comments skipped whole, expressions, strings, longer names, other assemblers' directives).
enum class Syntax : std::uint8_t { Standard, Extended };

// clang-format off
enum class TokenKind : std::uint16_t {
  Identifier,
  Number,
  Comma,         // ,
  Comment,       // ;
  Colon,         // :
  Assign,        // :=
  Less,          // <
  LessEqual,     // <=
  Greater,       // >
  GreaterEqual,  // >=
  Equal,         // =
  EndOfLine,
  Unknown,
  // Register names.
  RegisterA, RegisterB, RegisterC, RegisterD, RegisterE, RegisterH, RegisterL, RegisterM, RegisterSp,
  RegisterPsw,
  // Directives.
  Org, Db, Dw, End, Equ, Base,
  // Mnemonics, in alphabetical order (kFirstMnemonic .. kLastMnemonic).
  Aci, Adc, Add, Adi, Ana, Ani, Call, Cc, Cm, Cma, Cmc, Cmp, Cnc, Cnz, Cp, Cpe, Cpi, Cpo, Cz, Daa, Dad,
  Dcr, Dcx, Di, Ei, Hlt, In, Inr, Inx, Jc, Jm, Jmp, Jnc, Jnz, Jp, Jpe, Jpo, Jz, Lda, Ldax, Lhld, Lxi, Mov,
  Mvi, Nop, Ora, Ori, Out, Pchl, Pop, Push, Ral, Rar, Rc, Ret, Rim, Rlc, Rm, Rnc, Rnz, Rp, Rpe, Rpo, Rrc,
  Rst, Rz, Sbb, Sbi, Shld, Sim, Sphl, Sta, Stax, Stc, Sub, Sui, Xchg, Xra, Xri, Xthl,
  // Only in the extended syntax.
  Ds,            // DS, .DS: reserve bytes
  ListingOnly,   // .TITLE, .SBTTL, .LIST, .NOLIST, .PAGE: accepted and ignored
  String,        // 'TEXT' or "TEXT"
  Plus, Minus, Star, Slash, LeftParen, RightParen,
  Dollar,        // $: the address of the statement
  Tilde,         // ~: NOT
  Hash,          // # before an immediate operand
};
// clang-format on

inline constexpr TokenKind kFirstMnemonic = TokenKind::Aci;
inline constexpr TokenKind kLastMnemonic = TokenKind::Xthl;
inline constexpr std::size_t kMnemonicCount =
    static_cast<std::size_t>(kLastMnemonic) - static_cast<std::size_t>(kFirstMnemonic) + 1;
static_assert(kMnemonicCount == 80);

constexpr bool IsMnemonic(TokenKind kind) { return kind >= kFirstMnemonic && kind <= kLastMnemonic; }
// A register name, a directive or a mnemonic: one of the 96 reserved words.
constexpr bool IsReservedWord(TokenKind kind) { return kind >= TokenKind::RegisterA && kind <= kLastMnemonic; }

// How a mnemonic's operands are read and folded into its opcode.
enum class InstructionForm : std::uint8_t {
  NoOperand,            // opcode
  Immediate8,           // opcode, byte operand
  NumberLiteral,        // ACI: opcode, and the operand must be a number
  Immediate16,          // opcode, word operand (low byte first)
  RegisterSource,       // opcode + r
  RegisterDestination,  // opcode + r * 8
  RegisterPair,         // opcode + rp * 8 (B, D, H, SP)
  LoadPairImmediate,    // LXI: opcode + rp * 8, comma, word operand
  IndexPair,            // opcode + rx * 8 (B, D)
  StackPair,            // opcode + rq * 8 (B, D, H, PSW)
  MoveImmediate,        // MVI: opcode + r * 8, comma, byte operand
  Move,                 // MOV: opcode + destination * 8 + source; M,M refused
  Restart,              // RST: opcode + n * 8 for n from 0 to 7
};

struct MnemonicEntry {
  std::string_view name;
  TokenKind kind;
  InstructionForm form;
  std::uint8_t opcode;
};

// The 80 mnemonics in the order of their token kinds.
const std::array<MnemonicEntry, kMnemonicCount>& MnemonicTable();
const MnemonicEntry& MnemonicFor(TokenKind kind);  // kind must be a mnemonic

struct ReservedWord {
  std::string_view name;
  TokenKind kind;
};

// All 96 reserved words: the mnemonics, the ten register names and the six directives.
std::span<const ReservedWord> ReservedWords();
inline constexpr std::size_t kReservedWordCount = 96;

// The 3-bit field value of a register token (A 7, B 0, C 1, D 2, E 3, H 4, L 5, M, SP and PSW 6).
int RegisterField(TokenKind kind);

// The register sets that operand positions accept.
enum class RegisterSet : std::uint8_t {
  Single,     // r: A, B, C, D, E, H, L, M
  Pair,       // rp: B, D, H, SP
  StackPair,  // rq: B, D, H, PSW
  IndexPair,  // rx: B, D
};
bool InRegisterSet(TokenKind kind, RegisterSet set);

}  // namespace zam::assembler
