// The watchpoint commands WP, WC and W?, the listing command U and the display commands DI and DC.
// Each reads its words, calls the debugger's routines and reports on the monitor screen.
#pragma once

namespace zam::monitor {

class Monitor;

void DeclareWatchpoint(Monitor& monitor);     // WP text
void ClearWatchpoint(Monitor& monitor);       // WC number | ALL
void ListWatchpoints(Monitor& monitor);       // W?
void ListCommand(Monitor& monitor);           // U [address]
void DisplayPortsCommand(Monitor& monitor);   // DI port
void DisplayMemoryCommand(Monitor& monitor);  // DC address

}  // namespace zam::monitor
