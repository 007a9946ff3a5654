// The CPU on any memory image from any register and control state, in the full and the reduced
// memory. The input: 17 bytes of state (A B C D E H L flags, SP, PC, control bits, an instruction
// count, the memory mode with three interrupt requests, a stop address), then the memory image from
// address 0. Beyond "no crash":
//  - a counted run (RunInstructions) leaves the machine exactly as the same number of single steps
//    do (memory, registers, ports, control state, clock cycles), and both count the same
//    instructions, stopping in front of an instruction while the CPU is halted;
//  - every single step adds the clock cycles of its opcode's row (the not-taken or the taken
//    figure), and leaves A..L within 0..FF;
//  - a block (RunBlock) with a stop address leaves the machine as one-instruction blocks do that
//    end at the same place: after the instruction that leaves PC at the stop address, after HLT,
//    after EI, or at the count; it reports that count and the address of its last instruction;
//  - a hardware interrupt that is masked changes nothing; one that is accepted pushes the PC,
//    jumps to 002C, 0034 or 003C, disables interrupts, ends the halt state and counts 12 cycles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "cpu/Execute.h"
#include "cpu/Machine.h"
#include "cpu/OpcodeTable.h"

namespace {

using zam::cpu::Machine;
using zam::cpu::RegisterIndex;
using zam::fuzz::Require;

constexpr std::size_t kStateBytes = 17;
constexpr std::uint8_t kHlt = 0x76, kEi = 0xFB;

void RequireRegistersAreBytes(const Machine& machine) {
  for (int r = static_cast<int>(RegisterIndex::A); r <= static_cast<int>(RegisterIndex::L); ++r)
    Require(machine.registers.Get(static_cast<RegisterIndex>(r)) <= 0xFF, "a register above FF after a step");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  if (size < kStateBytes) return 0;
  static Machine full, reduced, counted, stepped, block, single;
  if (!full.memory.Allocated()) {
    full.memory.Allocate(cpu::SimMemory::kFullSize);
    reduced.memory.Allocate(cpu::SimMemory::kReducedSize);
  }
  const bool small = data[14] & 1;
  Machine& start = small ? reduced : full;
  const std::size_t memorySize = start.memory.Size();
  const std::size_t imageSize = std::min(size - kStateBytes, memorySize);
  std::memcpy(start.memory.Data(), data + kStateBytes, imageSize);
  std::memset(start.memory.Data() + imageSize, 0, memorySize - imageSize);
  for (int r = 0; r < 7; ++r)
    start.registers.Set(static_cast<RegisterIndex>(static_cast<int>(RegisterIndex::A) + r), data[r]);
  start.registers.flags = data[7];
  start.registers.SetSP(static_cast<std::uint16_t>(data[8] | data[9] << 8));
  start.registers.SetPC(static_cast<std::uint16_t>(data[10] | data[11] << 8));
  start.control.halted = data[12] & 1;
  start.control.interruptsEnabled = data[12] >> 1 & 1;
  start.control.enablePending = data[12] >> 2 & 1;
  start.control.interruptMask = data[12] >> 3 & 7;
  start.cycles = 0;
  const std::uint64_t count = std::uint64_t{data[13]} % 128 + 1;
  const int stop = data[15] | data[16] << 8;

  // A counted run against single steps.
  counted = start;
  stepped = start;
  const std::uint64_t ran = cpu::RunInstructions(counted, count);
  std::uint64_t steps = 0;
  for (; steps < count && !stepped.control.halted; ++steps) {
    const cpu::OpcodeEntry& row = cpu::OpcodeTable[stepped.memory.Read(stepped.registers.PC())];
    const std::uint64_t before = stepped.cycles;
    cpu::StepInstruction(stepped);
    const std::uint64_t took = stepped.cycles - before;
    Require(took == row.cycles || took == row.cyclesTaken, "a step took cycles its opcode does not have");
    RequireRegistersAreBytes(stepped);
  }
  Require(ran == steps, "a counted run and single steps executed different numbers of instructions");
  Require(counted == stepped, "a counted run and single steps left different machines");

  // A block with a stop address against blocks of one instruction.
  block = start;
  single = start;
  const cpu::BlockResult result = cpu::RunBlock(block, count, stop);
  std::uint64_t executed = 0;
  std::uint16_t lastPc = 0;
  while (executed < count) {
    lastPc = single.registers.PC();
    const std::uint8_t opcode = single.memory.Read(lastPc);
    cpu::RunBlock(single, 1);
    ++executed;
    if (single.registers.PC() == stop || opcode == kHlt || opcode == kEi) break;
  }
  Require(result.instructions == executed, "a block ended after another number of instructions");
  Require(result.lastPc == lastPc, "a block reported another last instruction");
  Require(block == single, "a block and single instructions left different machines");

  // The three hardware interrupts on the machine the run left. Only the two bytes below SP may
  // change in memory, so those stand for the memory here.
  Machine& machine = counted;
  for (int number = 5; number <= 7; ++number) {
    if (!(data[14] >> (number - 4) & 1)) continue;
    const cpu::RegisterFile registers = machine.registers;
    const cpu::CpuControl control = machine.control;
    const std::uint64_t cycles = machine.cycles;
    const auto sp = static_cast<std::uint16_t>(registers.SP() - 2);
    const std::uint16_t belowSp = machine.memory.ReadWord(sp);
    const cpu::InterruptResult interrupt = cpu::RequestInterrupt(machine, number);
    if (control.interruptMask >> (number - 5) & 1) {
      Require(!interrupt.accepted && machine.registers == registers && machine.control == control &&
                  machine.cycles == cycles && machine.memory.ReadWord(sp) == belowSp,
              "a masked interrupt changed the machine");
      continue;
    }
    const auto vector = static_cast<std::uint16_t>(0x2C + (number - 5) * 8);
    Require(interrupt.accepted && interrupt.vector == vector && machine.registers.PC() == vector,
            "an accepted interrupt did not jump to its vector");
    Require(machine.registers.SP() == sp && machine.memory.ReadWord(sp) == registers.PC() &&
                interrupt.returnAddress == registers.PC(),
            "an accepted interrupt did not push the PC");
    Require(
        !machine.control.interruptsEnabled && !machine.control.halted && interrupt.endedHalt == (control.halted != 0),
        "an accepted interrupt left the control state wrong");
    Require(machine.cycles == cycles + 12, "an accepted interrupt did not count 12 cycles");
  }
  return 0;
}
