// P start offset [file]: a stretch of memory as a listing, one instruction per line (address, its
// bytes, its disassembly), on the printer "PRN" or into a text file whose older version is kept as
// its .BAK. The listing runs from start to the instruction that covers start + offset, and ends
// when the address wraps past FFFF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cpu/Machine.h"

namespace zam::monitor {
class Monitor;
}

namespace zam::progfiles {

struct DumpLine {
  std::string text;          // "0100: 3E 05      MVI  A,05": 17 characters before the disassembly
  std::uint16_t length = 1;  // the instruction's length in bytes (1 for undefined opcodes)
};

DumpLine FormatDumpLine(const cpu::SimMemory& memory, std::uint16_t address);

void PrintMemory(monitor::Monitor& monitor, std::string_view startText, std::string_view offsetText,
                 std::string_view name);

// P start offset [file]
void PrintMemoryCommand(monitor::Monitor& monitor);

}  // namespace zam::progfiles
