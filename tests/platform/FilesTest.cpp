// PC-style file names on the host, and text files with every kind of line end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zam::platform;

namespace {

// Checks name lookup, text and byte input and output, file replacement and injected read faults
// against real files. Each test gets its own scratch directory as the working directory, holding
// just Src/sub, so relative names lead there and "Src" turns up in the listings of the top level.
// Write and Read go around the code under test to prepare and inspect files, while the tests often
// pass names in another case than on disk. Replace runs one whole replacement, and Entries then
// shows any file left behind.
struct TempDir : ::testing::Test {
  const zam::testing::ScratchFolder folder{"zam-files-", zam::testing::ScratchFolder::Cwd::Enter};
  const fs::path dir = folder.path();
  void SetUp() override { fs::create_directories(dir / "Src" / "sub"); }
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
  // The drive letter is dropped, so "C:" and "d:" both lead to the host's working directory.
  EXPECT_EQ(ResolvePath("C:PROG.ZAM"), "prog.zam");
  EXPECT_EQ(ResolvePath("src\\SUB\\test.asm"), "Src/sub/Test.Asm");
  EXPECT_EQ(ResolvePath("d:SRC/sub/TEST.ASM"), "Src/sub/Test.Asm");
  EXPECT_EQ(ResolvePath("NEW.HEX"), "NEW.HEX");  // a new file takes the name as typed
  // The parts are looked up one by one: "SRC" matches the existing "Src", while "NEW.HEX" matches
  // nothing and stays as typed.
  EXPECT_EQ(ResolvePath("SRC\\NEW.HEX"), "Src/NEW.HEX");
  EXPECT_EQ(ResolvePath((dir / "SRC" / "Sub").string()), (dir / "Src" / "sub").string());
  EXPECT_TRUE(FileExists("Prog.Zam"));
  EXPECT_FALSE(FileExists("SRC"));  // a directory is not a file
  EXPECT_FALSE(FileExists("missing.zam"));
}

TEST_F(TempDir, SplitPathKeepsDirectoryNameAndExtension) {
  const PathParts parts = SplitPath("C:\\SRC\\TEST.ZAM");
  // The split works on the text alone, as no such file exists here. The directory keeps its drive
  // and last backslash and the extension its dot, so joining the three parts gives the input
  // again.
  EXPECT_EQ(parts.directory, "C:\\SRC\\");
  EXPECT_EQ(parts.name, "TEST");
  EXPECT_EQ(parts.extension, ".ZAM");
  const PathParts bare = SplitPath("PROG");
  EXPECT_EQ(bare.directory, "");
  EXPECT_EQ(bare.name, "PROG");
  EXPECT_EQ(bare.extension, "");
}

TEST_F(TempDir, TextLinesEndAtCrLfCrOrLfAndCtrlZ) {
  // The bytes after "four" are two CR LF pairs: the first ends that line, the second makes one
  // empty line. Byte 1A ends the text, so "seven" is never returned, yet the unfinished line
  // before it still counts.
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
  // The first call took 255 of the 300 characters and must have dropped the other 45 as well, or
  // they would come back here instead of "b".
  ASSERT_TRUE(reader.ReadLine(line, 255));
  EXPECT_EQ(line, "b");
  // The last line end closes "b" and does not begin another, empty line.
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
  // On a case-sensitive file system, a writer that took the name as typed would have left a second
  // file beside out.lst.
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
      // A write error may show only when the buffered text goes out, so the result of Close has to
      // be checked too.
      error = proc.Close();
    }
    EXPECT_NE(error, 0);
  }
}

// The names in a directory, sorted: shows that a failed replacement leaves no temporary file.
std::vector<std::string> Entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  // Directory order is unspecified, hence the sort. It compares bytes, so capitals come first:
  // "Src" stands before "prog.bak".
  std::sort(names.begin(), names.end());
  return names;
}

// Returns the error of Open or else that of Commit. Write's outcome is not looked at here, so a
// failed write has to come out of Commit. The object is destroyed on return, so a listing made
// afterwards also covers its clean-up.
FileError Replace(std::string_view name, std::string_view bytes, Backup backup, bool* backupFailed = nullptr) {
  FileReplacement file;
  FileError error = file.Open(name, backup);
  if (error == 0) {
    file.Write(bytes);
    error = file.Commit();
  }
  if (backupFailed != nullptr) *backupFailed = file.BackupFailed();
  return error;
}

