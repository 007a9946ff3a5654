// The program's process-wide signal settings that are not about the terminal (the terminal's own
// handlers are in TerminalGuard).
//
// A write past the file-size limit (`ulimit -f`) would end the program with SIGXFSZ, losing the
// text being edited and leaving a half-written temporary file; with the signal ignored, the write
// fails with EFBIG instead, which every writer reports and survives as it does a full disk.
#pragma once

namespace zam::platform {

// Called once at start-up, before anything is written.
void IgnoreFileSizeSignal();

// In a child process between fork and exec: the file-size signal as the program found it, so that
// a child program ends at the limit as it would when started from the shell. Only calls that are
// safe between fork and exec.
void RestoreSignalsForChild();

// Whether a signal's default action ends the process (terminate, or terminate with a core dump):
// every signal but SIGCHLD, SIGCONT, SIGURG, SIGWINCH and the stop signals, the real-time signals
// included.
bool EndsProcessByDefault(int signalNumber);

}  // namespace zam::platform
