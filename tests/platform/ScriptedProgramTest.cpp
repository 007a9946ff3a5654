// The program itself run with a key script, as a CI job runs it: what goes to standard output
// (the dumps, nothing else), what goes to standard error, and the exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ScriptedProgram : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void WriteFile(const std::string& name, const std::string& text) const { folder_.Write(name, text); }
  std::string ReadFile(const std::string& name) const { return folder_.Read(name); }

  // Runs the program in the test's directory with a shell command line after its name (options
  // and an input redirection) and standard output into `output`; a time limit turns a hang into a
  // failure.
  Result Run(const std::string& arguments, const std::string& output = "out.txt") const {
    const std::string command = "cd '" + folder_.path().string() + "' && timeout 30 '" + ZAM_BINARY + "' " + arguments +
                                " >" + output + " 2>err.txt";
    const int status = std::system(command.c_str());
    Result result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile("out.txt");
    result.err = ReadFile("err.txt");
    return result;
  }

  zam::testing::ScratchFolder folder_{"zam-scripted-"};
};

// A dump is 25 rows, each ended by a line end.
int Rows(const std::string& dump) { return static_cast<int>(std::count(dump.begin(), dump.end(), '\n')); }

TEST_F(ScriptedProgram, EveryDumpTheLastOneTooEndsWithAFormFeedLine) {
  WriteFile("keys.txt", "<Dump>VER<Enter><Dump>");
  const Result result = Run("--script keys.txt");
  EXPECT_EQ(result.exitCode, 3);
  // Three dumps: the two asked for and the final one.
  std::vector<std::string> dumps;
  std::string rest = result.out;
  for (std::size_t end; (end = rest.find("\f\n")) != std::string::npos; rest.erase(0, end + 2))
    dumps.push_back(rest.substr(0, end));
  EXPECT_EQ(rest, "");  // nothing after the last form feed line
  ASSERT_EQ(dumps.size(), 3u);
  for (const auto& dump : dumps) EXPECT_EQ(Rows(dump), 25);
}

TEST_F(ScriptedProgram, ChildOutputGoesToStandardError) {
  WriteFile("keys.txt", "!echo ABC | tr A-C x-z<Enter>x<Dump>");
  const Result result = Run("--script keys.txt");
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.out.find("xyz"), std::string::npos);
  EXPECT_NE(result.err.find("xyz\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.out.rfind("\xE2\x95\x94", 0), 0u);  // the dump begins with the frame's corner
}

TEST_F(ScriptedProgram, DumpsThatCannotBeWrittenAreReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  WriteFile("keys.txt", "<Dump>Q<Enter>J<Enter>");
  for (const auto& [arguments, output] :
       {std::pair{"--script keys.txt --dump /dev/full", "out.txt"}, std::pair{"--script keys.txt", "/dev/full"}}) {
    const Result result = Run(arguments, output);
    EXPECT_EQ(result.exitCode, 4) << arguments << " >" << output;
    EXPECT_NE(result.err.find("the screen dumps could not be written"), std::string::npos) << result.err;
  }
  // Written whole, the same run ends with 0.
  EXPECT_EQ(Run("--script keys.txt --dump dumps.txt").exitCode, 0);
  EXPECT_EQ(Rows(ReadFile("dumps.txt")), 2 * 26);
}

TEST_F(ScriptedProgram, ScriptThatIsNoRegularFileIsRefused) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(folder_ / "folder");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--script /dev/zero", "/dev/zero is not a regular file"},
      {"--script fifo", "fifo is not a regular file"},  // opening it would wait for a writer
      {"--script folder", "folder is not a regular file"},
      {"--script missing.txt", "cannot read missing.txt"},
      {"--script - </dev/zero", "standard input is longer than"},
  };
  for (const auto& c : cases) {
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.arguments;
  }
}

TEST_F(ScriptedProgram, PollCountsOutOfRangeAreABadScript) {
  const struct {
    const char* script;
    const char* directive;
  } cases[] = {
      {"<Poll 9223372036854775807><Poll 1>x", "<Poll 1>"},  // the sum leaves the range
      {"<Poll 99999999999999999999>x", "<Poll 99999999999999999999>"},
  };
  for (const auto& c : cases) {
    WriteFile("keys.txt", c.script);
    const Result result = Run("--script keys.txt");
    EXPECT_EQ(result.exitCode, 2) << c.script;
    EXPECT_NE(result.err.find(c.directive), std::string::npos) << c.script << ": " << result.err;
  }
  // The largest count alone is fine: the key after it simply never comes during a run.
  WriteFile("keys.txt", "<Poll 9223372036854775807>Q<Enter>J<Enter>");
  EXPECT_EQ(Run("--script keys.txt").exitCode, 0);
}

TEST_F(ScriptedProgram, HeapLimitTakesOnlyAByteCount) {
  WriteFile("keys.txt", "Q<Enter>J<Enter>");
  for (const char* value : {"abc", "-5", "12x", "''", "99999999999999999999999"}) {
    const Result result = Run(std::string("--script keys.txt --heap-limit ") + value);
    EXPECT_EQ(result.exitCode, 2) << value;
    EXPECT_NE(result.err.find("--heap-limit needs a number of bytes"), std::string::npos)
        << value << ": " << result.err;
    EXPECT_EQ(result.out, "") << value;
  }
  EXPECT_EQ(Run("--script keys.txt --heap-limit 1000000").exitCode, 0);
}

TEST_F(ScriptedProgram, UsageLineNamesEveryOption) {
  const Result result = Run("--help");
  EXPECT_EQ(result.exitCode, 0);
  const std::string usage = result.out.substr(0, result.out.find('\n'));
  for (const char* option : {"/H", "/L", "--script", "--dump", "--attributes", "--heap-limit"})
    EXPECT_NE(usage.find(option), std::string::npos) << option << " missing in: " << usage;
}

}  // namespace
