// Executing 8085 instructions on a Machine: the table of 256 handlers, one instruction at a time,
// the step that the debugger's single step and run loop share, a counted run, and the entry of the
// three hardware interrupts RST 5.5, 6.5 and 7.5.
//
// Where the EI delay lives: EI only sets `enablePending`. StepInstruction copies it into
// `interruptsEnabled` (and clears it) immediately before it executes the next instruction, so the
// instruction after EI runs before an interrupt can be accepted. The single step and the run loop
// call StepInstruction (or RunInstructions); the interrupt commands, which must not apply the
// pending enable, call ExecuteInstruction directly. None of these looks at `halted` except
// RunInstructions, which stops in front of an instruction while the CPU is halted.
//
// The machine's memory must have been allocated (InitMachine) before anything here runs.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "cpu/Machine.h"
#include "cpu/OpcodeTable.h"

namespace zam::cpu {

// One handler per opcode byte, each made for its opcode, so it knows its operands and needs no copy
// of the opcode byte. It gets the address of the opcode and the two bytes that follow it
// (low byte first, fetched through the memory mask, whatever the instruction's length); handlers of
// two-byte instructions use the low byte only, those of one-byte instructions ignore it. It returns
// the address of the next instruction and never touches the PC slot itself.
using InstructionHandler = std::uint16_t (*)(Machine& machine, std::uint16_t pc, std::uint16_t currentOperand);

// Constant for the whole run; built at compile time, so nothing has to fill it at start-up.
extern const std::array<InstructionHandler, 256> HandlerTable;

// Executes the instruction at `pc` and returns the address of the next one, without storing it.
// `bytes` and `mask` are the memory block and its address mask (SimMemory::Data and Mask), which
// no handler changes, so a run can keep them at hand. The opcode's clock cycles are added to
// `cycles`; a run keeps them in a local and adds them to the machine's count when it stops (a
// taken branch adds its further cycles to the machine's count directly).
inline std::uint16_t ExecuteAt(Machine& machine, const std::uint8_t* bytes, unsigned mask, std::uint16_t pc,
                               std::uint64_t& cycles) {
  const unsigned at = pc & mask;
  cycles += OpcodeTable[bytes[at]].cycles;  // a taken conditional adds the rest itself
  std::uint16_t currentOperand;
  if constexpr (std::endian::native == std::endian::little) {
    if (at + 2 <= mask) [[likely]] {
      std::memcpy(&currentOperand, bytes + at + 1, 2);  // both bytes inside the block, low byte first
      return HandlerTable[bytes[at]](machine, pc, currentOperand);
    }
  }
  currentOperand = static_cast<std::uint16_t>(bytes[(pc + 1u) & mask] | (bytes[(pc + 2u) & mask] << 8));
  return HandlerTable[bytes[at]](machine, pc, currentOperand);
}

inline std::uint16_t ExecuteAt(Machine& machine, const std::uint8_t* bytes, unsigned mask, std::uint16_t pc) {
  return ExecuteAt(machine, bytes, mask, pc, machine.cycles);
}

inline std::uint16_t ExecuteAt(Machine& machine, std::uint16_t pc) {
  return ExecuteAt(machine, machine.memory.Data(), machine.memory.Mask(), pc);
}

// Executes exactly one instruction at PC, whatever `halted`, `interruptsEnabled` and
// `enablePending` say.
inline void ExecuteInstruction(Machine& machine) {
  machine.registers.SetPC(ExecuteAt(machine, machine.registers.PC()));
}

// Puts an EI of the previous instruction into force.
inline void ApplyPendingEnable(Machine& machine) {
  if (machine.control.enablePending != 0) {
    machine.control.interruptsEnabled = 1;
    machine.control.enablePending = 0;
  }
}

// One step of the single step or of a run: the pending enable, then one instruction. The caller
// tests `halted` first (and reports it).
inline void StepInstruction(Machine& machine) {
  ApplyPendingEnable(machine);
  ExecuteInstruction(machine);
}

// Up to `count` steps as StepInstruction makes them; stops early in front of an instruction while
// `halted` is set (so a HLT is the last instruction executed). Returns the number of instructions
// executed. For runs that need nothing between the instructions, and for measuring the core.
std::uint64_t RunInstructions(Machine& machine, std::uint64_t count);

// What a request for a hardware interrupt did, for the caller to show.
struct InterruptResult {
  bool accepted = false;            // false: masked (or no such interrupt); nothing was changed
  bool endedHalt = false;           // the CPU was halted and the interrupt ended the halt state
  std::uint16_t returnAddress = 0;  // the PC that was pushed
  std::uint16_t vector = 0;         // the service routine's address, now in PC
};

// Raises RST 5.5, 6.5 or 7.5 (number 5, 6 or 7). Unless its bit of `interruptMask` is set, the
// interrupt is accepted: interrupts are disabled, the halt state ends, PC is pushed and PC becomes
// 002C, 0034 or 003C. It does not look at `interruptsEnabled`: the callers test that first. Any
// other number is not accepted.
InterruptResult RequestInterrupt(Machine& machine, int number);

}  // namespace zam::cpu
