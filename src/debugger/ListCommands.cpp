/*
 * Carries out three commands that take a number from the command line and move what a pane shows.
 * Each reads argument 1 through the monitor, reports a bad number as a message and keeps its start
 * in the monitor's state. A bad number ends the listing command, while the port and memory
 * commands go on to draw their panes.
 */
#include "debugger/ListCommands.h"

#include "common/Numbers.h"
#include "debugger/Disassembler.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"

namespace zam::debugger {

using common::ParsedNumber;
using monitor::Monitor;

void ListCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  // A reference into the monitor's state: each listed line moves the stored address on, so a later
  // U without an argument continues after the tenth instruction.
  std::uint16_t& address = monitor.state().listAddress;
  if (!monitor.words().argument(1).empty()) {
    const ParsedNumber start = monitor.NumberArgument(1);
    if (start.error) {
      monitor.ShowMessage(true, "Fehler in Adresse");
      return;
    }
    address = start.value;
  }
  monitor.panes().SelectPane(screen::pane::kTrace);
  monitor.screen().SetTextColour(monitor.state().colours.label);
  const cpu::SimMemory& memory = monitor.machine().memory;
  for (int count = 0; count < 10; ++count) {
    const DisassembledLine line = DisassembleInstruction(memory, address, AddressField::Shown);
    monitor.WriteLine(line.text);
    address = line.nextAddress;
  }
}

void DisplayPortsCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  const ParsedNumber port = monitor.NumberArgument(1);
  if (port.error) {
    monitor.ShowMessage(true, "Fehler in Port-Adresse");
  } else {
    // A number that is too large still takes effect with its low byte: 1FF selects port FF and
    // also brings the message.
    monitor.state().portPaneStart = port.value & 0xFF;
    if (port.value > 0xFF) monitor.ShowMessage(true, "Wert ist zu gro\xE1");
  }
  monitor::ShowPortLabels(monitor);
  monitor::ShowPorts(monitor);
}

void DisplayMemoryCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  const ParsedNumber start = monitor.NumberArgument(1);
  if (start.error)
    monitor.ShowMessage(true, "Fehler in Adresse");
  else
    monitor.state().memoryPaneStart = start.value;
  // Reached after an error too, with memoryPaneStart left as it was.
  monitor::ShowMemoryLabels(monitor);
  monitor::ShowStackLabels(monitor);
  monitor::ShowMemory(monitor);
  monitor::ShowStack(monitor);
}

}  // namespace zam::debugger
