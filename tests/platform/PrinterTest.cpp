// The printer "PRN" with stand-in spoolers on a PATH of the test's own: a spooler that takes the
// job, one that stops reading and one that never ends. The job is never held longer than the
// stall limit, and the give-up test (the user's Esc) ends it at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/Printer.h"
#include "support/EnvironmentVariable.h"
#include "support/ScratchFolder.h"

namespace zam::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class PrinterTest : public ::testing::Test {
 protected:
  // Installs `script` as the folder's lp, the only spooler on PATH.
  void Spooler(const std::string& script) {
    folder_.Write("lp", "#!/bin/sh\n" + script + "\n");
    ::chmod(folder_.Path("lp").c_str(), 0755);
  }
  // Prints a job far larger than a pipe holds; the error of the whole job and the time it took.
  std::pair<FileError, Clock::duration> Print(Printer& printer) {
    const auto start = Clock::now();
    EXPECT_EQ(printer.Open(), 0);
    for (int i = 0; i < 20000 && printer.Error() == 0; ++i) printer.WriteLine("0100: 3E 05      MVI  A,05");
    const FileError error = printer.Close();
    return {error, Clock::now() - start};
  }

  testing::ScratchFolder folder_{"zam-printer-"};
  testing::EnvironmentVariable path_{"PATH", folder_.path().string() + ":/usr/bin:/bin"};
};

TEST_F(PrinterTest, ASpoolerThatTakesTheJobGetsAllOfIt) {
  Spooler("exec cat > \"$(dirname \"$0\")/job\"");
  Printer printer;
  const auto [error, took] = Print(printer);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(folder_.Read("job").size(), 20000u * 28u);
}

TEST_F(PrinterTest, ASpoolerThatStopsReadingIsGivenUpAfterTheStallLimit) {
  Spooler("exec sleep 1000");
  Printer printer;
  printer.SetStallLimit(300ms);
  const auto [error, took] = Print(printer);
  EXPECT_EQ(error, ETIMEDOUT);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 5s);
}

TEST_F(PrinterTest, ASpoolerThatNeverEndsIsGivenUpAfterTheStallLimit) {
  Spooler("cat > /dev/null; exec sleep 1000");
  Printer printer;
  printer.SetStallLimit(300ms);
  const auto [error, took] = Print(printer);
  EXPECT_EQ(error, ETIMEDOUT);
  EXPECT_LT(took, 5s);
}

TEST_F(PrinterTest, TheGiveUpTestEndsAWaitingJobAtOnce) {
  Spooler("exec sleep 1000");
  Printer printer;  // the stall limit as in use: ten seconds
  int asked = 0;
  printer.SetGiveUpTest([&] { return ++asked >= 2; });
  const auto [error, took] = Print(printer);
  EXPECT_EQ(error, ETIMEDOUT);
  EXPECT_EQ(asked, 2);
  EXPECT_LT(took, 4s);
}

TEST_F(PrinterTest, ASpoolerThatFailsIsAnError) {
  Spooler("cat > /dev/null; exit 1");
  Printer printer;
  EXPECT_EQ(Print(printer).first, EIO);
}

}  // namespace
}  // namespace zam::platform
