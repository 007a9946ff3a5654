// A stretch of memory as a listing, one instruction per line (address, its bytes, its disassembly),
// on the printer "PRN" or into a text file whose older version is kept as its .BAK. The listing
// runs from start to the instruction that covers start + offset, and ends when the address wraps
// past FFFF.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cpu/Machine.h"
#include "platform/DeviceErrors.h"
#include "symbols/ProgramSymbols.h"

namespace zam::progfiles {

struct DumpLine {
  std::string text;          // "0100: 3E 05      MVI  A,05": 17 characters before the disassembly
  std::uint16_t length = 1;  // the instruction's length in bytes (1 for undefined opcodes)
};

// With names (SYM ON), the disassembly is in the program's names, with its label column.
DumpLine FormatDumpLine(const cpu::SimMemory& memory, std::uint16_t address,
                        const symbols::ProgramSymbols* names = nullptr);

struct DumpRange {
  std::uint16_t start = 0;
  std::uint16_t offset = 0;
};

// Hands each line of the listing of the range to `line`, at least one.
void ForEachDumpLine(const cpu::SimMemory& memory, DumpRange range, const std::function<void(const DumpLine&)>& line,
                     const symbols::ProgramSymbols* names = nullptr);

struct DumpResult {
  bool succeeded = true;      // every operation on the destination succeeded
  bool backupFailed = false;  // the listing was whole, but the older file could not become its backup
};

// The destination is the printer when the name is empty or "PRN", otherwise the file. Without a
// range (the command's numbers were bad) only the two closing empty lines are written. A
// device-level failure is handed to deviceErrors once, when it happens. While a printer keeps the
// job waiting, `giveUp` is asked a few times a second whether to give the job up (the user's Esc).
DumpResult PrintMemoryDump(const cpu::SimMemory& memory, platform::DeviceErrors& deviceErrors,
                           std::optional<DumpRange> range, std::string_view name, std::function<bool()> giveUp = {},
                           const symbols::ProgramSymbols* names = nullptr);

}  // namespace zam::progfiles
