// The program itself run with a key script, as a CI job runs it: what goes to standard output
// (the dumps, nothing else), what goes to standard error, and the exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/EnvironmentVariable.h"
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
  for (const char* option : {"/H", "/L", "--script", "--dump", "--attributes", "--heap-limit", "--run-limit"})
    EXPECT_NE(usage.find(option), std::string::npos) << option << " missing in: " << usage;
}

TEST_F(ScriptedProgram, ARunThatNeverEndsAfterTheLastKeyEndsAtTheRunLimit) {
  // MVI B,7 and JMP 1002H at 1000H: nothing but a key could stop it, and the script has none left.
  WriteFile("keys.txt", "E 1000H<Enter>06 07 C3 02 10<Enter><Enter>G 1000H<Enter>");
  const Result endless = Run("--script keys.txt --run-limit 2000000");
  EXPECT_EQ(endless.exitCode, 3);
  EXPECT_NE(endless.err.find("the run did not stop within 2000000 instructions"), std::string::npos) << endless.err;
  EXPECT_NE(endless.out.find("\f\n"), std::string::npos) << "the final dump is written";
  // The final dump shows where the program was, as after a run stopped by a key.
  for (const char* shown : {"RegB:  07", "PC:  1002", "1002: JMP  1002"})
    EXPECT_NE(endless.out.find(shown), std::string::npos) << shown << " missing in:\n" << endless.out;
  // So does the trace listing: its last line is the instruction at PC (three NOPs and a JMP back;
  // 1001 instructions end before the NOP at 1002).
  WriteFile("keys.txt", "E 1000H<Enter>00 00 00 C3 00 10<Enter><Enter>DIS ON<Enter>G 1000H<Enter>");
  const Result listed = Run("--script keys.txt --run-limit 1001");
  EXPECT_EQ(listed.exitCode, 3);
  EXPECT_NE(listed.out.find("PC:  1002"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("1001: NOP                             ║  F0"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("1002: NOP                             ╠══[ In/Out 2 ]"), std::string::npos) << listed.out;
  // A run that ends by itself within the limit ends as before: the keys ran out at the prompt.
  WriteFile("keys.txt", "E 1000H<Enter>00 00 76<Enter><Enter>G 1000H<Enter>");
  const Result halted = Run("--script keys.txt --run-limit 10");
  EXPECT_EQ(halted.exitCode, 3);
  EXPECT_NE(halted.err.find("ended while the program waited for a key"), std::string::npos) << halted.err;
  for (const char* value : {"x", "-1", "1e9"}) {
    const Result bad = Run(std::string("--script keys.txt --run-limit ") + value);
    EXPECT_EQ(bad.exitCode, 2) << value;
    EXPECT_NE(bad.err.find("--run-limit needs a number of instructions"), std::string::npos) << bad.err;
  }
}

// The key-script examples of the manual page and the README, run as they are printed there, in a
// folder that holds the shipped example programs. Each must show what it was written to show.
TEST_F(ScriptedProgram, TheDocumentedScriptExamplesRunAsWritten) {
  const struct {
    std::string script;
    std::vector<std::string> shown;  // texts that the first dump must contain
  } expectations[] = {
      // MULT.ZAM multiplies 7 by 6: after the run HL holds 002A (the dump is taken after the run).
      {"ASM MULT.ZAM<Enter>G 1000H<Enter><Poll 100000><Dump>", {"RegH:  00    RegL:   2A", "CPU im Halt-Zustand"}},
      {"E 1000H<Enter>3E 05 76<Enter><Enter>U 1000H<Enter><Dump>Q<Enter>J<Enter>", {"1000: MVI  A,05", "1002: HLT"}},
  };
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ZAM_SOURCE_DIR) / "examples"))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder_ / entry.path().filename());
  const std::regex example(R"(printf '([^']*)'\s*\|\s*zam --script -)");
  int found = 0;
  for (const char* document : {"doc/zam.1", "README.md"}) {
    std::ifstream file(fs::path(ZAM_SOURCE_DIR) / document);
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = std::regex_replace(content.str(), std::regex(R"(\\-)"), "-");  // troff's minus
    for (std::sregex_iterator it(text.begin(), text.end(), example), end; it != end; ++it) {
      ++found;
      const std::string script = (*it)[1];
      const auto expected = std::find_if(std::begin(expectations), std::end(expectations),
                                         [&](const auto& e) { return e.script == script; });
      if (expected == std::end(expectations)) {
        ADD_FAILURE() << document << ": an example this test does not know yet: " << script;
        continue;
      }
      WriteFile("keys.txt", script);
      const Result result = Run("--script - <keys.txt");
      EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 3) << script << ": " << result.err;
      const std::string firstDump = result.out.substr(0, result.out.find("\f\n"));
      for (const std::string& shown : expected->shown)
        EXPECT_NE(firstDump.find(shown), std::string::npos) << document << ": " << script << "\n" << firstDump;
    }
  }
  EXPECT_GE(found, 2) << "the examples were not found in the manual page and the README";
}

