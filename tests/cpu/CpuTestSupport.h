// Helpers for the CPU tests: a base machine, a short text form for setting and expecting machine
// state, and a description of every difference between two machines.
//
// State text: blank-separated assignments, all numbers hexadecimal.
//   A=3C B= C= D= E= H= L=      8-bit registers
//   BC=1234 DE= HL= SP= PC=     pairs, SP and PC
//   F=D5                        the whole flag byte
//   F:SZAPC                     the flag byte from flag letters (S Z A=AC P C=CY), "F:-" for none
//   [2000]=9A                   one memory byte
//   P[20]=A7                    one port
//   IE=1 EP=1 HALT=1 MASK=05    interruptsEnabled, enablePending, halted, interruptMask
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "cpu/Machine.h"

namespace cputest {

// A full 64 KiB machine, memory all zero except the byte 9A at 2000 (the M of the base HL), with
// A=3C B=12 C=34 D=56 E=78 H=20 L=00 SP=F000 PC=0100, flags 00, control state clear but for the
// interrupt mask 7 of start-up.
zam::cpu::Machine MakeBaseMachine();

// Random memory of `size` bytes, random registers, flags, PC, SP and ports, every interrupt masked
// and interrupts off. HLT, EI, DI, SIM, IN and OUT stand in the program where the dice put them, so
// runs end at HLT and EI and every write can hit the code.
zam::cpu::Machine RandomMachine(std::mt19937& random, std::size_t size);

// Applies the assignments; a malformed assignment is a test failure naming it.
void Apply(zam::cpu::Machine& machine, std::string_view assignments);

// Writes hexadecimal bytes ("CD 34 12") from the address on, wrapping at FFFF. Returns their number.
unsigned PlaceBytes(zam::cpu::Machine& machine, std::uint16_t address, std::string_view hexBytes);

// Empty when the machines are equal; otherwise one "name: expected X, got Y" item per difference.
std::string Differences(const zam::cpu::Machine& expected, const zam::cpu::Machine& actual);

// The flag byte in hexadecimal with its letters, e.g. "D5 (SZ-A-P-C)".
std::string DescribeFlags(std::uint8_t flags);

// One instruction, run from the base machine: the bytes are placed at PC (after the set-up), one
// instruction is executed with ExecuteInstruction, and the machine must equal the set-up machine
// with the expected assignments applied. PC is expected at PC + the number of bytes unless the
// expectation names it.
struct InstructionCase {
  const char* name;    // the instruction as written in assembly, for the failure message
  const char* bytes;   // hexadecimal bytes of the instruction
  const char* setup;   // assignments before the instruction
  const char* expect;  // assignments that describe every change the instruction makes
};

void CheckInstruction(const InstructionCase& row);

}  // namespace cputest
