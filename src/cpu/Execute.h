// Executing 8085 instructions on a Machine: a block of instructions (the one core that everything
// below is made of), one instruction, the step that the debugger's single step shares with its run
// loop, a counted run, and the entry of the three hardware interrupts RST 5.5, 6.5 and 7.5.
//
// Where the EI delay lives: EI only sets `enablePending` and ends its block. The callers copy it
// into `interruptsEnabled` (and clear it) immediately before the next instruction
// (ApplyPendingEnable), so the instruction after EI runs before an interrupt can be accepted. The
// single step and the run loops do that; the interrupt commands, which must not apply the pending
// enable, call ExecuteInstruction. None of these looks at `halted` except RunInstructions, which
// stops in front of an instruction while the CPU is halted.
//
// The machine's memory must have been allocated (InitMachine) before anything here runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/Machine.h"
#include "cpu/OpcodeTable.h"

namespace zam::cpu {

struct BlockResult {
  std::uint64_t instructions = 0;  // executed
  std::uint16_t lastPc = 0;        // the address of the last instruction executed
};

// Executes up to `count` instructions from PC, whatever `halted`, `interruptsEnabled` and
// `enablePending` say when it starts. The block ends early after an instruction that leaves PC at
// `stop1` or `stop2` (0..FFFF; -1 for none), after HLT and after EI. Registers, memory, ports,
// control state and the clock cycles are the machine's own at the end.
BlockResult RunBlock(Machine& machine, std::uint64_t count, int stop1 = -1, int stop2 = -1);

// Where an instruction left the CPU: the PC after it and the three bytes there.
struct TrailEntry {
  std::uint16_t pc;
  std::uint8_t bytes[3];
};

// A condition on the machine that ends a block after the instruction at whose end it holds: the
// item equals the value (the debugger makes its watchpoints of them). A register is compared as its
// slot holds it, PC and SP with all 16 bits, a memory byte or port with the whole 16-bit value.
enum class WatchedItem : std::uint8_t { Register, HL, Memory, Port, Flags };
struct StopCondition {
  WatchedItem item = WatchedItem::Register;
  RegisterIndex slot = RegisterIndex::PC;  // for Register: PC, SP or A..L
  std::uint16_t address = 0;               // for Memory and Port
  std::uint16_t value = 0;
};

// RunBlock that also leaves one entry in `trail` for each instruction executed (room for `count`
// entries; none without a trail), so that what followed each instruction can be shown after the
// block (the trace listing of a run), and ends after the first instruction at whose end one of the
// `conditionCount` conditions holds.
BlockResult RunBlockWithTrail(Machine& machine, std::uint64_t count, int stop1, int stop2, TrailEntry* trail,
                              const StopCondition* conditions = nullptr, std::size_t conditionCount = 0);

// Executes exactly one instruction at PC, whatever `halted`, `interruptsEnabled` and
// `enablePending` say.
inline void ExecuteInstruction(Machine& machine) { RunBlock(machine, 1); }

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
// executed. For runs that need nothing between the instructions (zam --check), and for measuring
// the core.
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
