// fork and exec with the start error reported back to the parent: the child writes exec's errno
// into a close-on-exec pipe, so the parent reads either nothing (exec succeeded and closed the
// pipe) or the error.
#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Signals.h"

namespace zam::platform {

namespace {

// While a child runs, Ctrl-C and Ctrl-\ on the terminal are meant for the child; this process
// ignores them the way system() does and puts the old handlers back afterwards.
class IgnoreInteractiveSignals {
 public:
  IgnoreInteractiveSignals() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInterrupt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  ~IgnoreInteractiveSignals() { Restore(); }
  IgnoreInteractiveSignals(const IgnoreInteractiveSignals&) = delete;
  IgnoreInteractiveSignals& operator=(const IgnoreInteractiveSignals&) = delete;

  // Also called in the child before exec: a handler becomes the default action there, an
  // inherited "ignore" stays.
  void Restore() const {
    sigaction(SIGINT, &savedInterrupt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
  }

 private:
  struct sigaction savedInterrupt_ = {};
  struct sigaction savedQuit_ = {};
};

void WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// The argument vector of execvp, built before fork so that the child only has to call exec.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// In the child: exec, and on failure report errno through the pipe. Never returns.
[[noreturn]] void ExecChild(char* const* argv, const IgnoreInteractiveSignals& signals, int errorPipe,
                            ChildOutput output) {
  signals.Restore();
  RestoreSignalsForChild();
  if (output == ChildOutput::ToStandardError && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    const int error = errno;
    WriteAll(errorPipe, &error, sizeof error);
    _exit(127);
  }
  execvp(argv[0], argv);
  const int error = errno;
  WriteAll(errorPipe, &error, sizeof error);
  _exit(127);
}

// The errno the child sent, or 0 when the pipe closed without one (exec succeeded).
int ReadStartError(int errorPipe) {
  int error = 0;
  std::size_t received = 0;
  char* bytes = reinterpret_cast<char*>(&error);
  while (received < sizeof error) {
    const ssize_t count = read(errorPipe, bytes + received, sizeof error - received);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    received += static_cast<std::size_t>(count);
  }
  return received == sizeof error ? error : 0;
}

void WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

int SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output) {
  if (program.empty()) return ENOENT;
  const std::vector<char*> argv = ArgumentVector(program, arguments);
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return errno;
  const IgnoreInteractiveSignals signals;
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(errorPipe[0]);
    close(errorPipe[1]);
    return error;
  }
  if (child == 0) {
    close(errorPipe[0]);
    ExecChild(argv.data(), signals, errorPipe[1], output);
  }
  close(errorPipe[1]);
  const int startError = ReadStartError(errorPipe[0]);
  close(errorPipe[0]);
  WaitForChild(child);
  return startError;
}

}  // namespace zam::platform
