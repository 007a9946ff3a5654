// The listing and the HEX file in places where they cannot be written: the old files stay as they
// were, the screen names every file that was not written, and the assembly in memory is done all
// the same.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assembler/AssemblerTestSupport.h"
#include "support/ProgramHarness.h"

namespace {

using zam::testing::AssemblyFixture;
using zam::testing::SourceText;
using Lines = std::vector<std::string>;

using OutputFilesTest = AssemblyFixture;

const std::string kSource = SourceText({"ORG 100H", "MVI A,5", "END"});
const Lines kBothNamed = {"Datei kann nicht geschrieben werden:", "PROG.LST",
                          "Datei kann nicht geschrieben werden:", "PROG.HEX"};

TEST_F(OutputFilesTest, DirectoriesInPlaceOfTheFilesAreNamedAndLeftAlone) {
  std::filesystem::create_directory(directory() / "PROG.LST");
  std::filesystem::create_directory(directory() / "PROG.HEX");
  WriteFile("PROG.ZAM", kSource);
  const auto result = AssembleFile("PROG.ZAM");
  EXPECT_FALSE(result.filesWritten);
  EXPECT_EQ(result.errorCount, 0);
  EXPECT_EQ(messages.lines, kBothNamed);
  EXPECT_TRUE(std::filesystem::is_directory(directory() / "PROG.LST"));
  EXPECT_TRUE(std::filesystem::is_directory(directory() / "PROG.HEX"));
  EXPECT_EQ(MemoryAt(0x100, 2), (std::vector<std::uint8_t>{0x3E, 0x05}));
}

TEST_F(OutputFilesTest, AFailedWriteIsReported) {
  // Every write to /dev/full fails with "no space left", as on a full disk.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this machine has no /dev/full";
  std::filesystem::create_symlink("/dev/full", directory() / "PROG.LST");
  std::filesystem::create_symlink("/dev/full", directory() / "PROG.HEX");
  WriteFile("PROG.ZAM", kSource);
  EXPECT_FALSE(AssembleFile("PROG.ZAM").filesWritten);
  EXPECT_EQ(messages.lines, kBothNamed);
}

TEST_F(OutputFilesTest, AReadOnlyDirectoryKeepsTheOldFiles) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, for whom no directory is read-only";
  WriteFile("PROG.ZAM", kSource);
  WriteFile("PROG.LST", "old listing");
  WriteFile("PROG.HEX", "old hex");
  ::chmod(directory().c_str(), 0555);
  const auto result = AssembleFile("PROG.ZAM");
  ::chmod(directory().c_str(), 0755);
  EXPECT_FALSE(result.filesWritten);
  EXPECT_EQ(messages.lines, kBothNamed);
  EXPECT_EQ(ReadFile("PROG.LST"), "old listing");
  EXPECT_EQ(ReadFile("PROG.HEX"), "old hex");
}

TEST_F(OutputFilesTest, AFullDiskKeepsTheOldListing) {
  // A file system of 64 KiB as the working directory: the listing of this source does not fit.
  const std::filesystem::path disk = directory() / "DISK";
  std::filesystem::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "this machine lets the test mount no small file system";
  std::string source = "ORG 100H\r\n";
  for (int i = 0; i < 3000; ++i) source += "NOP ; a comment that makes the listing long enough to fill the disk\r\n";
  WriteFile("PROG.ZAM", source + "END\r\n");  // the source itself outside the small disk
  WriteFile("DISK/PROG.LST", "old listing");
  std::filesystem::current_path(disk);
  const auto result = AssembleFile((directory() / "PROG.ZAM").string());
  const std::string listing = ReadFile("DISK/PROG.LST");
  const std::string hex = ReadFile("DISK/PROG.HEX");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(disk)) ++files;
  std::filesystem::current_path(directory());
  ::umount(disk.c_str());

  EXPECT_FALSE(result.filesWritten);
  EXPECT_EQ(messages.lines, (Lines{"Datei kann nicht geschrieben werden:", "PROG.LST"}));
  EXPECT_EQ(listing, "old listing");
  // The HEX file fits once the unfinished listing is gone: 3000 bytes in records of 16.
  EXPECT_EQ(hex.substr(0, 11), ":1001000000");
  EXPECT_EQ(files, 2u);  // the old listing and the HEX file: no half-written file left behind
}

TEST_F(OutputFilesTest, ADeletedWorkingDirectoryIsReported) {
  WriteFile("PROG.ZAM", kSource);
  const std::string source = (directory() / "PROG.ZAM").string();
  std::filesystem::create_directory(directory() / "GONE");
  std::filesystem::current_path(directory() / "GONE");
  std::filesystem::remove(directory() / "GONE");
  EXPECT_FALSE(AssembleFile(source).filesWritten);
  EXPECT_EQ(messages.lines, kBothNamed);
}

TEST(AsmCommand, NamesTheFileThatCouldNotBeWritten) {
  zam::testing::ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kSource);
  std::filesystem::create_directory(harness.directory() / "PROG.HEX");
  const auto run = harness.Run("ASM PROG.ZAM<Enter>");
  const Lines pane = run.CommandPane();
  const auto prompt = std::find(pane.begin(), pane.end(), ">ASM PROG.ZAM");
  ASSERT_NE(prompt, pane.end());
  ASSERT_GE(pane.end() - prompt, 3);
  EXPECT_EQ(*(prompt + 1), "Datei kann nicht geschrieben werden:");
  EXPECT_EQ(*(prompt + 2), "PROG.HEX");
  EXPECT_EQ(run.console->beepCount(), 1);
  EXPECT_EQ(harness.ReadFile("PROG.LST").substr(0, 20), "    1 0000  ORG 100H");
}

}  // namespace
