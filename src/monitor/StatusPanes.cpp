/*
 * Draws the panes for registers, stack, memory and ports from the machine and the monitor state.
 * Fixed labels and changing values are drawn by separate functions, so that a step or command
 * rewrites just the values. The label functions for stack, memory and ports clear their window, so
 * the matching value function has to follow them. Each function selects its own pane, leaves the
 * last one it used selected and ends with the label colour set; columns and rows count within the
 * pane.
 */
#include "monitor/StatusPanes.h"

#include <string>

#include "common/Format.h"
#include "monitor/Monitor.h"

namespace zam::monitor {

using common::BinByte;
using common::HexByte;
using common::HexWord;
namespace pane = screen::pane;

namespace {

// Writes text at (column, row) of the selected pane in the given colour.
void WriteAt(Monitor& monitor, int column, int row, const std::string& text, int colour) {
  // The colour stays in force after the text, so functions that write data set the label colour
  // again at their end.
  platform::Screen& screen = monitor.screen();
  screen.GotoXY(column, row);
  screen.SetTextColour(colour);
  screen.Write(text);
}

// The sixteen values read(0) .. read(15) as hexadecimal digit pairs side by side, in `out`.
template <typename Read>
std::string_view HexRow(char (&out)[32], Read read) {
  // The row goes to the screen in a single write from the caller's buffer. The returned view
  // points into `out` and has no terminating zero, so it is valid only as long as that buffer and
  // its contents.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (unsigned j = 0; j < 16; ++j) {
    const unsigned value = read(j);
    out[2 * j] = kDigits[(value >> 4) & 15];
    out[2 * j + 1] = kDigits[value & 15];
  }
  return {out, 32};
}

// Sixteen column heads: the low hexadecimal digit of start + j, each right-aligned in two columns.
std::string ColumnHeads(unsigned start) {
  std::string heads;
  for (unsigned j = 0; j < 16; ++j) {
    // The mask keeps the sum to one digit, and [1] takes the second character of the pair. A start
    // of 8005 hex gives the heads 5 to F and then 0 to 4, each above the low digit of its byte in
    // a HexRow.
    heads += ' ';
    heads += HexByte((start + j) & 15)[1];
  }
  return heads;
}

}  // namespace

void ShowRegisterLabels(Monitor& monitor) {
  monitor.panes().SelectPane(pane::kRegisters);
  const int label = monitor.state().colours.label;
  WriteAt(monitor, 2, 1, "RegA:", label);
  WriteAt(monitor, 2, 2, "RegB:        RegC:", label);
  WriteAt(monitor, 2, 3, "RegD:        RegE:", label);
  WriteAt(monitor, 2, 4, "RegH:        RegL:", label);
  WriteAt(monitor, 2, 5, "  SP:", label);
  WriteAt(monitor, 2, 6, "  PC:", label);
  WriteAt(monitor, 2, 7, " PSW:", label);
  // Starts at column 9 like the flag digits in row 7, one character for each bit from 7 down to 0.
  WriteAt(monitor, 9, 8, "SZ A P C", label);
}

void ShowRegisters(Monitor& monitor) {
  using cpu::RegisterIndex;
  monitor.panes().SelectPane(pane::kRegisters);
  const cpu::RegisterFile& registers = monitor.machine().registers;
  const int data = monitor.state().colours.data;
  const int label = monitor.state().colours.label;
  auto byte = [&](RegisterIndex r) { return HexByte(registers.Get(r)); };
  WriteAt(monitor, 9, 1, byte(RegisterIndex::A), data);
  WriteAt(monitor, 9, 2, byte(RegisterIndex::B), data);
  WriteAt(monitor, 23, 2, byte(RegisterIndex::C), data);
  WriteAt(monitor, 9, 3, byte(RegisterIndex::D), data);
  WriteAt(monitor, 23, 3, byte(RegisterIndex::E), data);
  WriteAt(monitor, 9, 4, byte(RegisterIndex::H), data);
  WriteAt(monitor, 23, 4, byte(RegisterIndex::L), data);
  WriteAt(monitor, 9, 5, HexWord(registers.SP()), data);
  WriteAt(monitor, 9, 6, HexWord(registers.PC()), data);

  // Bits 5, 3 and 1 carry no flag and show as a label-coloured x, so that every flag digit stands
  // under its letter in "SZ A P C".
  platform::Screen& screen = monitor.screen();
  screen.GotoXY(9, 7);
  // WriteChar moves the cursor along, so the bits appear from left to right without further
  // positioning. Flags of 45 hex show as 01x0x1x1.
  for (int bit = 7; bit >= 0; --bit) {
    const bool noFlag = bit == 5 || bit == 3 || bit == 1;
    screen.SetTextColour(noFlag ? label : data);
    screen.WriteChar(noFlag ? 'x' : ((registers.flags >> bit) & 1 ? '1' : '0'));
  }
  screen.SetTextColour(label);
}

