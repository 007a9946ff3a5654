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

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    char pattern[] = "/tmp/zaminstallXXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TemporaryDirectory() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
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
       {"bin/zam", "share/man/man1/zam.1", "share/doc/zam/examples/CONFIG.ZAM", "share/doc/zam/examples/ZAEHLER.ZAM",
        "share/doc/zam/examples/MULT.ZAM", "share/doc/zam/examples/INTR75.ZAM"})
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

TEST(DebianPackage, HoldsTheProgramItsFilesTheManualPageAndTheExamples) {
  if (!CommandAvailable("cpack") || !CommandAvailable("dpkg-deb")) GTEST_SKIP() << "cpack or dpkg-deb is missing";
  TemporaryDirectory work;
  const int built = Shell("cpack --config '" + (kBuildDirectory / "CPackConfig.cmake").string() + "' -G DEB -B '" +
                              work.path().string() + "'",
                          work.path() / "cpack.log");
  ASSERT_EQ(built, 0) << ReadText(work.path() / "cpack.log");
  fs::path package;
  for (const auto& entry : fs::directory_iterator(work.path()))
    if (entry.path().extension() == ".deb") package = entry.path();
  ASSERT_FALSE(package.empty()) << ReadText(work.path() / "cpack.log");
  EXPECT_EQ(package.filename().string().rfind("zam_", 0), 0u) << package;
  Shell("dpkg-deb -c '" + package.string() + "'", work.path() / "contents.txt");
  const std::string contents = ReadText(work.path() / "contents.txt");
  for (const char* name :
       {"./usr/bin/zam", "./usr/share/zam/ZAM.HLP", "./usr/share/zam/ZAM.DOC", "./usr/share/man/man1/zam.1",
        "./usr/share/doc/zam/examples/MULT.ZAM", "./usr/share/doc/zam/examples/CONFIG.ZAM"})
    EXPECT_NE(contents.find(name), std::string::npos) << name << "\n" << contents;
  Shell("dpkg-deb -f '" + package.string() + "' Depends", work.path() / "depends.txt");
  EXPECT_NE(ReadText(work.path() / "depends.txt").find("libc6"), std::string::npos);

  // Unpacked as dpkg would lay it out, the program runs and finds its help in /usr/share/zam.
  ASSERT_EQ(Shell("dpkg-deb -x '" + package.string() + "' '" + (work.path() / "root").string() + "'",
                  work.path() / "unpack.log"),
            0)
      << ReadText(work.path() / "unpack.log");
  std::ofstream(work.path() / "keys.txt") << "VER<Enter><Dump>H<Enter><Dump>";
  Shell("cd '" + work.path().string() + "' && root/usr/bin/zam --script keys.txt", work.path() / "screen.txt");
  const std::string screen = ReadText(work.path() / "screen.txt");
  EXPECT_NE(screen.find("ZAM - Version 1.60e"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("nicht gefunden"), std::string::npos) << screen;
}

}  // namespace
