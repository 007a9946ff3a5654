// Handlers of the instructions that move data, branch, call, return, use the stack or do I/O.
// None of them changes a flag, except POP PSW. Each returns the address of the next instruction.
#pragma once

#include <cstdint>

#include "cpu/Flags.h"
#include "cpu/OperandAccess.h"

namespace zam::cpu::handlers {

// NOP, and the ten undefined opcodes, which execute as one-byte no-operations.
inline std::uint16_t NoOperation(Machine&, std::uint16_t pc, std::uint16_t) { return Next(pc, 1); }

// MOV d,s
template <Kind Destination, Kind Source>
std::uint16_t Move(Machine& machine, std::uint16_t pc, std::uint16_t) {
  Write8<Destination>(machine, Read8<Source>(machine));
  return Next(pc, 1);
}

// MVI r,d8
template <Kind Destination>
std::uint16_t MoveImmediate(Machine& machine, std::uint16_t pc, std::uint16_t operand) {
  Write8<Destination>(machine, LowByte(operand));
  return Next(pc, 2);
}

// LXI rp,d16
template <Kind Pair>
std::uint16_t LoadPairImmediate(Machine& machine, std::uint16_t pc, std::uint16_t operand) {
  WritePair<Pair>(machine, operand);
  return Next(pc, 3);
}

// LDA a16
inline std::uint16_t LoadAccumulatorDirect(Machine& machine, std::uint16_t pc, std::uint16_t address) {
  SetRegister(machine, Kind::A, machine.memory.Read(address));
  return Next(pc, 3);
}

// STA a16
inline std::uint16_t StoreAccumulatorDirect(Machine& machine, std::uint16_t pc, std::uint16_t address) {
  machine.memory.Write(address, Register(machine, Kind::A));
  return Next(pc, 3);
}

// LHLD a16
inline std::uint16_t LoadHLDirect(Machine& machine, std::uint16_t pc, std::uint16_t address) {
  SetRegister(machine, Kind::L, machine.memory.Read(address));
  SetRegister(machine, Kind::H, machine.memory.Read(Next(address, 1)));
  return Next(pc, 3);
}

// SHLD a16
inline std::uint16_t StoreHLDirect(Machine& machine, std::uint16_t pc, std::uint16_t address) {
  machine.memory.Write(address, Register(machine, Kind::L));
  machine.memory.Write(Next(address, 1), Register(machine, Kind::H));
  return Next(pc, 3);
}

// LDAX B, LDAX D
template <Kind Pair>
std::uint16_t LoadAccumulatorIndirect(Machine& machine, std::uint16_t pc, std::uint16_t) {
  SetRegister(machine, Kind::A, machine.memory.Read(ReadPair<Pair>(machine)));
  return Next(pc, 1);
}

// STAX B, STAX D
template <Kind Pair>
std::uint16_t StoreAccumulatorIndirect(Machine& machine, std::uint16_t pc, std::uint16_t) {
  machine.memory.Write(ReadPair<Pair>(machine), Register(machine, Kind::A));
  return Next(pc, 1);
}

// XCHG
inline std::uint16_t ExchangeDEWithHL(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const std::uint16_t de = ReadPair<Kind::D>(machine);
  WritePair<Kind::D>(machine, ReadPair<Kind::H>(machine));
  WritePair<Kind::H>(machine, de);
  return Next(pc, 1);
}

// XTHL: L with the byte at SP, H with the byte at SP + 1; SP stays.
inline std::uint16_t ExchangeHLWithStackTop(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const std::uint16_t sp = machine.registers.SP();
  const std::uint16_t above = Next(sp, 1);
  const std::uint8_t low = machine.memory.Read(sp);
  const std::uint8_t high = machine.memory.Read(above);
  machine.memory.Write(sp, Register(machine, Kind::L));
  machine.memory.Write(above, Register(machine, Kind::H));
  SetRegister(machine, Kind::L, low);
  SetRegister(machine, Kind::H, high);
  return Next(pc, 1);
}

// SPHL
inline std::uint16_t LoadSPFromHL(Machine& machine, std::uint16_t pc, std::uint16_t) {
  machine.registers.SetSP(AddressInHL(machine));
  return Next(pc, 1);
}

// PCHL
inline std::uint16_t JumpToHL(Machine& machine, std::uint16_t, std::uint16_t) { return AddressInHL(machine); }

// INX rp
template <Kind Pair>
std::uint16_t IncrementPair(Machine& machine, std::uint16_t pc, std::uint16_t) {
  WritePair<Pair>(machine, Next(ReadPair<Pair>(machine), 1));
  return Next(pc, 1);
}

// DCX rp
template <Kind Pair>
std::uint16_t DecrementPair(Machine& machine, std::uint16_t pc, std::uint16_t) {
  WritePair<Pair>(machine, static_cast<std::uint16_t>(ReadPair<Pair>(machine) - 1));
  return Next(pc, 1);
}

// PUSH rp, PUSH PSW
template <Kind Pair>
std::uint16_t PushPair(Machine& machine, std::uint16_t pc, std::uint16_t) {
  Push(machine, ReadPair<Pair>(machine));
  return Next(pc, 1);
}

// POP rp, POP PSW (all eight bits of the flag byte come from the stack)
template <Kind Pair>
std::uint16_t PopPair(Machine& machine, std::uint16_t pc, std::uint16_t) {
  WritePair<Pair>(machine, Pop(machine));
  return Next(pc, 1);
}

// JMP a16
inline std::uint16_t Jump(Machine&, std::uint16_t, std::uint16_t target) { return target; }

// JNZ JZ JNC JC JPO JPE JP JM
// Clock cycles that a taken conditional jump, call or return takes beyond its not-taken figure, from
// the rows of JNZ, CNZ and RNZ (every condition of a group takes the same).
inline constexpr unsigned kTakenJumpCycles = OpcodeTable[0xC2].cyclesTaken - OpcodeTable[0xC2].cycles;
inline constexpr unsigned kTakenCallCycles = OpcodeTable[0xC4].cyclesTaken - OpcodeTable[0xC4].cycles;
inline constexpr unsigned kTakenReturnCycles = OpcodeTable[0xC0].cyclesTaken - OpcodeTable[0xC0].cycles;

template <Condition When>
std::uint16_t JumpIf(Machine& machine, std::uint16_t pc, std::uint16_t target) {
  if (!ConditionHolds(When, machine.registers.flags)) return Next(pc, 3);
  machine.cycles += kTakenJumpCycles;
  return target;
}

// CALL a16
inline std::uint16_t Call(Machine& machine, std::uint16_t pc, std::uint16_t target) {
  Push(machine, Next(pc, 3));
  return target;
}

// CNZ CZ CNC CC CPO CPE CP CM
template <Condition When>
std::uint16_t CallIf(Machine& machine, std::uint16_t pc, std::uint16_t target) {
  if (!ConditionHolds(When, machine.registers.flags)) return Next(pc, 3);
  machine.cycles += kTakenCallCycles;
  Push(machine, Next(pc, 3));
  return target;
}

// RET
inline std::uint16_t Return(Machine& machine, std::uint16_t, std::uint16_t) { return Pop(machine); }

// RNZ RZ RNC RC RPO RPE RP RM
template <Condition When>
std::uint16_t ReturnIf(Machine& machine, std::uint16_t pc, std::uint16_t) {
  if (!ConditionHolds(When, machine.registers.flags)) return Next(pc, 1);
  machine.cycles += kTakenReturnCycles;
  return Pop(machine);
}

// RST0 .. RST7: a call of address 8 × n.
template <unsigned Number>
std::uint16_t Restart(Machine& machine, std::uint16_t pc, std::uint16_t) {
  static_assert(Number < 8);
  Push(machine, Next(pc, 1));
  return static_cast<std::uint16_t>(Number * 8);
}

// IN d8
inline std::uint16_t Input(Machine& machine, std::uint16_t pc, std::uint16_t port) {
  SetRegister(machine, Kind::A, machine.ports.Read(LowByte(port)));
  return Next(pc, 2);
}

// OUT d8
inline std::uint16_t Output(Machine& machine, std::uint16_t pc, std::uint16_t port) {
  machine.ports.Write(LowByte(port), Register(machine, Kind::A));
  return Next(pc, 2);
}

}  // namespace zam::cpu::handlers
