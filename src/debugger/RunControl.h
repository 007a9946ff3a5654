// Running the program under the monitor's control: one single step (T), a counted trace that a key
// breaks (T n), the free run (G) with two breakpoints, the watchpoints, HLT, a user break and the
// interrupt keys 5, 6 and 7, and the breakpoint commands BP and BC.
#pragma once

namespace zam::monitor {
class Monitor;
}

namespace zam::debugger {

void SingleStep(monitor::Monitor& monitor);
void TraceCommand(monitor::Monitor& monitor);       // T ON, T OFF, T n
void RunProgram(monitor::Monitor& monitor);         // G [start] [bp1] [bp2]
void BreakpointCommand(monitor::Monitor& monitor);  // BP [a1] [a2]
void ClearBreakpoints(monitor::Monitor& monitor);   // BC

}  // namespace zam::debugger
