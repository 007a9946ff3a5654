// The installed program: `cmake --install` into a temporary prefix, then the installed zam is run
// from another directory on the scripted console; the manual page renders without warnings; the
// Debian package holds the program, its files, the manual page and the examples.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuildDirectory = fs::path(ZAM_BINARY).parent_path();

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

bool CommandAvailable(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A folder without a '-' in its name: paths below it are typed as one word at ZAM's prompt.
struct TemporaryDirectory : zam::testing::ScratchFolder {
  TemporaryDirectory() : ScratchFolder("zaminstall") {}
};

// Runs a shell command with its output in `output` (standard output and error together).
int Shell(const std::string& command, const fs::path& output) {
  return std::system((command + " >'" + output.string() + "' 2>&1").c_str());
}

class InstalledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const int status =
        Shell("cmake --install '" + kBuildDirectory.string() + "' --prefix '" + prefix_.path().string() + "'",
              work_.path() / "install.log");
    ASSERT_EQ(status, 0) << ReadText(work_.path() / "install.log");
  }
  // Runs the installed program in the work directory with the keys in `keys`; returns the dumps.
  std::string RunInstalled(const std::string& keys) {
    std::ofstream(work_.path() / "keys.txt") << keys;
    const std::string command =
        "cd '" + work_.path().string() + "' && '" + (prefix_.path() / "bin/zam").string() + "' --script keys.txt";
    Shell(command, work_.path() / "screen.txt");
    return ReadText(work_.path() / "screen.txt");
  }
  TemporaryDirectory prefix_, work_;
};

TEST_F(InstalledProgram, LaysOutItsFilesUnderThePrefix) {
  const fs::path prefix = prefix_.path();
  for (const char* name :
       {"bin/zam", "share/man/man1/zam.1.gz", "share/doc/zam/copyright", "share/doc/zam/examples/CONFIG.ZAM",
        "share/doc/zam/examples/ZAEHLER.ZAM", "share/doc/zam/examples/MULT.ZAM", "share/doc/zam/examples/INTR75.ZAM",
        "share/doc/zam/examples/uebungen/01-addc/ADDC.ZAM",
        "share/doc/zam/examples/uebungen/10-sortieren/SORTIERE.ZCT"})
    EXPECT_TRUE(fs::is_regular_file(prefix / name)) << name;
}

// The multiplication example, assembled by the installed program from another directory and run:
// 7 times 6 is 2A, stored after the two factors.
TEST_F(InstalledProgram, AssemblesAndRunsAnExampleFromAnotherDirectory) {
  const fs::path example = prefix_.path() / "share/doc/zam/examples/MULT.ZAM";
  const std::string screen =
      RunInstalled("ASM " + example.string() + "<Enter>G 1000H<Enter><Poll 100000>DC 2000H<Enter><Dump>");
  EXPECT_NE(screen.find("CPU im Halt-Zustand"), std::string::npos) << screen;
  EXPECT_NE(screen.find("2000 07062A00"), std::string::npos) << screen;
  EXPECT_TRUE(fs::is_regular_file(work_.path() / "MULT.LST"));
  EXPECT_TRUE(fs::is_regular_file(work_.path() / "MULT.HEX"));
}