void ShowStackLabels(Monitor& monitor) {
  monitor.panes().SelectPane(pane::kStack);
  platform::Screen& screen = monitor.screen();
  screen.ClearWindow();
  // Row 8 - i puts the top of the stack, +00, on the bottom row and +0E on row 1. ShowStack has to
  // count its rows the same way.
  for (int i = 0; i < 8; ++i)
    WriteAt(monitor, 2, 8 - i, "+" + HexByte(static_cast<unsigned>(2 * i)) + ":", monitor.state().colours.label);
}

void ShowStack(Monitor& monitor) {
  monitor.panes().SelectPane(pane::kStack);
  const cpu::Machine& machine = monitor.machine();
  for (int i = 0; i < 8; ++i) {
    // The cast wraps the address at the end of memory: with SP at FFFE, the word at +02 is read
    // from 0000.
    const auto address = static_cast<std::uint16_t>(machine.registers.SP() + 2 * i);
    WriteAt(monitor, 7, 8 - i, HexWord(machine.memory.ReadWord(address)), monitor.state().colours.data);
  }
  monitor.screen().SetTextColour(monitor.state().colours.label);
}

void ShowMemoryLabels(Monitor& monitor) {
  monitor.panes().SelectPane(pane::kMemory);
  monitor.screen().ClearWindow();
  const unsigned start = monitor.state().memoryPaneStart;
  const int label = monitor.state().colours.label;
  for (unsigned i = 0; i < 4; ++i) WriteAt(monitor, 1, 2 + static_cast<int>(i), HexWord(start + 16 * i), label);
  // The heads follow the low digit of the start address, so they also fit a pane that does not
  // begin at a multiple of sixteen.
  WriteAt(monitor, 6, 1, ColumnHeads(start), label);
}

void ShowMemory(Monitor& monitor) {
  monitor.panes().SelectPane(pane::kMemory);
  const unsigned start = monitor.state().memoryPaneStart;
  const cpu::SimMemory& memory = monitor.machine().memory;
  platform::Screen& screen = monitor.screen();
  screen.SetTextColour(monitor.state().colours.data);
  char row[32];
  for (unsigned i = 0; i < 4; ++i) {
    screen.GotoXY(6, 2 + static_cast<int>(i));
    // Addresses wrap at 64K through the cast, so a pane that starts at FFF0 continues with 0000 in
    // its second row.
    screen.Write(HexRow(row, [&](unsigned j) { return memory.Read(static_cast<std::uint16_t>(start + 16 * i + j)); }));
  }
  screen.SetTextColour(monitor.state().colours.label);
}

void ShowPortLabels(Monitor& monitor) {
  const MonitorState& state = monitor.state();
  monitor.panes().SelectPane(pane::kPorts);
  monitor.screen().ClearWindow();
  for (unsigned i = 0; i < 2; ++i)
    WriteAt(monitor, 1, 2 + static_cast<int>(i), "  " + HexByte((state.portPaneStart + 16 * i) & 0xFF),
            state.colours.label);
  WriteAt(monitor, 6, 1, ColumnHeads(state.portPaneStart), state.colours.label);
  // This pane is not cleared: a label has the same length for every port number and overwrites the
  // former one completely.
  monitor.panes().SelectPane(pane::kDisplayPorts);
  WriteAt(monitor, 2, 1, "Port[" + HexByte(state.displayPort1) + "]:", state.colours.label);
  WriteAt(monitor, 21, 1, "Port[" + HexByte(state.displayPort2) + "]:", state.colours.label);
}

void ShowPorts(Monitor& monitor) {
  const MonitorState& state = monitor.state();
  const cpu::PortSpace& ports = monitor.machine().ports;
  platform::Screen& screen = monitor.screen();
  monitor.panes().SelectPane(pane::kPorts);
  screen.SetTextColour(state.colours.data);
  char row[32];
  for (unsigned i = 0; i < 2; ++i) {
    screen.GotoXY(6, 2 + static_cast<int>(i));
    // Port numbers wrap at 256 through the cast, as the row labels do through their mask. From a
    // start of F8 the first row runs to FF and goes on with 00 to 07.
    screen.Write(HexRow(
        row, [&](unsigned j) { return ports.Read(static_cast<std::uint8_t>(state.portPaneStart + 16 * i + j)); }));
  }
  monitor.panes().SelectPane(pane::kDisplayPorts);
  // The two chosen ports are shown bit by bit, each value one column after the colon of its label.
  WriteAt(monitor, 12, 1, BinByte(ports.Read(state.displayPort1)), state.colours.data);
  WriteAt(monitor, 31, 1, BinByte(ports.Read(state.displayPort2)), state.colours.data);
  screen.SetTextColour(state.colours.label);
}

}  // namespace zam::monitor
