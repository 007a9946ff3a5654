// Taking the terminal and giving it back (see TerminalGuard.h).
#include "platform/TerminalGuard.h"

#include <fcntl.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Signals.h"

namespace zam::platform {

namespace {

// Alternate screen on, autowrap off (the renderer writes into the last column of the last row).
constexpr char kTakeSequence[] = "\x1b[?1049h\x1b[?7l";
// Attributes reset, autowrap on, the user's cursor shape, cursor shown, normal screen back.
constexpr char kGiveBackSequence[] = "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

}  // namespace

void WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd wait{fd, POLLOUT, 0};
      poll(&wait, 1, 100);
      continue;
    }
    if (written <= 0) return;  // the terminal is gone
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

namespace {

// The one terminal that the signal and exit handlers give back. A signal handler can reach
// nothing else, so this pointer is the single piece of state outside an object.
std::atomic<TerminalGuard*> activeGuard{nullptr};

extern "C" void GiveBackAndReraise(int signalNumber) {
  const int savedErrno = errno;
  if (TerminalGuard* guard = activeGuard.load()) guard->GiveBack();
  // What the signal would lose is saved now (SIGHUP, SIGTERM: Signals.h).
  RunEndingRoutine(signalNumber);
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND, so the default action is in place again; the
  // signal is blocked while this runs and takes effect as soon as the handler returns.
  raise(signalNumber);
}

extern "C" void NoteResizeSignal(int) {
  const int savedErrno = errno;
  if (TerminalGuard* guard = activeGuard.load()) guard->NoteResize();
  errno = savedErrno;
}

// Stops the process as SIGTSTP does by default: that action is put in place for the moment of one
// raise, with SIGTSTP let through (it is blocked while its handler runs). Returns once the process
// is continued, or at once where the system does not stop it (an orphaned process group, which
// nobody could continue).
void StopThisProcess() {
  struct sigaction byDefault = {};
  struct sigaction ours = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &stopOnly, &before);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// The SIGCONT handler takes the terminal again while the raise returns; where no stop happened,
// this handler does it itself.
extern "C" void SuspendSignal(int) {
  const int savedErrno = errno;
  TerminalGuard* guard = activeGuard.load();
  if (guard != nullptr) guard->Suspend();
  StopThisProcess();
  if (guard != nullptr) guard->ResumeIfSuspended();
  errno = savedErrno;
}

extern "C" void ResumeSignal(int) {
  const int savedErrno = errno;
  if (TerminalGuard* guard = activeGuard.load()) guard->Resume();
  errno = savedErrno;
}

extern "C" void GiveBackAtExit() {
  if (TerminalGuard* guard = activeGuard.load()) guard->GiveBack();
}

termios RawMode(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | BRKINT | INPCK | ISTRIP);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

std::unique_ptr<TerminalGuard> TerminalGuard::Create(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "ZAM braucht ein Terminal: Standardeingabe und -ausgabe sind keines";
    return nullptr;
  }
  // Without a TERM, or with TERM=dumb, the terminal says it cannot take the sequences that draw
  // the screen (the alternate screen, cursor addressing, colours): nothing is sent to it.
  const char* terminalType = std::getenv("TERM");
  if (terminalType == nullptr || terminalType[0] == '\0') {
    error = "ZAM braucht ein Terminal mit Bildschirmsteuerung: TERM ist nicht gesetzt";
    return nullptr;
  }
  if (std::strcmp(terminalType, "dumb") == 0) {
    error = "ZAM braucht ein Terminal mit Bildschirmsteuerung: TERM=dumb hat keine";
    return nullptr;
  }
  if (activeGuard.load() != nullptr) {
    error = "das Terminal ist schon in Gebrauch";
    return nullptr;
  }
  std::unique_ptr<TerminalGuard> guard(new TerminalGuard());
  if (tcgetattr(STDIN_FILENO, &guard->original_) != 0) {
    error = std::string("Terminal: ") + std::strerror(errno);
    return nullptr;
  }
  guard->raw_ = RawMode(guard->original_);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("Terminal: ") + std::strerror(errno);
    return nullptr;
  }
  guard->wakeRead_ = wake[0];
  guard->wakeWrite_ = wake[1];
  activeGuard.store(guard.get());
  static const bool exitHandlerRegistered = std::atexit(GiveBackAtExit) == 0;
  (void)exitHandlerRegistered;
  guard->InstallHandlers();
  guard->Take();
  return guard;
}

