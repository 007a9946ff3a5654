// The program on a pseudo-terminal whose other side is closed while it waits for a key: reading
// the terminal then fails for good, and the program must end by itself (not hang, not spin, not
// die from a signal).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(TerminalGone, ProgramEndsWhenItsTerminalIsClosed) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slavePath = ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Not made the controlling terminal, so closing the other side sends no SIGHUP: only the
    // failing read tells the program that its terminal is gone.
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) _exit(126);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(slave);
    close(master);
    execl(ZAM_BINARY, ZAM_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }

  // Read what the program draws until the start-up screen's hint line has come.
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (output.find("<F1> = Hilfe") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  EXPECT_NE(output.find("<F1> = Hilfe"), std::string::npos) << "the start-up screen did not appear";
  close(master);

  int status = 0;
  pid_t ended = 0;
  const auto exitDeadline = std::chrono::steady_clock::now() + 5s;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < exitDeadline)
    std::this_thread::sleep_for(20ms);
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the program still ran 5 s after its terminal was closed";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_NE(WEXITSTATUS(status), 0) << "input ending is not a normal quit";
}

}  // namespace
