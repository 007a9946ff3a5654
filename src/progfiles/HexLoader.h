// Loading an Intel HEX file into the simulated memory: the command L name /H, and the load that
// follows a run of the external assembler. The data of each data record (type 00) is stored from
// its load address upwards, wrapping from FFFF to 0000; records of the other types (end of file,
// extended and start addresses, as other tools write them) are checked and read past, their data
// bytes being addresses rather than memory contents. Reading goes on to the end of the file and
// stops at the first bad line, whose number is reported. The PC is not changed.
#pragma once

#include <string_view>

#include "progfiles/HexFormat.h"

namespace zam::monitor {
class Monitor;
}

namespace zam::progfiles {

// Loads the file (the name as typed, no extension added) and reports its own errors in the
// current pane; the memory and stack panes are redrawn afterwards.
void LoadHexFile(monitor::Monitor& monitor, std::string_view name);

// The report of a bad line: two lines in the error colour and an empty one.
void ReportHexError(monitor::Monitor& monitor, unsigned long lineNumber);

// L name /H
void LoadHexCommand(monitor::Monitor& monitor);

}  // namespace zam::progfiles
