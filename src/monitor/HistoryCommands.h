// Stepping back at the monitor: VERLAUF ON and OFF (whether G records its steps; T, its counted
// form and the interrupt commands always do), Z and Z n (back one or n steps, each shown as T shows
// a step), and the guard that forgets the history when a command changes the machine outside the
// recorded steps (E, R, F, L, ASM, RESET, C, ...), since no step could then be taken back exactly.
// The steps themselves are the monitor's one history::History.
#pragma once

namespace zam::monitor {

class Monitor;
struct CommandRow;

void HistorySwitch(Monitor& monitor);    // VERLAUF [ON | OFF]
void StepBackCommand(Monitor& monitor);  // Z [n]

// Whether the command of a row keeps the history itself (it records steps or takes them back);
// every other command that changes the machine ends it.
bool KeepsHistory(const CommandRow& row);

}  // namespace zam::monitor
