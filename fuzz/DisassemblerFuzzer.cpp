// The disassembler and the dump line over random memory: no crash, the lines keep their documented
// widths, and the next address is the instruction's length on.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "cpu/Machine.h"
#include "cpu/OpcodeTable.h"
#include "debugger/Disassembler.h"
#include "progfiles/MemoryDump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  if (size < 2) return 0;
  static cpu::SimMemory memory;
  if (!memory.Allocated()) memory.Allocate(cpu::SimMemory::kFullSize);
  // The first two bytes are where the input lands (so that the wrap at FFFF is reached too); the
  // rest is memory from there on.
  const auto base = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const std::size_t count = std::min<std::size_t>(size - 2, cpu::SimMemory::kFullSize);
  for (std::size_t i = 0; i < count; ++i) memory.Write(static_cast<std::uint16_t>(base + i), data[2 + i]);
  for (std::size_t i = 0; i < count + 3; ++i) {
    const auto address = static_cast<std::uint16_t>(base + i);
    const std::uint8_t opcode = memory.Read(address);
    const std::uint16_t length = std::max<std::uint16_t>(cpu::OpcodeTable[opcode].instrLength, 1);
    for (const auto field : {debugger::AddressField::Omitted, debugger::AddressField::Shown}) {
      const debugger::DisassembledLine line = debugger::DisassembleInstruction(memory, address, field);
      fuzz::Require(line.text.size() <= 18, "a disassembly longer than 18 characters");
      fuzz::Require(line.nextAddress == static_cast<std::uint16_t>(address + length), "next address off");
    }
    const progfiles::DumpLine dump = progfiles::FormatDumpLine(memory, address);
    fuzz::Require(dump.length == length && dump.text.size() >= 17, "a dump line of the wrong shape");
  }
  return 0;
}
