// The print job is a child process whose standard input is the write end of a pipe. SIGPIPE is
// ignored while the job is open, so that a spooler that ends early turns a write into an EPIPE
// failure instead of ending the program.
#include "platform/Printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Environment.h"
#include "platform/Signals.h"

namespace zam::platform {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info = {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// In the child: the pipe becomes standard input, /dev/null the two outputs. Only calls that are
// safe between fork and exec. Never returns.
[[noreturn]] void ExecSpooler(const char* path, int input) {
  RestoreSignalsForChild();
  ::dup2(input, STDIN_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  char* const argv[] = {const_cast<char*>(path), nullptr};
  ::execv(path, argv);
  ::_exit(127);
}

}  // namespace

std::string FindPrintSpooler() {
  const std::string path = GetEnvironment("PATH").value_or("");
  for (const char* name : {"lp", "lpr"}) {
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      const std::string directory = end > start ? path.substr(start, end - start) : std::string(".");
      const std::string candidate = directory + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
      start = end + 1;
    }
  }
  return {};
}

Printer::~Printer() { Close(); }

FileError Printer::Open() {
  Close();
  error_ = 0;
  const std::string spooler = FindPrintSpooler();
  if (spooler.empty()) return error_ = ENXIO;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return error_ = errno;
  const pid_t child = ::fork();
  if (child < 0) {
    error_ = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    return error_;
  }
  if (child == 0) ExecSpooler(spooler.c_str(), ends[0]);
  ::close(ends[0]);
  pipe_ = ends[1];
  spooler_ = child;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &savedBrokenPipe_);
  return 0;
}

void Printer::Write(std::string_view text) {
  if (pipe_ < 0 || error_ != 0) return;
  while (!text.empty()) {
    const ssize_t written = ::write(pipe_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Printer::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

FileError Printer::Close() {
  if (pipe_ < 0) return error_;
  ::close(pipe_);
  pipe_ = -1;
  int status = 0;
  pid_t waited;
  while ((waited = ::waitpid(spooler_, &status, 0)) < 0 && errno == EINTR) {
  }
  spooler_ = -1;
  ::sigaction(SIGPIPE, &savedBrokenPipe_, nullptr);
  const bool succeeded = waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!succeeded && error_ == 0) error_ = EIO;
  return error_;
}

}  // namespace zam::platform
