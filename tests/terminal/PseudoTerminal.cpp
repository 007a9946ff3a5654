/*
 * Runs the program under test on the slave side of a pseudo-terminal and plays its user on the
 * master side. The constructor sets up the pair and forks; a failure on the way leaves child_ at
 * -1, so Started() tells whether there is a program at all. Output is read only while a waiting
 * method loops over ReadSome, which appends it to one string. Nothing is removed from that string,
 * so a caller can note its size, send a key and then search only what came after.
 */
#include "terminal/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace zam::testing {

namespace {

using Clock = std::chrono::steady_clock;

// In the child: a session of its own on the terminal, signals as a fresh program has them, then
// the program. Never returns.
[[noreturn]] void ExecOnTerminal(const std::string& slavePath, const PseudoTerminal::Options& options) {
  // Must come before the open: only a session leader that has no terminal yet can acquire a
  // controlling one.
  setsid();
  const int slave = open(slavePath.c_str(), O_RDWR);  // the session's controlling terminal now
  if (slave < 0) _exit(126);
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
  // If the terminal was opened as one of 0 to 2, closing it would take a standard stream away
  // again.
  if (slave > STDERR_FILENO) close(slave);
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  // Ignored signals stay ignored across exec, so the test runner's settings would otherwise reach
  // the program. The calls for SIGKILL and SIGSTOP fail, which changes nothing.
  for (int number = 1; number < NSIG; ++number) sigaction(number, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (options.term)
    setenv("TERM", options.term->c_str(), 1);
  else
    unsetenv("TERM");
  unsetenv("NO_COLOR");
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ZAM_BINARY));
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(ZAM_BINARY, argv.data());
  // _exit, not exit: the fork copied the test runner's exit handlers and unwritten stdio buffers,
  // and they must not run twice.
  _exit(127);
}

}  // namespace

PseudoTerminal::PseudoTerminal(const Options& options) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const std::string slavePath = ptsname(master_);
  slave_ = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) return;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  // Set before the fork, so that the program finds the size at its very start.
  ioctl(master_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &before_);
  child_ = fork();
  if (child_ == 0) {
    close(master_);
    close(slave_);
    ExecOnTerminal(slavePath, options);
  }
}

PseudoTerminal::~PseudoTerminal() {
  // A reaped pid may already belong to another process, so it must not be killed.
  if (child_ > 0 && !reaped_) {
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

// Waits for at most one chunk. A timeout, an interrupted poll and a failed read all leave the
// output as it was; the callers' deadlines end the waiting.
void PseudoTerminal::ReadSome(int timeoutMilliseconds) {
  pollfd readable{master_, POLLIN, 0};
  if (poll(&readable, 1, timeoutMilliseconds) <= 0) return;
  char buffer[8192];
  const ssize_t count = read(master_, buffer, sizeof buffer);
  if (count > 0) output_.append(buffer, static_cast<std::size_t>(count));
}

bool PseudoTerminal::WaitFor(std::string_view text, std::chrono::milliseconds timeout, std::size_t from) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (output_.size() > from && output_.find(text, from) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    ReadSome(20);
  }
}

std::string WithoutSequences(std::string_view output) {
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] != '\x1b') {
      text += output[i];
      continue;
    }
    if (i + 1 < output.size() && output[i + 1] == '[') {
      // Stops on the final byte, which the for loop then steps over: "ESC[2Jab" gives "ab". An ESC
      // without '[' loses only itself, so "ESC O P" leaves "OP".
      i += 2;
      while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E)) ++i;
    }
  }
  return text;
}

bool PseudoTerminal::WaitForText(std::string_view text, std::chrono::milliseconds timeout, std::size_t from) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Stripped anew from `from` each time, since a sequence may be split between two reads.
    if (output_.size() > from &&
        WithoutSequences(std::string_view(output_).substr(from)).find(text) != std::string::npos)
      return true;
    if (Clock::now() >= deadline) return false;
    ReadSome(20);
  }
}

void PseudoTerminal::Drain(std::chrono::milliseconds span) {
  const auto deadline = Clock::now() + span;
  while (Clock::now() < deadline) ReadSome(10);
}

void PseudoTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PseudoTerminal::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);  // the terminal's foreground group gets SIGWINCH
}

std::optional<int> PseudoTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  if (child_ <= 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    ReadSome(10);  // keeps the program from blocking on a full terminal
    int status = 0;
    const pid_t ended = waitpid(child_, &status, WNOHANG);
    if (ended == child_) {
      reaped_ = true;
      // The program's last bytes may still be waiting in the terminal after it has ended.
      Drain(std::chrono::milliseconds(20));
      return status;
    }
    if (Clock::now() >= deadline) return std::nullopt;
  }
}

termios PseudoTerminal::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

}  // namespace zam::testing