// The installed program finds its help file in ../share/zam beside it, from any working directory.
TEST_F(InstalledProgram, FindsItsHelpFromAnotherDirectory) {
  const std::string screen = RunInstalled("H<Enter><Dump>");
  EXPECT_EQ(screen.find("Hilfstext nicht gefunden"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("nicht gefunden"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Hilfe"), std::string::npos) << screen;
}

// Each example assembles without an error line in its listing.
TEST_F(InstalledProgram, EveryExampleAssemblesWithoutErrors) {
  for (const char* name : {"ZAEHLER", "MULT", "INTR75"}) {
    const fs::path example = prefix_.path() / "share/doc/zam/examples" / (std::string(name) + ".ZAM");
    RunInstalled("ASM " + example.string() + "<Enter>");
    const std::string listing = ReadText(work_.path() / (std::string(name) + ".LST"));
    EXPECT_FALSE(listing.empty()) << name;
    EXPECT_EQ(listing.find("\r\n*"), std::string::npos) << name << "\n" << listing;
  }
}

TEST(ManualPage, RendersWithoutWarnings) {
  if (!CommandAvailable("man")) GTEST_SKIP() << "man is not installed";
  TemporaryDirectory work;
  const fs::path page = fs::path(ZAM_SOURCE_DIR) / "doc/zam.1";
  const int status =
      std::system(("MANWIDTH=80 man --warnings -l '" + page.string() + "' >'" + (work.path() / "page.txt").string() +
                   "' 2>'" + (work.path() / "warnings.txt").string() + "'")
                      .c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadText(work.path() / "warnings.txt"), "");
  const std::string text = ReadText(work.path() / "page.txt");
  for (const char* heading : {"SYNOPSIS", "OPTIONS", "SCRIPTED CONSOLE", "BATCH CHECKS", "CONFIGURATION", "EXIT STATUS",
                              "ENVIRONMENT", "FILES", "EXAMPLES"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
}

// The usage text points to what is installed with the program (the manual page), not to the
// README, which only the source has.
TEST(Usage, PointsToTheManualPage) {
  TemporaryDirectory work;
  ASSERT_EQ(Shell("'" + std::string(ZAM_BINARY) + "' --help", work.path() / "usage.txt"), 0);
  const std::string usage = ReadText(work.path() / "usage.txt");
  EXPECT_NE(usage.find("man zam"), std::string::npos) << usage;
  EXPECT_EQ(usage.find("README"), std::string::npos) << usage;
}

// `make run` builds the program and its help files only: the tests and benchmarks, which take most
// of a build's time, are left to `make test` and `make bench`.
TEST(MakeRun, BuildsOnlyTheProgram) {
  if (!CommandAvailable("make")) GTEST_SKIP() << "make is not installed";
  TemporaryDirectory work;
  // A dry run into a build directory that does not exist yet prints every command the target runs.
  Shell("make -s -n -C '" + std::string(ZAM_SOURCE_DIR) + "' run BUILD='" + (work.path() / "build").string() + "'",
        work.path() / "commands.txt");
  std::istringstream commands(ReadText(work.path() / "commands.txt"));
  int builds = 0;
  for (std::string line; std::getline(commands, line);) {
    if (line.find("cmake --build") == std::string::npos) continue;
    ++builds;
    EXPECT_NE(line.find("--target zam"), std::string::npos) << line;
  }
  EXPECT_EQ(builds, 1) << ReadText(work.path() / "commands.txt");
}

// The Debian package, built once by CPack from the test build's configuration for all the tests
// below.
class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!CommandAvailable("cpack") || !CommandAvailable("dpkg-deb")) {
      skipReason_ = "cpack or dpkg-deb is missing";
      return;
    }
    work_ = new TemporaryDirectory;
    const int built = Shell("cpack --config '" + (kBuildDirectory / "CPackConfig.cmake").string() + "' -G DEB -B '" +
                                work_->path().string() + "'",
                            work_->path() / "cpack.log");
    log_ = ReadText(work_->path() / "cpack.log");
    if (built != 0) return;
    for (const auto& entry : fs::directory_iterator(work_->path()))
      if (entry.path().extension() == ".deb") package_ = entry.path();
  }
  static void TearDownTestSuite() {
    delete work_;
    work_ = nullptr;
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_FALSE(package_.empty()) << log_;
  }
  static const fs::path& work() { return work_->path(); }

  static inline TemporaryDirectory* work_ = nullptr;
  static inline fs::path package_;
  static inline std::string log_;
  static inline std::string skipReason_;
};

TEST_F(DebianPackage, HoldsTheProgramItsFilesTheManualPageAndTheExamples) {
  EXPECT_EQ(package_.filename().string().rfind("zam_", 0), 0u) << package_;
  Shell("dpkg-deb -c '" + package_.string() + "'", work() / "contents.txt");
  const std::string contents = ReadText(work() / "contents.txt");
  for (const char* name :
       {"./usr/bin/zam", "./usr/share/zam/ZAM.HLP", "./usr/share/zam/ZAM.DOC", "./usr/share/man/man1/zam.1.gz",
        "./usr/share/doc/zam/changelog.gz", "./usr/share/doc/zam/copyright", "./usr/share/doc/zam/examples/MULT.ZAM",
        "./usr/share/doc/zam/examples/CONFIG.ZAM"})
    EXPECT_NE(contents.find(name), std::string::npos) << name << "\n" << contents;
  Shell("dpkg-deb -f '" + package_.string() + "' Depends", work() / "depends.txt");
  EXPECT_NE(ReadText(work() / "depends.txt").find("libc6"), std::string::npos);

  // Unpacked as dpkg would lay it out, the program runs and finds its help in /usr/share/zam.
  ASSERT_EQ(
      Shell("dpkg-deb -x '" + package_.string() + "' '" + (work() / "root").string() + "'", work() / "unpack.log"), 0)
      << ReadText(work() / "unpack.log");
  std::ofstream(work() / "keys.txt") << "VER<Enter><Dump>H<Enter><Dump>";
  Shell("cd '" + work().string() + "' && root/usr/bin/zam --script keys.txt", work() / "screen.txt");
  const std::string screen = ReadText(work() / "screen.txt");
  EXPECT_NE(screen.find("ZAM - Version 1.60e"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("nicht gefunden"), std::string::npos) << screen;
}

// Debian's own package checker finds neither an error nor a warning: a maintainer address that mail
// can reach, the changelog and copyright file, a compressed manual page, a stripped and hardened
// program, a description that fits the screen.
TEST_F(DebianPackage, PassesLintian) {
  if (!CommandAvailable("lintian")) GTEST_SKIP() << "lintian is not installed (Debian package lintian)";
  Shell("lintian --info '" + package_.string() + "'", work() / "lintian.txt");
  std::istringstream report(ReadText(work() / "lintian.txt"));
  for (std::string line; std::getline(report, line);)
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
  // Bind-now and the fortified functions are reported as information only; they are asked for too.
  // The sanitizer and unoptimised builds leave the fortified functions out on purpose (they need -O,
  // and the sanitizers check more), so only an optimised build's package is held to them.
  Shell("lintian --display-info '" + package_.string() + "'", work() / "lintian-info.txt");
  const std::string info = ReadText(work() / "lintian-info.txt");
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
  EXPECT_EQ(info.find("hardening-no-bindnow"), std::string::npos) << info;
#else
  EXPECT_EQ(info.find("hardening-no-"), std::string::npos) << info;
#endif
}

}  // namespace