TerminalGuard::~TerminalGuard() {
  GiveBack();
  activeGuard.store(nullptr);
  RestoreHandlers();
  close(wakeRead_);
  close(wakeWrite_);
}

void TerminalGuard::InstallHandlers() {
  struct sigaction ending = {};
  ending.sa_handler = GiveBackAndReraise;
  ending.sa_flags = SA_RESETHAND;
  sigemptyset(&ending.sa_mask);
  for (int number = 1; number < NSIG; ++number) {
    if (!EndsProcessByDefault(number) || number == SIGKILL) continue;
    struct sigaction found = {};
    // Some numbers are the C library's own (the threads' real-time signals): those calls fail.
    if (sigaction(number, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) continue;
    const auto index = static_cast<std::size_t>(number);
    endingInstalled_[index] = sigaction(number, &ending, &savedEnding_[index]) == 0;
  }
  // No SA_RESTART, so that a poll() waiting for a key also returns at once.
  struct sigaction resize = {};
  resize.sa_handler = NoteResizeSignal;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &savedResize_);
  struct sigaction stop = {};
  stop.sa_handler = SuspendSignal;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &savedStop_);
  struct sigaction resume = {};
  resume.sa_handler = ResumeSignal;
  sigemptyset(&resume.sa_mask);
  sigaction(SIGCONT, &resume, &savedContinue_);
}

void TerminalGuard::RestoreHandlers() {
  for (int number = 1; number < NSIG; ++number) {
    const auto index = static_cast<std::size_t>(number);
    if (endingInstalled_[index]) sigaction(number, &savedEnding_[index], nullptr);
    endingInstalled_[index] = false;
  }
  sigaction(SIGWINCH, &savedResize_, nullptr);
  sigaction(SIGTSTP, &savedStop_, nullptr);
  sigaction(SIGCONT, &savedContinue_, nullptr);
}

void TerminalGuard::Take() {
  tcsetattr(inputFd(), TCSANOW, &raw_);
  WriteFully(outputFd(), kTakeSequence, sizeof kTakeSequence - 1);
  taken_ = 1;
}

void TerminalGuard::TakeInput() {
  tcsetattr(inputFd(), TCSANOW, &raw_);
  inputOnly_ = 1;
}

void TerminalGuard::GiveBack() {
  if (inputOnly_) {
    inputOnly_ = 0;
    tcsetattr(inputFd(), TCSANOW, &original_);
  }
  if (!taken_) return;
  taken_ = 0;
  WriteFully(outputFd(), kGiveBackSequence, sizeof kGiveBackSequence - 1);
  tcsetattr(inputFd(), TCSANOW, &original_);
}

void TerminalGuard::Suspend() {
  suspendedTaken_ = taken_;
  suspendedInputOnly_ = inputOnly_;
  suspended_ = 1;
  GiveBack();
}

void TerminalGuard::Resume() {
  const bool taken = suspended_ ? suspendedTaken_ != 0 : taken_ != 0;
  const bool inputOnly = suspended_ ? suspendedInputOnly_ != 0 : inputOnly_ != 0;
  suspended_ = 0;
  // Also after a stop without notice (SIGSTOP): whoever had the terminal meanwhile may have
  // changed its modes.
  if (taken) {
    Take();
    NoteResize();  // the next present sends every cell
  } else if (inputOnly) {
    TakeInput();
  }
}

void TerminalGuard::NoteResize() {
  resized_ = 1;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

void TerminalGuard::DrainWake() {
  char drain[64];
  while (read(wakeRead_, drain, sizeof drain) > 0) {
  }
}

bool TerminalGuard::TakeResize() {
  DrainWake();
  if (!resized_) return false;
  resized_ = 0;
  return true;
}

}  // namespace zam::platform
