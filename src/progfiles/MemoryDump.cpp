#include "progfiles/MemoryDump.h"

#include <algorithm>

#include "common/Format.h"
#include "cpu/OpcodeTable.h"
#include "debugger/Disassembler.h"
#include "platform/Files.h"
#include "platform/Printer.h"

namespace zam::progfiles {

namespace {

using platform::DeviceKind;
using platform::FileError;
using platform::TransferDirection;

constexpr std::string_view kPrinterName = "PRN";

// Where the dump goes: the printer or a text file. Remembers the first failure of the whole
// output and hands it to the critical-error handler once, when it happens.
class Destination {
 public:
  Destination(platform::DeviceErrors& deviceErrors, std::string_view fileName, std::function<bool()> giveUp)
      : deviceErrors_(deviceErrors), toPrinter_(fileName.empty() || fileName == kPrinterName) {
    if (toPrinter_) {
      printer_.SetGiveUpTest(std::move(giveUp));
      Note(printer_.Open());
    } else {
      // Written beside an older file, which becomes the backup only when the dump is whole.
      Note(file_.Open(fileName, platform::Backup::Keep));
    }
  }

  void WriteLine(std::string_view text = {}) {
    if (failed_) return;
    if (toPrinter_) {
      printer_.WriteLine(text);
      Note(printer_.Error());
    } else {
      file_.WriteLine(text);
      Note(file_.Error());
    }
  }

  // Closes the destination (a file takes the old one's place only now, and only when all went
  // well); true when every operation since it was opened succeeded.
  bool Close() {
    if (toPrinter_) {
      const FileError error = printer_.Close();
      if (!failed_) Note(error);
    } else if (failed_) {
      file_.Discard();
    } else {
      Note(file_.Commit());
    }
    return !failed_;
  }

  // True when the dump was whole but the older file could not become its backup.
  bool BackupFailed() const { return !toPrinter_ && file_.BackupFailed(); }

 private:
  void Note(FileError error) {
    if (error == 0 || failed_) return;
    failed_ = true;
    deviceErrors_.Report(error, TransferDirection::Write, toPrinter_ ? DeviceKind::Printer : DeviceKind::Disk);
  }

  platform::DeviceErrors& deviceErrors_;
  bool toPrinter_;
  bool failed_ = false;
  platform::Printer printer_;
  platform::FileReplacement file_;
};

}  // namespace

DumpLine FormatDumpLine(const cpu::SimMemory& memory, std::uint16_t address, const symbols::ProgramSymbols* names) {
  DumpLine line;
  const std::uint8_t opcode = memory.Read(address);
  line.length = std::max<std::uint16_t>(cpu::OpcodeTable[opcode].instrLength, 1);
  line.text = common::HexWord(address) + ": " + common::HexByte(opcode) + " ";
  std::string operands;
  for (std::uint16_t i = 1; i < line.length; ++i)
    operands += common::HexByte(memory.Read(static_cast<std::uint16_t>(address + i))) + " ";
  operands.resize(8, ' ');
  line.text += operands;
  line.text += names != nullptr
                   ? debugger::DisassembleWithNames(memory, address, debugger::AddressField::Omitted, *names).text
                   : debugger::DisassembleInstruction(memory, address, debugger::AddressField::Omitted).text;
  return line;
}

void ForEachDumpLine(const cpu::SimMemory& memory, DumpRange range, const std::function<void(const DumpLine&)>& line,
                     const symbols::ProgramSymbols* names) {
  const unsigned end = static_cast<std::uint16_t>(range.start + range.offset);
  // At least one line, also when the end lies below the start; the dump stops at the instruction
  // whose successor lies beyond the end or past FFFF.
  unsigned address = range.start;
  do {
    const DumpLine dumpLine = FormatDumpLine(memory, static_cast<std::uint16_t>(address), names);
    line(dumpLine);
    address += dumpLine.length;
  } while (address <= end);
}

DumpResult PrintMemoryDump(const cpu::SimMemory& memory, platform::DeviceErrors& deviceErrors,
                           std::optional<DumpRange> range, std::string_view name, std::function<bool()> giveUp,
                           const symbols::ProgramSymbols* names) {
  Destination destination(deviceErrors, name, std::move(giveUp));
  if (range)
    ForEachDumpLine(
        memory, *range, [&](const DumpLine& line) { destination.WriteLine(line.text); }, names);
  destination.WriteLine();
  destination.WriteLine();
  DumpResult result;
  result.succeeded = destination.Close();
  result.backupFailed = !result.succeeded && destination.BackupFailed();
  return result;
}

}  // namespace zam::progfiles
