#include "platform/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace zam::platform {

namespace {
// Whether SIGXFSZ was ignored already when the program started (then a child inherits that, as it
// would have anyway). Written once at start-up, read in forked children.
volatile std::sig_atomic_t fileSizeSignalFoundIgnored = 0;
// The ending routine; read in the signal handlers.
std::atomic<EndingRoutine> endingRoutine{nullptr};
}  // namespace

void SetEndingRoutine(EndingRoutine routine) { endingRoutine.store(routine); }

void RunEndingRoutine(int signalNumber) {
  if (signalNumber != SIGHUP && signalNumber != SIGTERM) return;
  const int savedErrno = errno;
  if (const EndingRoutine routine = endingRoutine.load()) routine();
  errno = savedErrno;
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool SafeFile::Create(const char* path) {
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  failed_ = fd_ < 0;
  return !failed_;
}

void SafeFile::Write(const char* data, std::size_t size) {
  while (fd_ >= 0 && !failed_ && size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

bool SafeFile::Close() {
  if (fd_ < 0) return false;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed && !failed_;
}

void IgnoreFileSizeSignal() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction found = {};
  if (sigaction(SIGXFSZ, &ignore, &found) == 0) fileSizeSignalFoundIgnored = found.sa_handler == SIG_IGN ? 1 : 0;
}

void RestoreSignalsForChild() {
  if (fileSizeSignalFoundIgnored) return;
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGXFSZ, &byDefault, nullptr);
}

bool EndsProcessByDefault(int signalNumber) {
  switch (signalNumber) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return false;
    default: return signalNumber > 0 && signalNumber < NSIG;
  }
}

}  // namespace zam::platform
