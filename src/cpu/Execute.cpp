// The dispatch table: one handler per opcode byte, each row with its opcode and mnemonic, and the
// counted run used by the benchmark and by runs that need nothing between the instructions. The
// handlers themselves are in TransferHandlers.h, ArithmeticHandlers.h and ControlHandlers.h; every
// one of them is instantiated here for its opcode, so operands are fixed at compile time and the
// dispatch is one table look-up and one indirect call.
#include "cpu/Execute.h"

#include "cpu/ArithmeticHandlers.h"
#include "cpu/ControlHandlers.h"
#include "cpu/TransferHandlers.h"

namespace zam::cpu {

namespace {

using namespace handlers;
constexpr Kind D8 = Kind::Immediate8;
constexpr Kind A = Kind::A;
constexpr Kind B = Kind::B;
constexpr Kind C = Kind::C;
constexpr Kind D = Kind::D;
constexpr Kind E = Kind::E;
constexpr Kind H = Kind::H;
constexpr Kind L = Kind::L;
constexpr Kind M = Kind::M;
constexpr Kind SP = Kind::SP;
constexpr Kind PSW = Kind::PSW;

}  // namespace

// clang-format off
const std::array<InstructionHandler, 256> HandlerTable = {{
    /* 00 NOP        */ NoOperation,
    /* 01 LXI B,d16  */ LoadPairImmediate<B>,
    /* 02 STAX B     */ StoreAccumulatorIndirect<B>,
    /* 03 INX B      */ IncrementPair<B>,
    /* 04 INR B      */ Increment<B>,
    /* 05 DCR B      */ Decrement<B>,
    /* 06 MVI B,d8   */ MoveImmediate<B>,
    /* 07 RLC        */ RotateLeft,
    /* 08 ----       */ NoOperation,
    /* 09 DAD B      */ AddPairToHL<B>,
    /* 0A LDAX B     */ LoadAccumulatorIndirect<B>,
    /* 0B DCX B      */ DecrementPair<B>,
    /* 0C INR C      */ Increment<C>,
    /* 0D DCR C      */ Decrement<C>,
    /* 0E MVI C,d8   */ MoveImmediate<C>,
    /* 0F RRC        */ RotateRight,
    /* 10 ----       */ NoOperation,
    /* 11 LXI D,d16  */ LoadPairImmediate<D>,
    /* 12 STAX D     */ StoreAccumulatorIndirect<D>,
    /* 13 INX D      */ IncrementPair<D>,
    /* 14 INR D      */ Increment<D>,
    /* 15 DCR D      */ Decrement<D>,
    /* 16 MVI D,d8   */ MoveImmediate<D>,
    /* 17 RAL        */ RotateLeftThroughCarry,
    /* 18 ----       */ NoOperation,
    /* 19 DAD D      */ AddPairToHL<D>,
    /* 1A LDAX D     */ LoadAccumulatorIndirect<D>,
    /* 1B DCX D      */ DecrementPair<D>,
    /* 1C INR E      */ Increment<E>,
    /* 1D DCR E      */ Decrement<E>,
    /* 1E MVI E,d8   */ MoveImmediate<E>,
    /* 1F RAR        */ RotateRightThroughCarry,
    /* 20 RIM        */ ReadInterruptMask,
    /* 21 LXI H,d16  */ LoadPairImmediate<H>,
    /* 22 SHLD a16   */ StoreHLDirect,
    /* 23 INX H      */ IncrementPair<H>,
    /* 24 INR H      */ Increment<H>,
    /* 25 DCR H      */ Decrement<H>,
    /* 26 MVI H,d8   */ MoveImmediate<H>,
    /* 27 DAA        */ DecimalAdjust,
    /* 28 ----       */ NoOperation,
    /* 29 DAD H      */ AddPairToHL<H>,
    /* 2A LHLD a16   */ LoadHLDirect,
    /* 2B DCX H      */ DecrementPair<H>,
    /* 2C INR L      */ Increment<L>,
    /* 2D DCR L      */ Decrement<L>,
    /* 2E MVI L,d8   */ MoveImmediate<L>,
    /* 2F CMA        */ ComplementAccumulator,
    /* 30 SIM        */ SetInterruptMask,
    /* 31 LXI SP,d16 */ LoadPairImmediate<SP>,
    /* 32 STA a16    */ StoreAccumulatorDirect,
    /* 33 INX SP     */ IncrementPair<SP>,
    /* 34 INR M      */ Increment<M>,
    /* 35 DCR M      */ Decrement<M>,
    /* 36 MVI M,d8   */ MoveImmediate<M>,
    /* 37 STC        */ SetCarry,
    /* 38 ----       */ NoOperation,
    /* 39 DAD SP     */ AddPairToHL<SP>,
    /* 3A LDA a16    */ LoadAccumulatorDirect,
    /* 3B DCX SP     */ DecrementPair<SP>,
    /* 3C INR A      */ Increment<A>,
    /* 3D DCR A      */ Decrement<A>,
    /* 3E MVI A,d8   */ MoveImmediate<A>,
    /* 3F CMC        */ ComplementCarry,
    /* 40 MOV B,B    */ Move<B, B>,
    /* 41 MOV B,C    */ Move<B, C>,
    /* 42 MOV B,D    */ Move<B, D>,
    /* 43 MOV B,E    */ Move<B, E>,
    /* 44 MOV B,H    */ Move<B, H>,
    /* 45 MOV B,L    */ Move<B, L>,
    /* 46 MOV B,M    */ Move<B, M>,
    /* 47 MOV B,A    */ Move<B, A>,
    /* 48 MOV C,B    */ Move<C, B>,
    /* 49 MOV C,C    */ Move<C, C>,
    /* 4A MOV C,D    */ Move<C, D>,
    /* 4B MOV C,E    */ Move<C, E>,
    /* 4C MOV C,H    */ Move<C, H>,
    /* 4D MOV C,L    */ Move<C, L>,
    /* 4E MOV C,M    */ Move<C, M>,
    /* 4F MOV C,A    */ Move<C, A>,
    /* 50 MOV D,B    */ Move<D, B>,
    /* 51 MOV D,C    */ Move<D, C>,
    /* 52 MOV D,D    */ Move<D, D>,
    /* 53 MOV D,E    */ Move<D, E>,
    /* 54 MOV D,H    */ Move<D, H>,
    /* 55 MOV D,L    */ Move<D, L>,
    /* 56 MOV D,M    */ Move<D, M>,
    /* 57 MOV D,A    */ Move<D, A>,
    /* 58 MOV E,B    */ Move<E, B>,
    /* 59 MOV E,C    */ Move<E, C>,
    /* 5A MOV E,D    */ Move<E, D>,
    /* 5B MOV E,E    */ Move<E, E>,
    /* 5C MOV E,H    */ Move<E, H>,
    /* 5D MOV E,L    */ Move<E, L>,
    /* 5E MOV E,M    */ Move<E, M>,
    /* 5F MOV E,A    */ Move<E, A>,
    /* 60 MOV H,B    */ Move<H, B>,
    /* 61 MOV H,C    */ Move<H, C>,
    /* 62 MOV H,D    */ Move<H, D>,
    /* 63 MOV H,E    */ Move<H, E>,
    /* 64 MOV H,H    */ Move<H, H>,
    /* 65 MOV H,L    */ Move<H, L>,
    /* 66 MOV H,M    */ Move<H, M>,
    /* 67 MOV H,A    */ Move<H, A>,
    /* 68 MOV L,B    */ Move<L, B>,
    /* 69 MOV L,C    */ Move<L, C>,
    /* 6A MOV L,D    */ Move<L, D>,
    /* 6B MOV L,E    */ Move<L, E>,
    /* 6C MOV L,H    */ Move<L, H>,
    /* 6D MOV L,L    */ Move<L, L>,
    /* 6E MOV L,M    */ Move<L, M>,
    /* 6F MOV L,A    */ Move<L, A>,
    /* 70 MOV M,B    */ Move<M, B>,
    /* 71 MOV M,C    */ Move<M, C>,
    /* 72 MOV M,D    */ Move<M, D>,
    /* 73 MOV M,E    */ Move<M, E>,
    /* 74 MOV M,H    */ Move<M, H>,
    /* 75 MOV M,L    */ Move<M, L>,
    /* 76 HLT        */ Halt,
    /* 77 MOV M,A    */ Move<M, A>,
    /* 78 MOV A,B    */ Move<A, B>,
    /* 79 MOV A,C    */ Move<A, C>,
    /* 7A MOV A,D    */ Move<A, D>,
    /* 7B MOV A,E    */ Move<A, E>,
    /* 7C MOV A,H    */ Move<A, H>,
    /* 7D MOV A,L    */ Move<A, L>,
    /* 7E MOV A,M    */ Move<A, M>,
    /* 7F MOV A,A    */ Move<A, A>,
    /* 80 ADD B      */ Accumulate<Add, B>,
    /* 81 ADD C      */ Accumulate<Add, C>,
    /* 82 ADD D      */ Accumulate<Add, D>,
    /* 83 ADD E      */ Accumulate<Add, E>,
    /* 84 ADD H      */ Accumulate<Add, H>,
    /* 85 ADD L      */ Accumulate<Add, L>,
    /* 86 ADD M      */ Accumulate<Add, M>,
    /* 87 ADD A      */ Accumulate<Add, A>,
    /* 88 ADC B      */ Accumulate<AddWithCarry, B>,
    /* 89 ADC C      */ Accumulate<AddWithCarry, C>,
    /* 8A ADC D      */ Accumulate<AddWithCarry, D>,
    /* 8B ADC E      */ Accumulate<AddWithCarry, E>,
    /* 8C ADC H      */ Accumulate<AddWithCarry, H>,
    /* 8D ADC L      */ Accumulate<AddWithCarry, L>,
    /* 8E ADC M      */ Accumulate<AddWithCarry, M>,
    /* 8F ADC A      */ Accumulate<AddWithCarry, A>,
    /* 90 SUB B      */ Accumulate<Subtract, B>,
    /* 91 SUB C      */ Accumulate<Subtract, C>,
    /* 92 SUB D      */ Accumulate<Subtract, D>,
    /* 93 SUB E      */ Accumulate<Subtract, E>,
    /* 94 SUB H      */ Accumulate<Subtract, H>,
    /* 95 SUB L      */ Accumulate<Subtract, L>,
    /* 96 SUB M      */ Accumulate<Subtract, M>,
    /* 97 SUB A      */ Accumulate<Subtract, A>,
    /* 98 SBB B      */ Accumulate<SubtractWithBorrow, B>,
    /* 99 SBB C      */ Accumulate<SubtractWithBorrow, C>,
    /* 9A SBB D      */ Accumulate<SubtractWithBorrow, D>,
    /* 9B SBB E      */ Accumulate<SubtractWithBorrow, E>,
    /* 9C SBB H      */ Accumulate<SubtractWithBorrow, H>,
    /* 9D SBB L      */ Accumulate<SubtractWithBorrow, L>,
    /* 9E SBB M      */ Accumulate<SubtractWithBorrow, M>,
    /* 9F SBB A      */ Accumulate<SubtractWithBorrow, A>,
    /* A0 ANA B      */ Accumulate<And, B>,
    /* A1 ANA C      */ Accumulate<And, C>,
    /* A2 ANA D      */ Accumulate<And, D>,
    /* A3 ANA E      */ Accumulate<And, E>,
    /* A4 ANA H      */ Accumulate<And, H>,
    /* A5 ANA L      */ Accumulate<And, L>,
    /* A6 ANA M      */ Accumulate<And, M>,
    /* A7 ANA A      */ Accumulate<And, A>,
    /* A8 XRA B      */ Accumulate<Xor, B>,
    /* A9 XRA C      */ Accumulate<Xor, C>,
    /* AA XRA D      */ Accumulate<Xor, D>,
    /* AB XRA E      */ Accumulate<Xor, E>,
    /* AC XRA H      */ Accumulate<Xor, H>,
    /* AD XRA L      */ Accumulate<Xor, L>,
    /* AE XRA M      */ Accumulate<Xor, M>,
    /* AF XRA A      */ Accumulate<Xor, A>,
    /* B0 ORA B      */ Accumulate<Or, B>,
    /* B1 ORA C      */ Accumulate<Or, C>,
    /* B2 ORA D      */ Accumulate<Or, D>,
    /* B3 ORA E      */ Accumulate<Or, E>,
    /* B4 ORA H      */ Accumulate<Or, H>,
    /* B5 ORA L      */ Accumulate<Or, L>,
    /* B6 ORA M      */ Accumulate<Or, M>,
    /* B7 ORA A      */ Accumulate<Or, A>,
    /* B8 CMP B      */ Accumulate<Compare, B>,
    /* B9 CMP C      */ Accumulate<Compare, C>,
    /* BA CMP D      */ Accumulate<Compare, D>,
    /* BB CMP E      */ Accumulate<Compare, E>,
    /* BC CMP H      */ Accumulate<Compare, H>,
    /* BD CMP L      */ Accumulate<Compare, L>,
    /* BE CMP M      */ Accumulate<Compare, M>,
    /* BF CMP A      */ Accumulate<Compare, A>,
    /* C0 RNZ        */ ReturnIf<Condition::NotZero>,
    /* C1 POP B      */ PopPair<B>,
    /* C2 JNZ a16    */ JumpIf<Condition::NotZero>,
    /* C3 JMP a16    */ Jump,
    /* C4 CNZ a16    */ CallIf<Condition::NotZero>,
    /* C5 PUSH B     */ PushPair<B>,
    /* C6 ADI d8     */ Accumulate<Add, D8>,
    /* C7 RST0       */ Restart<0>,
    /* C8 RZ         */ ReturnIf<Condition::Zero>,
    /* C9 RET        */ Return,
    /* CA JZ a16     */ JumpIf<Condition::Zero>,
    /* CB ----       */ NoOperation,
    /* CC CZ a16     */ CallIf<Condition::Zero>,
    /* CD CALL a16   */ Call,
    /* CE ACI d8     */ Accumulate<AddWithCarry, D8>,
    /* CF RST1       */ Restart<1>,
    /* D0 RNC        */ ReturnIf<Condition::NoCarry>,
    /* D1 POP D      */ PopPair<D>,
    /* D2 JNC a16    */ JumpIf<Condition::NoCarry>,
    /* D3 OUT d8     */ Output,
    /* D4 CNC a16    */ CallIf<Condition::NoCarry>,
    /* D5 PUSH D     */ PushPair<D>,
    /* D6 SUI d8     */ Accumulate<Subtract, D8>,
    /* D7 RST2       */ Restart<2>,
    /* D8 RC         */ ReturnIf<Condition::Carry>,
    /* D9 ----       */ NoOperation,
    /* DA JC a16     */ JumpIf<Condition::Carry>,
    /* DB IN d8      */ Input,
    /* DC CC a16     */ CallIf<Condition::Carry>,
    /* DD ----       */ NoOperation,
    /* DE SBI d8     */ Accumulate<SubtractWithBorrow, D8>,
    /* DF RST3       */ Restart<3>,
    /* E0 RPO        */ ReturnIf<Condition::ParityOdd>,
    /* E1 POP H      */ PopPair<H>,
    /* E2 JPO a16    */ JumpIf<Condition::ParityOdd>,
    /* E3 XTHL       */ ExchangeHLWithStackTop,
    /* E4 CPO a16    */ CallIf<Condition::ParityOdd>,
    /* E5 PUSH H     */ PushPair<H>,
    /* E6 ANI d8     */ Accumulate<And, D8>,
    /* E7 RST4       */ Restart<4>,
    /* E8 RPE        */ ReturnIf<Condition::ParityEven>,
    /* E9 PCHL       */ JumpToHL,
    /* EA JPE a16    */ JumpIf<Condition::ParityEven>,
    /* EB XCHG       */ ExchangeDEWithHL,
    /* EC CPE a16    */ CallIf<Condition::ParityEven>,
    /* ED ----       */ NoOperation,
    /* EE XRI d8     */ Accumulate<Xor, D8>,
    /* EF RST5       */ Restart<5>,
    /* F0 RP         */ ReturnIf<Condition::Plus>,
    /* F1 POP PSW    */ PopPair<PSW>,
    /* F2 JP a16     */ JumpIf<Condition::Plus>,
    /* F3 DI         */ DisableInterrupts,
    /* F4 CP a16     */ CallIf<Condition::Plus>,
    /* F5 PUSH PSW   */ PushPair<PSW>,
    /* F6 ORI d8     */ Accumulate<Or, D8>,
    /* F7 RST6       */ Restart<6>,
    /* F8 RM         */ ReturnIf<Condition::Minus>,
    /* F9 SPHL       */ LoadSPFromHL,
    /* FA JM a16     */ JumpIf<Condition::Minus>,
    /* FB EI         */ EnableInterrupts,
    /* FC CM a16     */ CallIf<Condition::Minus>,
    /* FD ----       */ NoOperation,
    /* FE CPI d8     */ Accumulate<Compare, D8>,
    /* FF RST7       */ Restart<7>,
}};
// clang-format on

namespace {

// The 8085's clock cycles by opcode group.
constexpr std::uint8_t CyclesOf(unsigned op) {
  if (op == 0x76) return 5;                                                            // HLT
  if (op >= 0x40 && op < 0x80) return ((op & 7) == 6 || (op & 0x38) == 0x30) ? 7 : 4;  // MOV
  if (op >= 0x80 && op < 0xC0) return (op & 7) == 6 ? 7 : 4;                           // ALU r, ALU M
  if (op < 0x40) {
    switch (op & 0x0F) {
      case 0x1:                                              // LXI
      case 0x9: return 10;                                   // DAD
      case 0x2:                                              // STAX, SHLD, STA
      case 0xA: return op < 0x20 ? 7 : op < 0x30 ? 16 : 13;  // LDAX, LHLD, LDA
      case 0x3:
      case 0xB: return 6;  // INX, DCX
      case 0x4:
      case 0x5:
      case 0xC:
      case 0xD: return op == 0x34 || op == 0x35 ? 10 : 4;  // INR, DCR
      case 0x6:
      case 0xE: return op == 0x36 ? 10 : 7;  // MVI
      default: return 4;                     // NOP, RIM, SIM, rotates, DAA, CMA, STC, CMC, undefined
    }
  }
  switch (op & 7) {
    case 0: return 6;  // Rcc, not taken
    case 1:
      if (op == 0xC9) return 10;               // RET
      if (op == 0xE9 || op == 0xF9) return 6;  // PCHL, SPHL
      return op == 0xD9 ? 4 : 10;              // undefined, POP
    case 2: return 7;                          // Jcc, not taken
    case 3:
      if (op == 0xC3 || op == 0xD3 || op == 0xDB) return 10;  // JMP, OUT, IN
      return op == 0xE3 ? 16 : 4;                             // XTHL; XCHG, DI, EI, undefined
    case 4: return 9;                                         // Ccc, not taken
    case 5:
      if (op == 0xCD) return 18;      // CALL
      return (op & 8) != 0 ? 4 : 12;  // undefined; PUSH
    case 6: return 7;                 // immediate arithmetic and logic
    default: return 12;               // RST
  }
}

constexpr std::array<std::uint8_t, 256> MakeCycleTable() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned op = 0; op < 256; ++op) table[op] = CyclesOf(op);
  return table;
}

}  // namespace

const std::array<std::uint8_t, 256> CycleTable = MakeCycleTable();

std::uint64_t RunInstructions(Machine& machine, std::uint64_t count) {
  const std::uint8_t* const bytes = machine.memory.Data();
  const unsigned mask = machine.memory.Mask();
  std::uint16_t pc = machine.registers.PC();
  std::uint64_t executed = 0;
  std::uint64_t cycles = 0;
  // PC stays in a local between the instructions; the slot is kept up to date for every handler
  // that looks at the machine as a whole. `halted` and `enablePending` are rarely set, so one test
  // of both guards the slow path.
  while (executed < count) {
    if ((machine.control.halted | machine.control.enablePending) != 0) [[unlikely]] {
      if (machine.control.halted != 0) break;
      ApplyPendingEnable(machine);
    }
    pc = ExecuteAt(machine, bytes, mask, pc, cycles);
    machine.registers.SetPC(pc);
    ++executed;
  }
  machine.cycles += cycles;
  return executed;
}

}  // namespace zam::cpu
