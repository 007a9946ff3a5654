// The terminal's state as the program found it, and the handlers that give it back on every way
// out: normal destruction, std::exit, a signal that ends the program, and a stop (SIGTSTP), after
// which the terminal is taken again when the program continues. One guard exists at a time; the
// signal handlers reach it through a single pointer.
#pragma once

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <memory>
#include <string>

namespace zam::platform {

// Writes all of data to fd, waiting while a non-blocking terminal is full; gives up quietly when
// the terminal is gone. Safe in a signal handler.
void WriteFully(int fd, const char* data, std::size_t size);

class TerminalGuard {
 public:
  static std::unique_ptr<TerminalGuard> Create(std::string& error);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Raw mode and the alternate screen.
  void Take();
  // Raw mode only, on the normal screen (a key wait under a child program's output).
  void TakeInput();
  // Normal screen, cursor, the termios as found. Safe to call from a signal handler; does
  // nothing when the terminal is not taken.
  void GiveBack();

  int inputFd() const { return STDIN_FILENO; }
  int outputFd() const { return STDOUT_FILENO; }
  int wakeFd() const { return wakeRead_; }
  // True once after every resize; empties the wake-up pipe.
  bool TakeResize();
  // Empties the wake-up pipe and leaves a resize pending (for when the screen is taken again).
  void DrainWake();
  // The program's screen is on the terminal (alternate screen, raw mode).
  bool ScreenTaken() const { return taken_ != 0; }
  bool ResizePending() const { return resized_ != 0; }
  // From the SIGWINCH handler.
  void NoteResize();
  // From the SIGTSTP handler, before the process stops: gives the terminal back as at the end.
  void Suspend();
  // From the SIGCONT handler: takes the terminal again as it was before the stop (also after a
  // stop this process could not see, SIGSTOP) and has the whole screen sent anew.
  void Resume();
  void ResumeIfSuspended() {
    if (suspended_) Resume();
  }

 private:
  TerminalGuard() = default;
  void InstallHandlers();
  void RestoreHandlers();

  termios original_{};
  termios raw_{};
  volatile std::sig_atomic_t taken_ = 0;
  volatile std::sig_atomic_t inputOnly_ = 0;  // raw mode on the normal screen
  volatile std::sig_atomic_t resized_ = 0;
  volatile std::sig_atomic_t suspended_ = 0;       // given back by Suspend, not yet resumed
  volatile std::sig_atomic_t suspendedTaken_ = 0;  // what Suspend gave back
  volatile std::sig_atomic_t suspendedInputOnly_ = 0;
  int wakeRead_ = -1;  // the SIGWINCH handler writes a byte here to wake a waiting poll()
  int wakeWrite_ = -1;
  // Every signal whose default action ends the process (Signals.h), but those that the program
  // found ignored (nohup, a shell's background job), which stay ignored: the terminal is given
  // back first, then the signal takes its default course. The handlers found, by signal number.
  std::array<struct sigaction, NSIG> savedEnding_{};
  std::array<bool, NSIG> endingInstalled_{};
  struct sigaction savedResize_ = {};
  struct sigaction savedStop_ = {};
  struct sigaction savedContinue_ = {};
};

}  // namespace zam::platform
