// The print job is a child process whose standard input is the write end of a pipe. SIGPIPE is
// ignored while the job is open, so that a spooler that ends early turns a write into an EPIPE
// failure instead of ending the program.
#include "platform/Printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Environment.h"
#include "platform/Signals.h"

namespace zam::platform {

namespace {

using Clock = std::chrono::steady_clock;
// How often the give-up test is asked while the spooler keeps the job waiting, and after how long a
// wait it is first asked: a spooler that works never waits that long, so that keys typed ahead
// stay with the program and only a job that is stuck takes them.
constexpr int kLookMilliseconds = 50;
constexpr auto kGiveUpAfter = std::chrono::seconds(1);

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, kLookMilliseconds));
}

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
  // Written without blocking, so that a spooler that stops reading cannot hold the program.
  const int flags = ::fcntl(pipe_, F_GETFL);
  if (flags >= 0) ::fcntl(pipe_, F_SETFL, flags | O_NONBLOCK);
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
    if (written < 0 && errno == EAGAIN) {
      if (WaitUntilWritable()) continue;
      error_ = ETIMEDOUT;
      return;
    }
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

bool Printer::AskGiveUp(Clock::time_point waitingSince) const {
  return giveUp_ && Clock::now() - waitingSince >= kGiveUpAfter && giveUp_();
}

bool Printer::WaitUntilWritable() {
  const auto start = Clock::now();
  const auto deadline = start + stallLimit_;
  for (;;) {
    pollfd writable{pipe_, POLLOUT, 0};
    if (::poll(&writable, 1, MillisecondsUntil(deadline)) > 0) return true;  // room, or the reader is gone
    if (AskGiveUp(start)) return false;
    if (Clock::now() >= deadline) return false;
  }
}

FileError Printer::WaitForSpooler(bool givenUp) {
  // The spooler has the stall limit to finish once the job is written; a job given up (now, or
  // when that time is over or the user gives up) has it ended: SIGTERM, and SIGKILL half a second
  // later.
  constexpr auto kGraceAfterTerm = std::chrono::milliseconds(500);
  const auto start = Clock::now();
  auto deadline = start + (givenUp ? kGraceAfterTerm : stallLimit_);
  if (givenUp) ::kill(spooler_, SIGTERM);
  bool killed = false;
  for (;;) {
    int status = 0;
    const pid_t waited = ::waitpid(spooler_, &status, WNOHANG);
    if (waited == spooler_) {
      if (givenUp) return ETIMEDOUT;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EIO;
    }
    if (waited < 0 && errno != EINTR) return givenUp ? ETIMEDOUT : EIO;
    if (!givenUp && (AskGiveUp(start) || Clock::now() >= deadline)) {
      givenUp = true;
      ::kill(spooler_, SIGTERM);
      deadline = Clock::now() + kGraceAfterTerm;
    } else if (givenUp && !killed && Clock::now() >= deadline) {
      ::kill(spooler_, SIGKILL);
      killed = true;
    }
    ::poll(nullptr, 0, givenUp ? 10 : MillisecondsUntil(deadline));
  }
}

FileError Printer::Close() {
  if (pipe_ < 0) return error_;
  ::close(pipe_);
  pipe_ = -1;
  const FileError ended = WaitForSpooler(error_ == ETIMEDOUT);
  spooler_ = -1;
  ::sigaction(SIGPIPE, &savedBrokenPipe_, nullptr);
  if (error_ == 0) error_ = ended;
  return error_;
}

}  // namespace zam::platform