TEST_F(TempDir, ReplacementKeepsTheOldFileAsBackupOnlyWhenAsked) {
  Write(dir / "prog.zam", "old");
  Write(dir / "prog.bak", "older");
  EXPECT_EQ(Replace("PROG.ZAM", "new", Backup::Keep), 0);
  EXPECT_EQ(Read(dir / "prog.zam"), "new");
  // The earlier backup is overwritten: "older" is gone and just one generation is kept.
  EXPECT_EQ(Read(dir / "prog.bak"), "old");
  EXPECT_EQ(Replace("prog.zam", "newer", Backup::None), 0);
  EXPECT_EQ(Read(dir / "prog.zam"), "newer");
  EXPECT_EQ(Read(dir / "prog.bak"), "old");
  EXPECT_EQ(Replace("SRC\\NEW.HEX", "fresh", Backup::Keep), 0);  // nothing to keep
  EXPECT_EQ(Entries(dir / "Src"), (std::vector<std::string>{"NEW.HEX", "sub"}));
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Src", "prog.bak", "prog.zam"}));
  // A new file gets the usual permissions, not those of a private temporary file.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(Replace("perm.bin", "x", Backup::None), 0);
  ::umask(mask);
  // With the mask 022, the usual 0666 for a new file becomes 0644.
  EXPECT_EQ(fs::status(dir / "perm.bin").permissions(), fs::perms(0644));
}

// Saving under the name of a symbolic link changes the file the link leads to, and the link stays.
TEST_F(TempDir, ReplacementThroughALinkChangesTheFileItLeadsTo) {
  fs::create_directory(dir / "real");
  Write(dir / "real" / "prog.zam", "old");
  fs::create_symlink("real/prog.zam", dir / "LINK.ZAM");
  EXPECT_EQ(Replace("LINK.ZAM", "new", Backup::Keep), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.ZAM"));
  EXPECT_EQ(Read(dir / "real" / "prog.zam"), "new");
  // The backup lies beside the real file and takes its base name, not that of the link.
  EXPECT_EQ(Read(dir / "real" / "prog.BAK"), "old");
  // symlink_status does not follow links, so even a dangling LINK.BAK would be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "LINK.BAK")));
}

TEST_F(TempDir, ABackupThatCannotBeMadeLeavesEverythingAsItWas) {
  Write(dir / "x.bin", "old image");
  fs::create_directory(dir / "X.BAK");
  // With an entry inside, the directory can be neither replaced by a rename nor removed as empty,
  // so the backup name stays blocked.
  Write(dir / "X.BAK" / "inside", "kept");
  bool backupFailed = false;
  EXPECT_NE(Replace("X.BIN", "new", Backup::Keep, &backupFailed), 0);
  EXPECT_TRUE(backupFailed);
  EXPECT_EQ(Read(dir / "x.bin"), "old image");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Src", "X.BAK", "x.bin"}));
  EXPECT_EQ(Entries(dir / "X.BAK"), (std::vector<std::string>{"inside"}));
}

TEST_F(TempDir, AWriteThatFailsHalfwayLeavesTheOldFile) {
  // A file size limit makes every write past 4 KiB fail (EFBIG), as a full disk would, also for root.
  Write(dir / "big.bin", "old");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Just the soft limit is lowered. With the hard limit unchanged, the saved value can be put back
  // without privileges.
  small.rlim_cur = 4096;
  // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal ignored,
  // the write returns EFBIG instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Starts as true so that the check below proves it was set to false: the write failed, not the
  // backup.
  bool backupFailed = true;
  // The result is only stored here and checked once the limit is lifted, so that the test's own
  // output is not cut off by it.
  const FileError error = Replace("BIG.BIN", std::string(100000, 'n'), Backup::Keep, &backupFailed);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, EFBIG);
  EXPECT_FALSE(backupFailed);
  EXPECT_EQ(Read(dir / "big.bin"), "old");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Src", "big.bin"}));
}

