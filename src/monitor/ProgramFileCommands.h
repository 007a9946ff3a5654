// The monitor's program-file commands: L name /H (Intel HEX), L name address and W start offset
// name (raw images), P start offset [file] (the listing). Each reads its words, calls the loader,
// writer or dump of progfiles/ on the machine, and reports in the command pane.
#pragma once

#include <string_view>

namespace zam::monitor {

class Monitor;

// Loads a HEX file (the name as typed, no extension added) and reports its own errors in the
// current pane; the memory and stack panes are redrawn afterwards. Also the load after TA. False
// when the file could not be opened (nothing was read).
bool LoadHexFile(Monitor& monitor, std::string_view name);
void LoadBinaryFile(Monitor& monitor, std::string_view name, std::string_view addressText);
void WriteBinaryFile(Monitor& monitor, std::string_view startText, std::string_view offsetText, std::string_view name);
void PrintMemory(Monitor& monitor, std::string_view startText, std::string_view offsetText, std::string_view name);

void LoadHexCommand(Monitor& monitor);      // L name /H
void LoadBinaryCommand(Monitor& monitor);   // L name address
void WriteBinaryCommand(Monitor& monitor);  // W start offset name
void PrintMemoryCommand(Monitor& monitor);  // P start offset [file]

}  // namespace zam::monitor
