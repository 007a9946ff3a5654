// The status panes: registers and flags (pane 1), the top of the stack (pane 7), 64 bytes of memory
// (pane 4), a block of 32 ports (pane 5) and two ports in binary (pane 6). Labels are drawn when a
// pane's start changes; values are redrawn by the commands that change them.
#pragma once

namespace zam::monitor {

class Monitor;

void ShowRegisterLabels(Monitor& monitor);
void ShowRegisters(Monitor& monitor);
void ShowStackLabels(Monitor& monitor);
void ShowStack(Monitor& monitor);
void ShowMemoryLabels(Monitor& monitor);
void ShowMemory(Monitor& monitor);
void ShowPortLabels(Monitor& monitor);
void ShowPorts(Monitor& monitor);

}  // namespace zam::monitor
