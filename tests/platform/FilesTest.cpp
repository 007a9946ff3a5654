// PC-style file names on the host, and text files with every kind of line end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"

namespace fs = std::filesystem;
using namespace zam::platform;

namespace {

struct TempDir : ::testing::Test {
  fs::path dir;
  fs::path oldCwd;
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("zam-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "Src" / "sub");
    oldCwd = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(oldCwd);
    fs::remove_all(dir);
  }
  static void Write(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(TempDir, NamesResolveLikeOnAPc) {
  Write(dir / "prog.zam", "x");
  Write(dir / "Src" / "sub" / "Test.Asm", "y");
  EXPECT_EQ(ResolvePath("PROG.ZAM"), "prog.zam");
  EXPECT_EQ(ResolvePath("C:PROG.ZAM"), "prog.zam");
  EXPECT_EQ(ResolvePath("src\\SUB\\test.asm"), "Src/sub/Test.Asm");
  EXPECT_EQ(ResolvePath("d:SRC/sub/TEST.ASM"), "Src/sub/Test.Asm");
  EXPECT_EQ(ResolvePath("NEW.HEX"), "NEW.HEX");  // a new file takes the name as typed
  EXPECT_EQ(ResolvePath("SRC\\NEW.HEX"), "Src/NEW.HEX");
  EXPECT_EQ(ResolvePath((dir / "SRC" / "Sub").string()), (dir / "Src" / "sub").string());
  EXPECT_TRUE(FileExists("Prog.Zam"));
  EXPECT_FALSE(FileExists("SRC"));  // a directory is not a file
  EXPECT_FALSE(FileExists("missing.zam"));
}

TEST_F(TempDir, SplitPathKeepsDirectoryNameAndExtension) {
  const PathParts parts = SplitPath("C:\\SRC\\TEST.ZAM");
  EXPECT_EQ(parts.directory, "C:\\SRC\\");
  EXPECT_EQ(parts.name, "TEST");
  EXPECT_EQ(parts.extension, ".ZAM");
  const PathParts bare = SplitPath("PROG");
  EXPECT_EQ(bare.directory, "");
  EXPECT_EQ(bare.name, "PROG");
  EXPECT_EQ(bare.extension, "");
}

TEST_F(TempDir, TextLinesEndAtCrLfCrOrLfAndCtrlZ) {
  Write(dir / "t.txt", std::string("one\r\ntwo\rthree\nfour\r\n\r\nsix \xE1\x84\x1Aseven\r\n"));
  TextReader reader;
  ASSERT_EQ(reader.Open("T.TXT"), 0);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "six \xE1\x84"}));
  EXPECT_EQ(reader.Error(), 0);
}

TEST_F(TempDir, LongLinesAreCutAndTheRestSkipped) {
  Write(dir / "long.txt", std::string(300, 'a') + "\nb\n");
  TextReader reader;
  ASSERT_EQ(reader.Open("long.txt"), 0);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line, 255));
  EXPECT_EQ(line, std::string(255, 'a'));
  ASSERT_TRUE(reader.ReadLine(line, 255));
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(reader.ReadLine(line, 255));
}

TEST_F(TempDir, WriterEndsLinesWithCrLfAndReusesAnExistingName) {
  Write(dir / "out.lst", "old");
  TextWriter writer;
  ASSERT_EQ(writer.Create("OUT.LST"), 0);
  writer.WriteLine("a\x84");
  writer.WriteLine();
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_EQ(Read(dir / "out.lst"), "a\x84\r\n\r\n");
  EXPECT_FALSE(fs::exists(dir / "OUT.LST"));
}

TEST_F(TempDir, FailuresAreReportedNotHidden) {
  TextReader reader;
  EXPECT_NE(reader.Open("missing.txt"), 0);
  EXPECT_NE(reader.Open("Src"), 0);
  TextWriter writer;
  EXPECT_NE(writer.Create("nodir/x.txt"), 0);
  EXPECT_NE(writer.Create("Src"), 0);
  std::vector<std::uint8_t> bytes;
  EXPECT_NE(ReadByteFile("missing.bin", bytes), 0);
  const std::uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(WriteByteFile("b.bin", data, 3), 0);
  EXPECT_EQ(ReadByteFile("B.BIN", bytes), 0);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  if (fs::exists("/proc/version")) {
    TextWriter proc;
    // Opening may succeed for root; the write or the close must then fail.
    FileError error = proc.Create("/proc/version");
    if (error == 0) {
      proc.WriteLine("x");
      error = proc.Close();
    }
    EXPECT_NE(error, 0);
  }
}

}  // namespace
