/*
 * Changes registers and ports from the words of a typed command and keeps the trace pane's line
 * for the instruction at PC. A command parses and checks its arguments, reports errors in the
 * command pane, writes to the machine and then redraws the panes that show the changed state. The
 * pane functions select their own pane, so one that is to receive text has to be selected again
 * after them. The instruction line is also used after loads, steps and runs.
 */
#include <array>
#include <string>

#include "common/Format.h"
#include "common/Numbers.h"
#include "cpu/Execute.h"
#include "cpu/Machine.h"
#include "debugger/Disassembler.h"
#include "monitor/Commands.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "monitor/SymbolCommands.h"

namespace zam::monitor {

using cpu::RegisterIndex;
namespace pane = screen::pane;

namespace {

// Decides how SetRegister stores the parsed number: cut to eight bits for Byte and StatusWord, as
// sixteen bits for Pair and Word.
enum class RegisterTarget { Byte, Word, Pair, StatusWord };

struct RegisterName {
  std::string_view name;
  RegisterTarget target;
  RegisterIndex index;
};

// A pair is entered under its high register, so BC carries index B for SetPair. PSW has index None
// because its value goes straight to the flags and the index is not read.
constexpr std::array<RegisterName, 13> kRegisterNames = {{
    // clang-format off
    {"A", RegisterTarget::Byte, RegisterIndex::A},   {"B", RegisterTarget::Byte, RegisterIndex::B},
    {"C", RegisterTarget::Byte, RegisterIndex::C},   {"D", RegisterTarget::Byte, RegisterIndex::D},
    {"E", RegisterTarget::Byte, RegisterIndex::E},   {"H", RegisterTarget::Byte, RegisterIndex::H},
    {"L", RegisterTarget::Byte, RegisterIndex::L},   {"PC", RegisterTarget::Word, RegisterIndex::PC},
    {"SP", RegisterTarget::Word, RegisterIndex::SP}, {"PSW", RegisterTarget::StatusWord, RegisterIndex::None},
    {"BC", RegisterTarget::Pair, RegisterIndex::B},  {"DE", RegisterTarget::Pair, RegisterIndex::D},
    // clang-format on
    {"HL", RegisterTarget::Pair, RegisterIndex::H},
}};

}  // namespace

// Writes the instruction at PC, with its address, as a line of the trace pane.
void ShowInstructionAtPc(Monitor& monitor) {
  monitor.panes().SelectPane(pane::kTrace);
  monitor.screen().SetTextColour(monitor.state().colours.label);
  monitor.WriteLine(InstructionAtPcText(monitor));
  ShowSourceLine(monitor);
}

std::string InstructionAtPcText(const Monitor& monitor) {
  return TracePaneLine(monitor, monitor.machine().registers.PC()).text;
}

// Compares the text and not PC itself, so a load that puts other bytes at an unchanged PC still
// brings a new line. The caller takes `shown` before the change; it is updated here, so a second
// call without a further change writes nothing.
void ShowInstructionAtPcIfChanged(Monitor& monitor, std::string& shown) {
  std::string now = InstructionAtPcText(monitor);
  if (now == shown) return;
  shown = std::move(now);
  ShowInstructionAtPc(monitor);
}

void SetRegister(Monitor& monitor) {
  monitor.SelectCommandPane();
  const common::ParsedNumber value = monitor.NumberArgument(2);
  if (value.error) {
    monitor.ShowMessage(true, "Fehler in neuem Wert");
    return;
  }
  // Three characters are the length of the longest name in the table. A longer word is matched by
  // its start: PSWX finds PSW, while PCXY becomes PCX and finds nothing.
  const std::string_view name = std::string_view(monitor.words().argument(1)).substr(0, 3);
  const RegisterName* entry = nullptr;
  for (const RegisterName& candidate : kRegisterNames)
    if (candidate.name == name) entry = &candidate;
  if (entry == nullptr) {
    monitor.ShowMessage(true, "Keine Registerbezeichnung");
    return;
  }

  cpu::Machine& machine = monitor.machine();
  const bool byteSized = entry->target == RegisterTarget::Byte || entry->target == RegisterTarget::StatusWord;
  // This message does not end the command; the low eight bits are stored all the same. The value
  // 12C hex is reported and leaves 2C in the register.
  if (byteSized && value.value > 255) monitor.ShowMessage(true, "Wert ist zu gro\xE1");
  switch (entry->target) {
    case RegisterTarget::Byte: machine.registers.Set(entry->index, value.value & 0xFF); break;
    case RegisterTarget::StatusWord: machine.registers.flags = static_cast<std::uint8_t>(value.value); break;
    case RegisterTarget::Pair: machine.registers.SetPair(entry->index, value.value); break;
    case RegisterTarget::Word:
      machine.registers.Set(entry->index, value.value);
      if (entry->index == RegisterIndex::PC) {
        // A new PC also moves the list address, and the trace pane is emptied first so that lines
        // from the old place do not stand above the new instruction. SP shares this case but needs
        // neither step.
        monitor.state().listAddress = value.value;
        monitor.panes().SelectPane(pane::kTrace);
        monitor.screen().ClearWindow();
        ShowInstructionAtPc(monitor);
      }
      break;
  }
  ShowRegisters(monitor);
  ShowMemory(monitor);
  ShowStack(monitor);
}

void InputPort(Monitor& monitor) {
  monitor.SelectCommandPane();
  const common::ParsedNumber port = monitor.NumberArgument(1);
  // The range is tested before the cast to eight bits, which would otherwise turn port 100 hex
  // into port 00.
  if (port.error || port.value > 255) {
    monitor.ShowMessage(true, "Fehler in Port-Adresse");
    return;
  }
  monitor.WriteLine(common::HexByte(monitor.machine().ports.Read(static_cast<std::uint8_t>(port.value))));
}

void OutputPort(Monitor& monitor) {
  monitor.SelectCommandPane();
  const common::ParsedNumber port = monitor.NumberArgument(1);
  if (port.error || port.value > 255) {
    monitor.ShowMessage(true, "Fehler in Port-Adresse");
  } else if (const common::ParsedNumber value = monitor.NumberArgument(2); value.error || value.value > 255) {
    monitor.ShowMessage(true, "Fehler in neuem Wert");
  } else {
    monitor.machine().ports.Write(static_cast<std::uint8_t>(port.value), static_cast<std::uint8_t>(value.value));
  }
  // Reached after an error too, so the port panes are redrawn whether or not a value was written.
  ShowPorts(monitor);
}

void SetDisplayPort(Monitor& monitor, int which) {
  monitor.SelectCommandPane();
  const std::string& word = monitor.words().argument(1);
  const common::ParsedNumber port = ReadAddress(monitor, word);
  if (word.empty() || port.error) {
    monitor.ShowMessage(true, "numerischer Ausdruck erwartet");
    return;
  }
  if (port.value > 255) monitor.ShowMessage(true, "Wert zu gro\xE1");
  (which == 1 ? monitor.state().displayPort1 : monitor.state().displayPort2) = static_cast<std::uint8_t>(port.value);
  // The labels come first because ShowPortLabels clears the ports pane, which ShowPorts then fills
  // again.
  ShowPortLabels(monitor);
  ShowPorts(monitor);
}

void InterruptCommand(Monitor& monitor, int number) {
  cpu::Machine& machine = monitor.machine();
  if (!machine.control.interruptsEnabled) return;
  // A masked interrupt leaves the command a single step, and a halted CPU runs nothing: it is
  // reported as T reports it.
  // Both steps go into the history, as T's do.
  history::History& history = monitor.stepHistory();
  if (!history.RequestInterrupt(machine, number).accepted && machine.control.halted) {
    monitor.SelectCommandPane();
    monitor.Beep();
    monitor.WriteLine("Prozessor im Halt-Zustand");
    return;
  }
  // The trace pane gets two lines: the instruction about to run, at the PC that the request left,
  // and after Execute the one that follows it.
  ShowInstructionAtPc(monitor);
  history.Execute(machine);
  ShowInstructionAtPc(monitor);
  ShowRegisters(monitor);
  ShowPorts(monitor);
  ShowMemory(monitor);
  ShowStack(monitor);
}

}  // namespace zam::monitor
