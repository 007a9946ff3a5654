// Handlers of the instructions that work on the control state: EI, DI, HLT, RIM and SIM. None of
// them changes a flag. The EI delay is applied by StepInstruction (Execute.h), not here.
#pragma once

#include <cstdint>

#include "cpu/OperandAccess.h"

namespace zam::cpu::handlers {

// EI: takes effect in front of the next instruction.
inline std::uint16_t EnableInterrupts(Machine& machine, std::uint16_t pc, std::uint16_t) {
  machine.control.enablePending = 1;
  return Next(pc, 1);
}

// DI: a pending enable is left alone.
inline std::uint16_t DisableInterrupts(Machine& machine, std::uint16_t pc, std::uint16_t) {
  machine.control.interruptsEnabled = 0;
  return Next(pc, 1);
}

// HLT: PC moves past it, so an interrupt returns behind the HLT.
inline std::uint16_t Halt(Machine& machine, std::uint16_t pc, std::uint16_t) {
  machine.control.halted = 1;
  return Next(pc, 1);
}

// RIM: the three mask bits and IE in bit 3; nothing is ever pending and there is no serial input.
inline std::uint16_t ReadInterruptMask(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const unsigned enabled = machine.control.interruptsEnabled != 0 ? 0x08u : 0u;
  SetRegister(machine, Kind::A, static_cast<std::uint8_t>((machine.control.interruptMask & 0x07u) | enabled));
  return Next(pc, 1);
}

// SIM: the mask is taken from bits 0..2 only when bit 3 (mask set enable) is set; the RST 7.5 reset
// and the serial output bits have nothing to act on.
inline std::uint16_t SetInterruptMask(Machine& machine, std::uint16_t pc, std::uint16_t) {
  const std::uint8_t a = Register(machine, Kind::A);
  if ((a & 0x08u) != 0) machine.control.interruptMask = static_cast<std::uint8_t>(a & 0x07u);
  return Next(pc, 1);
}

}  // namespace zam::cpu::handlers
