// The ending routine and the file it may write (declared in Signals.h). Kept apart from the
// signal settings because they are plain file calls that every host has: the web page builds this
// file too, though no signal ever runs the routine there.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/Signals.h"

namespace zam::platform {

namespace {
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

}  // namespace zam::platform
