/*
 * Builds a Machine's start state: InitMachine picks the block size and allocates it, then
 * PrepareMachine writes into that block, so it may run only after InitMachine returned true.
 */
#include "cpu/Machine.h"

#include <new>

namespace zam::cpu {

bool SimMemory::Allocate(std::size_t size) {
  try {
    bytes_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    bytes_.clear();
    return false;
  }
  // Masking equals a modulo only for a power of two: 0x1000 gives mask 0x0FFF, so address 0x1234
  // reaches byte 0x0234, while 0x10000 gives 0xFFFF.
  mask_ = static_cast<std::uint16_t>(size - 1);
  return true;
}

bool WantsReducedMemory(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments)
    if (argument == "/L") return true;
  return false;
}

bool InitMachine(Machine& machine, const std::vector<std::string>& arguments, std::size_t maxBytes) {
  const std::size_t size = WantsReducedMemory(arguments) ? SimMemory::kReducedSize : SimMemory::kFullSize;
  machine.registers = RegisterFile{};
  if (size > maxBytes) return false;
  return machine.memory.Allocate(size);
}

void PrepareMachine(Machine& machine) {
  machine.control = CpuControl{};
  machine.control.interruptMask = 7;
  for (int address : {0x0024, 0x002C, 0x0034, 0x003C, 0x0000, 0x0008, 0x0010, 0x0018, 0x0020, 0x0028, 0x0030, 0x0038})
    machine.memory.Write(static_cast<std::uint16_t>(address), 0xC9);
}

void ResetRegisters(Machine& machine) {
  machine.registers = RegisterFile{};
  machine.control.halted = 0;
}

}  // namespace zam::cpu
