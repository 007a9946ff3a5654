// Starting child programs: the start error comes back from exec, the child's own exit status does
// not matter, arguments arrive unchanged, and Ctrl-C meant for the child does not end this process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ChildProcess.h"
#include "support/EnvironmentVariable.h"
#include "support/ScratchFolder.h"

namespace zam::platform {
namespace {

namespace fs = std::filesystem;

class ChildProcessTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::string Read(const std::string& name) const { return folder_.Read(name); }
  const testing::ScratchFolder folder_{"zam-child-"};
  const std::string directory_ = folder_.path().string();
};

TEST_F(ChildProcessTest, StartedProgramsGiveZeroWhateverTheirExitStatus) {
  EXPECT_EQ(SpawnAndWait("true", {}), 0);
  EXPECT_EQ(SpawnAndWait("false", {}), 0);  // found on PATH, ran, failed: still started
  EXPECT_EQ(SpawnAndWait("/bin/sh", {"-c", "exit 3"}), 0);
}

TEST_F(ChildProcessTest, ArgumentsArriveUnchangedAndTheParentWaits) {
  const std::string output = Path("out");
  EXPECT_EQ(SpawnAndWait("sh", {"-c", "sleep 0.1; printf '%s|%s' \"$1\" \"$2\" > \"$3\"", "sh", "a b", "*", output}),
            0);
  EXPECT_EQ(Read("out"), "a b|*");
}

TEST_F(ChildProcessTest, StartErrorsComeFromExec) {
  {
    // A name without '/' is looked up on PATH: here only in the test's own folder, since a folder
    // of the caller's PATH that cannot be searched would make the answer EACCES.
    const testing::EnvironmentVariable path("PATH", directory_);
    EXPECT_EQ(SpawnAndWait("zam-no-such-program", {}), ENOENT);
  }
  EXPECT_EQ(SpawnAndWait(Path("missing"), {}), ENOENT);
  std::ofstream(Path("plain")) << "not a program\n";
  chmod(Path("plain").c_str(), 0644);
  EXPECT_EQ(SpawnAndWait(Path("plain"), {}), EACCES);
  EXPECT_EQ(SpawnAndWait(directory_, {}), EACCES);  // a directory
  EXPECT_NE(SpawnAndWait("", {}), 0);
}

// A Ctrl-C on the terminal reaches the whole foreground group; while the child runs, it must not
// end this process, and the old handling is back afterwards.
TEST_F(ChildProcessTest, InterruptDuringTheChildIsIgnoredHere) {
  struct sigaction before = {};
  sigaction(SIGINT, nullptr, &before);
  EXPECT_EQ(SpawnAndWait("sh", {"-c", "kill -INT $PPID; echo survived > \"$1\"", "sh", Path("flag")}), 0);
  EXPECT_EQ(Read("flag"), "survived\n");
  struct sigaction after = {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace zam::platform
