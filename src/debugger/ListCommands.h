// The listing and display commands: U lists ten disassembled instructions into the trace pane, DI
// moves the port pane, DC moves the memory pane.
#pragma once

namespace zam::monitor {
class Monitor;
}

namespace zam::debugger {

void ListCommand(monitor::Monitor& monitor);           // U [address]
void DisplayPortsCommand(monitor::Monitor& monitor);   // DI port
void DisplayMemoryCommand(monitor::Monitor& monitor);  // DC address

}  // namespace zam::debugger
