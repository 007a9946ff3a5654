// The commands that run the program: T (one step, ON/OFF, a counted trace), G with its start
// address and breakpoints, BP and BC, and SIMTAKT, the pace of G. Each reads its words, calls the
// debugger's run routines and reports on the monitor screen.
#pragma once

namespace zam::monitor {

class Monitor;

void SingleStep(Monitor& monitor);         // T
void TraceCommand(Monitor& monitor);       // T ON, T OFF, T n
void RunProgram(Monitor& monitor);         // G [start] [bp1] [bp2]
void BreakpointCommand(Monitor& monitor);  // BP [a1] [a2]
void ClearBreakpoints(Monitor& monitor);   // BC
void PaceCommand(Monitor& monitor);        // SIMTAKT [kHz]

}  // namespace zam::monitor
