/*
 * Carries out the prompt's commands for watchpoints, the instruction listing and the port and
 * memory panes. Each handler selects the command pane first, so refusals and errors appear there,
 * then reads its words from the monitor. What a handler changes lives in the monitor, not here:
 * the watchpoint list with its debug switches, the list address and the pane starts. Later
 * commands and redraws therefore pick up from it.
 */
#include "monitor/DebugCommands.h"

#include <algorithm>
#include <string>

#include "common/Numbers.h"
#include "common/Text.h"
#include "debugger/Disassembler.h"
#include "debugger/Watchpoints.h"
#include "monitor/InputLine.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "monitor/SymbolCommands.h"

namespace zam::monitor {

using common::ParsedNumber;

void DeclareWatchpoint(Monitor& monitor) {
  monitor.SelectCommandPane();
  // The declaration follows the two letters of the command word, wherever the word starts.
  const std::string_view raw = monitor.rawLine();
  std::size_t start = 0;
  while (start < raw.size() && !common::IsCommandWordChar(raw[start])) ++start;
  // With the word at index 3, the declaration starts at index 5. The clamp to the line's length
  // matters for a line that ends sooner, as substr throws for a start past the end.
  const std::string text = WatchpointWithNumbers(monitor, raw.substr(std::min(start + 2, raw.size())));
  // A null result means the watchpoint was accepted; otherwise it is the message to show.
  if (const char* refused = debugger::AddWatchpoint(monitor.watchpoints(), monitor.state().debug.switches, text,
                                                    monitor.state().hexOnlyMode))
    monitor.ShowMessage(true, refused);
}

void ClearWatchpoint(Monitor& monitor) {
  monitor.SelectCommandPane();
  const std::string refused =
      debugger::RemoveWatchpoint(monitor.watchpoints(), monitor.state().debug.switches, monitor.words().argument(1));
  if (!refused.empty()) monitor.ShowMessage(true, refused);
}

void ListWatchpoints(Monitor& monitor) {
  monitor.SelectCommandPane();
  const debugger::WatchpointList& list = monitor.watchpoints();
  if (list.Empty()) {
    monitor.WriteLine("Keine Watchpoints definiert");
    return;
  }
  platform::Screen& screen = monitor.screen();
  list.ForEach([&](const debugger::WatchpointEntry& entry) {
    monitor.WriteLine(debugger::WatchpointLine(entry));
    // The entry's own number decides, so the pause follows numbers 7, 14 and 21, even if it ends
    // the list.
    if (entry.number % 7 == 0) {
      // Every seventh line waits for a key on a line of its own, then the listing goes on there.
      screen.Write(
          "---- Taste dr\x81"
          "cken ----");
      monitor.console().ReadKeyCode();
      screen.GotoXY(1, screen.WhereY());
      screen.ClearToEndOfLine();
    }
  });
}

void ListCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  // A reference: the loop below moves the stored address on, so a further call without an argument
  // continues after the tenth instruction. A faulty address leaves it unchanged.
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
  for (int count = 0; count < 10; ++count) {
    const debugger::DisassembledLine line = TracePaneLine(monitor, address);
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
    // Only the low byte counts: 0x1F0 shows ports from 0xF0, and the message follows.
    monitor.state().portPaneStart = port.value & 0xFF;
    if (port.value > 0xFF) monitor.ShowMessage(true, "Wert ist zu gro\xE1");
  }
  ShowPortLabels(monitor);
  ShowPorts(monitor);
}

void DisplayMemoryCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  const ParsedNumber start = monitor.NumberArgument(1);
  // After an error the old start stays, and the panes are redrawn from it.
  if (start.error)
    monitor.ShowMessage(true, "Fehler in Adresse");
  else
    monitor.state().memoryPaneStart = start.value;
  ShowMemoryLabels(monitor);
  ShowStackLabels(monitor);
  ShowMemory(monitor);
  ShowStack(monitor);
}

}  // namespace zam::monitor
