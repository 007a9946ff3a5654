// The program's process-wide signal settings that are not about the terminal (the terminal's own
// handlers are in TerminalGuard).
//
// A write past the file-size limit (`ulimit -f`) would end the program with SIGXFSZ, losing the
// text being edited and leaving a half-written temporary file; with the signal ignored, the write
// fails with EFBIG instead, which every writer reports and survives as it does a full disk.
#pragma once

#include <cstddef>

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

// A routine that saves what would otherwise be lost when SIGHUP (the terminal closed) or SIGTERM
// ends the program: the signal handler runs it after the terminal is given back and before the
// signal takes its course. It runs inside the handler, so it may only read memory and write
// through SafeFile. One routine at a time; nullptr removes it.
using EndingRoutine = void (*)();
void SetEndingRoutine(EndingRoutine routine);
// Called by the handlers of the ending signals: runs the routine for SIGHUP and SIGTERM.
void RunEndingRoutine(int signalNumber);

// A file written with the calls that are safe in a signal handler (open, write, close), for an
// ending routine. It is made anew (an older one of that name replaced) with the permissions of
// a private file.
class SafeFile {
 public:
  SafeFile() = default;
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  bool Create(const char* path);
  void Write(const char* data, std::size_t size);
  // True when everything was written and the file closed.
  bool Close();

 private:
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace zam::platform
