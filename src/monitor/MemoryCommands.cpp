/*
 * Commands that write the simulated machine's memory directly, reset its registers or print the
 * free heap. Those that write memory take the text of the instruction at PC first, write, and then
 * redraw the memory and stack panes; the trace pane is refreshed through a comparison with that
 * earlier text. None of them records steps, so Monitor::Dispatch ends the step history when one
 * has changed the machine.
 */
#include <string>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "cpu/Machine.h"
#include "monitor/Commands.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"

namespace zam::monitor {

namespace {

// Reads the values of one line of E: runs of word characters separated by single runs of blanks,
// each read as hexadecimal. Returns the address after the last stored byte.
std::uint16_t StoreValueLine(Monitor& monitor, const std::string& line, std::uint16_t address) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t start = i;
    while (i < line.size() && common::IsCommandWordChar(line[i])) ++i;
    std::uint32_t value = 0;
    // On a word that is not hexadecimal, the bytes before it stay stored and the address returned
    // is the one it would have filled, so the next prompt of E resumes there.
    if (!common::ReadHexadecimal(std::string_view(line).substr(start, i - start), value)) {
      monitor.ShowMessage(true, "numerischer Ausdruck erwartet");
      return address;
    }
    // Only the low byte is kept: "12 1FF" entered at 1800 stores 12 and FF and returns 1802. The
    // 16-bit address wraps from FFFF to 0000.
    monitor.machine().memory.Write(address, static_cast<std::uint8_t>(value));
    ++address;
    while (i < line.size() && line[i] == ' ') ++i;
  }
  return address;
}

}  // namespace

void EnterMemory(Monitor& monitor) {
  monitor.SelectCommandPane();
  const common::ParsedNumber start = monitor.NumberArgument(1);
  if (start.error) {
    monitor.ShowMessage(true, "Fehler in Adresse");
    return;
  }
  std::uint16_t address = start.value;
  std::string shownAtPc = InstructionAtPcText(monitor);
  for (;;) {
    monitor.SelectCommandPane();
    monitor.screen().Write(common::HexWord(address) + ": ");
    // Passing no history keeps value lines out of the ring that Up and Down browse at the command
    // prompt.
    const std::string line = ReadInputLine(monitor.console(), nullptr, monitor.helpRequest());
    address = StoreValueLine(monitor, line, address);
    ShowMemory(monitor);
    ShowStack(monitor);
    ShowInstructionAtPcIfChanged(monitor, shownAtPc);
    // An empty line stores nothing and ends the entry, after the panes have been drawn once more.
    if (line.empty()) return;
  }
}

void FillMemory(Monitor& monitor) {
  monitor.SelectCommandPane();
  const common::ParsedNumber start = monitor.NumberArgument(1), count = monitor.NumberArgument(2),
                             value = monitor.NumberArgument(3);
  if (start.error || count.error || value.error || value.value > 255) {
    monitor.ShowMessage(true, "Fehler in Bereich oder Wert");
    return;
  }
  std::string shownAtPc = InstructionAtPcText(monitor);
  // A count of 0 writes nothing. The cast wraps the range at the top of memory: start FFFE with
  // count 4 fills FFFE, FFFF, 0000 and 0001.
  for (unsigned i = 0; i < count.value; ++i)
    monitor.machine().memory.Write(static_cast<std::uint16_t>(start.value + i), static_cast<std::uint8_t>(value.value));
  ShowMemory(monitor);
  ShowStack(monitor);
  ShowInstructionAtPcIfChanged(monitor, shownAtPc);
}

void MoveMemory(Monitor& monitor) {
  monitor.SelectCommandPane();
  const common::ParsedNumber source = monitor.NumberArgument(1), count = monitor.NumberArgument(2),
                             target = monitor.NumberArgument(3);
  if (source.error || count.error || target.error) {
    monitor.ShowMessage(true, "Fehler in Bereich");
  } else {
    std::string shownAtPc = InstructionAtPcText(monitor);
    cpu::SimMemory& memory = monitor.machine().memory;
    // Moving 3 bytes from 1800 to 1801 runs downwards: 1802 to 1803, 1801 to 1802, 1800 to 1801.
    // Upwards, the byte at 1800 would land in all three cells.
    auto copy = [&](unsigned i) {
      memory.Write(static_cast<std::uint16_t>(target.value + i),
                   memory.Read(static_cast<std::uint16_t>(source.value + i)));
    };
    // Upwards when the source is not below the destination, else downwards, so that overlapping
    // ranges receive the bytes as they were before the move.
    if (source.value >= target.value)
      for (unsigned i = 0; i < count.value; ++i) copy(i);
    else
      for (unsigned i = count.value; i-- > 0;) copy(i);
    ShowInstructionAtPcIfChanged(monitor, shownAtPc);
  }
  ShowMemory(monitor);
  ShowStack(monitor);
}

void RandomMemory(Monitor& monitor) {
  monitor.SelectCommandPane();
  std::string shownAtPc = InstructionAtPcText(monitor);
  // The counter is wider than 16 bits because a 16-bit one could never exceed FFFF and the loop
  // would not end. One dot per 4096 bytes makes 16 dots.
  for (unsigned address = 0; address <= 0xFFFF; ++address) {
    monitor.machine().memory.Write(static_cast<std::uint16_t>(address), monitor.NextRandomByte());
    if (address % 0x1000 == 0) monitor.screen().Write(".");
  }
  monitor.screen().WriteLine();
  ShowStack(monitor);
  ShowMemory(monitor);
  ShowInstructionAtPcIfChanged(monitor, shownAtPc);
}

void ResetCommand(Monitor& monitor) {
  cpu::ResetRegisters(monitor.machine());
  ShowRegisters(monitor);
  ShowStack(monitor);            // SP moved: the pane shows the words at the new SP
  ShowInstructionAtPc(monitor);  // and PC: the trace pane shows what runs next
}

// The figure is the monitor's own heap, as in the memory shortage report, not the simulated
// memory.
void FreeMemory(Monitor& monitor) {
  monitor.SelectCommandPane();
  monitor.WriteLine(std::to_string(monitor.heap().MemAvail()));
}

}  // namespace zam::monitor