TEST_F(ScriptedProgram, WordsThatAreNoSwitchAreRefusedWithTheUsage) {
  WriteFile("keys.txt", "Q<Enter>J<Enter>");
  WriteFile("PROG.ZAM", "        END\r\n");
  for (const char* word : {"PROG.ZAM", "-h", "/tmp/PROG.ZAM"}) {
    const Result result = Run(std::string("--script keys.txt ") + word);
    EXPECT_EQ(result.exitCode, 2) << word;
    EXPECT_NE(result.err.find(word), std::string::npos) << word << ": " << result.err;
    EXPECT_NE(result.err.find("Usage: zam"), std::string::npos) << word << ": " << result.err;
    EXPECT_EQ(result.out, "") << word << ": nothing ran";
  }
  // The switches stay as they were: /L, /H in any case, a switch word that is none of them.
  for (const char* word : {"/L", "/l", "/X"})
    EXPECT_EQ(Run(std::string("--script keys.txt ") + word).exitCode, 0) << word;
}

TEST_F(ScriptedProgram, ACheckReportThatCannotBeWrittenIsNoResult) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  WriteFile("p.zam", "        ORG 1000H\r\n        MVI A,5\r\n        HLT\r\n        END\r\n");
  WriteFile("p.zct", "source p.zam\nset PC=1000H\nrun\nexpect A=05\n");
  EXPECT_EQ(Run("--check p.zct").exitCode, 0);
  const Result lost = Run("--check p.zct", "/dev/full");
  EXPECT_EQ(lost.exitCode, 4);
  EXPECT_NE(lost.err.find("the report could not be written"), std::string::npos) << lost.err;
}

TEST_F(ScriptedProgram, EscGivesUpAPrintJobThatTheSpoolerDoesNotTake) {
  // An lp that never reads: the 65,536 lines of P 0 FFFFH fill the pipe at once.
  WriteFile("lp", "#!/bin/sh\nexec sleep 1000\n");
  ::chmod(Path("lp").c_str(), 0755);
  const zam::testing::EnvironmentVariable path("PATH", folder_.path().string() + ":/usr/bin:/bin");
  WriteFile("keys.txt", "P 0 FFFFH<Enter><Esc><Dump>x<Dump>Q<Enter>J<Enter>");
  const Result result = Run("--script keys.txt");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::size_t second = result.out.find("\f\n") + 2;
  EXPECT_NE(result.out.find("Schreibfehler (z.B. Drucker nicht eingeschaltet)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Fehler an Drucker oder File", second), std::string::npos) << result.out;
}

TEST_F(ScriptedProgram, AScriptThatEndsAtTheReplaceQuestionEndsThere) {
  // The question blinks until it is answered; with no key left to answer it the program ends at
  // once, as at any other wait for a key (it used to blink on for ten seconds first).
  WriteFile("X.ZAM", "AAA xyz AAA\r\n");
  WriteFile("keys.txt", "ED X.ZAM<Enter><C-Q>AAAA<Enter>BBB<Enter><Enter>");
  const auto start = std::chrono::steady_clock::now();
  const Result result = Run("--script keys.txt");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.out.rfind("Ersetzen (j/n)?\n", 0), 0u) << result.out;
  EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
