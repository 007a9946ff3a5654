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

// A source that breaks off with a read error is not a program that ended: the error says so, in both
// languages (the extended one would otherwise take the end of what was read as the end of the
// file), and the listing and the HEX file of the last good assembly are not replaced.
TEST_F(OutputFilesTest, ASourceThatCannotBeReadToItsEndKeepsTheOldFiles) {
  // Reading /proc/self/mem from its start fails with EIO (nothing is mapped at address 0): a read
  // error of a regular file, as a bad disk gives one.
  const char* const source = "/proc/self/mem";
  std::FILE* probe = std::fopen(source, "rb");
  const bool fails = probe != nullptr && std::fgetc(probe) == EOF && std::ferror(probe) != 0;
  if (probe != nullptr) std::fclose(probe);
  if (!fails) GTEST_SKIP() << source << " gives no read error on this machine";
  for (const zam::assembler::Syntax syntax : {zam::assembler::Syntax::Standard, zam::assembler::Syntax::Extended}) {
    WriteFile("mem.LST", "old listing");
    WriteFile("mem.HEX", "old hex");
    messages.lines.clear();
    assembler.SetSyntax(syntax);
    const auto result = AssembleFile(source);
    EXPECT_EQ(result.errorCount, 1);
    EXPECT_FALSE(result.filesWritten);
    EXPECT_FALSE(result.listingWritten);
    EXPECT_EQ(messages.lines, (Lines{"Lesefehler in der Quelldatei:", source, "LST- und HEX-Datei nicht ersetzt"}));
    EXPECT_EQ(ReadFile("mem.LST"), "old listing");
    EXPECT_EQ(ReadFile("mem.HEX"), "old hex");
  }
}

// The same break in the middle of a source, reported where it happened, with the bytes read before
// it kept in memory.
TEST_F(OutputFilesTest, AReadErrorInTheMiddleIsReportedAfterTheLastLineRead) {
  class BreakingSource : public zam::assembler::LineSource {
   public:
    bool ReadLine(std::string& line, std::uint16_t /*locationCounter*/) override {
      if (next_ == 2) return false;
      line = next_++ == 0 ? "ORG 100H" : "MVI A,5";
      return true;
    }
    bool ReadFailed() const override { return next_ == 2; }

   private:
    int next_ = 0;
  };
  for (const zam::assembler::Syntax syntax : {zam::assembler::Syntax::Standard, zam::assembler::Syntax::Extended}) {
    assembler.SetSyntax(syntax);
    BreakingSource source;
    zam::assembler::TextOutputLines listing;
    const auto result = assembler.AssembleSource(memory, source, {&listing, nullptr}, messages);
    EXPECT_EQ(result.errorCount, 1);
    EXPECT_EQ(listing.text,
              "    1 0000  ORG 100H\r\n    2 0100  MVI A,5\r\n"
              "* 8, 2:           ^ Lesefehler: Quelldatei nicht vollst\x84ndig gelesen\r\n");
    EXPECT_EQ(MemoryAt(0x100, 2), (std::vector<std::uint8_t>{0x3E, 0x05}));
  }
}

TEST(AsmCommand, ASourceThatCannotBeReadIsNamedAndNoListingIsPointedTo) {
  zam::testing::ProgramHarness harness;
  std::FILE* probe = std::fopen("/proc/self/mem", "rb");
  const bool fails = probe != nullptr && std::fgetc(probe) == EOF && std::ferror(probe) != 0;
  if (probe != nullptr) std::fclose(probe);
  if (!fails) GTEST_SKIP() << "/proc/self/mem gives no read error on this machine";
  const auto run = harness.Run("ASM /PROC/SELF/MEM<Enter>");
  const Lines pane = run.CommandPane();
  const auto prompt = std::find(pane.begin(), pane.end(), ">ASM /PROC/SELF/MEM");
  ASSERT_NE(prompt, pane.end());
  EXPECT_EQ(Lines(prompt + 1, pane.end()),
            (Lines{"Lesefehler in der Quelldatei:", "/PROC/SELF/MEM", "LST- und HEX-Datei nicht ersetzt",
                   "Fehler beim Assemblieren,", ">"}));
}

}  // namespace