TEST_F(TempDir, ReplacementRefusesDirectoriesAndWritesDevicesInPlace) {
  // The same object is opened three times in this test, so a refused Open must leave it fit for
  // another try.
  FileReplacement file;
  EXPECT_EQ(file.Open("SRC", Backup::Keep), EISDIR);
  EXPECT_EQ(file.Open("nodir/x.bin", Backup::Keep), ENOENT);
  {
    // The inner block makes the destructor run before the checks below it.
    FileReplacement discarded;  // never committed: nothing changes
    Write(dir / "keep.txt", "kept");
    ASSERT_EQ(discarded.Open("KEEP.TXT", Backup::Keep), 0);
    discarded.WriteLine("lost");
  }
  EXPECT_EQ(Read(dir / "keep.txt"), "kept");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Src", "keep.txt"}));
  if (fs::exists("/dev/full")) {
    // Each write to /dev/full fails with ENOSPC, which shows that the bytes went to the device
    // itself. Renaming a finished temporary file over the name would have replaced the device
    // node.
    EXPECT_EQ(Replace("/dev/full", std::string(10000, 'x'), Backup::Keep), ENOSPC);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(file.Open("pipe", Backup::Keep), ENXIO);  // nobody reads it: fails, does not wait
}

TEST_F(TempDir, OnlyRegularFilesAreOpenedForReading) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // opening it plainly would wait for a writer
  std::FILE* file = nullptr;
  EXPECT_EQ(OpenRegularFile("SRC", file), EISDIR);
  EXPECT_EQ(OpenRegularFile("PIPE", file), EINVAL);
  // /dev/zero never reports an end, so reading it whole would not finish.
  EXPECT_EQ(OpenRegularFile("/dev/zero", file), EINVAL);
  EXPECT_EQ(OpenRegularFile("missing", file), ENOENT);
  // The four refused opens left the pointer null, so the caller has nothing to close.
  EXPECT_EQ(file, nullptr);
  TextReader text;
  EXPECT_EQ(text.Open("pipe"), EINVAL);
  EXPECT_EQ(text.Open("/dev/zero"), EINVAL);
  ByteReader bytes;
  EXPECT_EQ(bytes.Open("/dev/zero"), EINVAL);
  std::vector<std::uint8_t> content;
  EXPECT_EQ(ReadByteFile("pipe", content), EINVAL);
  Write(dir / "real.txt", "line\r\n");
  ASSERT_EQ(OpenRegularFile("REAL.TXT", file), 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), 'l');
  // After a successful open the caller owns the stream and must close it.
  std::fclose(file);
}

// The tests' read fault: the first bytes come, then the error; a file shorter than that reads
// whole; a file put in the old one's place and a cleared fault read normally again.
TEST_F(TempDir, AnInjectedReadFaultFailsPartWay) {
  Write(dir / "big.txt", "eins\r\nzwei\r\ndrei\r\n");
  Write(dir / "short.txt", "kurz\r\n");
  // "eins" with its line end takes 6 of the 8 bytes, which leaves "zw" of the second line.
  ASSERT_EQ(InjectReadFault("BIG.TXT", 8, EIO), 0);
  ASSERT_EQ(InjectReadFault("short.txt", 100, EIO), 0);
  EXPECT_EQ(InjectReadFault("missing", 1, EIO), ENOENT);
  TextReader text;
  ASSERT_EQ(text.Open("big.txt"), 0);
  std::string line;
  ASSERT_TRUE(text.ReadLine(line));
  EXPECT_EQ(line, "eins");
  ASSERT_TRUE(text.ReadLine(line));
  EXPECT_EQ(line, "zw");  // the bytes before the fault
  // The cut line was still handed out as a line. Only Error() tells this end from a normal one.
  EXPECT_FALSE(text.ReadLine(line));
  EXPECT_EQ(text.Error(), EIO);
  std::vector<std::uint8_t> content;
  EXPECT_EQ(ReadByteFile("big.txt", content), EIO);
  // The bytes read before the error stay in the vector, so a caller must go by the returned error
  // and not by the content.
  EXPECT_EQ(content.size(), 8u);
  EXPECT_EQ(ReadByteFile("short.txt", content), 0);
  EXPECT_EQ(content.size(), 6u);
  Write(dir / "new.txt", "eins\r\nzwei\r\n");
  // The rename brings in a different file under the old name. Write on big.txt itself would merely
  // have refilled the file that carries the fault.
  fs::rename(dir / "new.txt", dir / "big.txt");
  EXPECT_EQ(ReadByteFile("big.txt", content), 0);
  // With a count of 0 the read fails before the first byte.
  ASSERT_EQ(InjectReadFault("big.txt", 0, EIO), 0);
  EXPECT_EQ(ReadByteFile("big.txt", content), EIO);
  // Faults outlast the readers that met them, so they stay in force until cleared.
  ClearReadFaults();
  EXPECT_EQ(ReadByteFile("big.txt", content), 0);
  EXPECT_EQ(content.size(), 12u);
}

}  // namespace
