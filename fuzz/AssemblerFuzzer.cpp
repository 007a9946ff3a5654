// The assembler on any source text: no crash, no endless assembly, and every HEX record it writes
// is one that the loader reads.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "assembler/Assembler.h"
#include "assembler/LineSource.h"
#include "common/HexFormat.h"
#include "cpu/Machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  static assembler::Assembler* const assemblerInstance = new assembler::Assembler();
  static cpu::SimMemory memory;
  if (!memory.Allocated()) memory.Allocate(cpu::SimMemory::kFullSize);
  assembler::TextLineSource source(fuzz::AsText(data, size));
  assembler::TextOutputLines listing;
  assembler::TextOutputLines hex;
  fuzz::NullSink sink;
  const assembler::AssemblyResult result = assemblerInstance->AssembleSource(memory, source, {&listing, &hex}, sink);
  fuzz::Require(result.errorCount >= 0, "a negative error count");
  for (const std::string& line : fuzz::SplitLines(hex.text)) {
    common::HexRecord record;
    fuzz::Require(common::ParseHexRecord(line, record), "the assembler wrote a HEX record the loader refuses");
  }
  return 0;
}
