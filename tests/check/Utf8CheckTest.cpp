// zam --check on a Linux student's files: with ZEICHENSATZ:UTF8 in the CONFIG.ZAM beside the test
// files, sources written in UTF-8 assemble as their code page 437 form would; folders, test files
// and sources with umlauts in their names are found and named in the report as they are spelt.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode = -1;
  std::string out;
};

class Utf8Check : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((folder_ / name).parent_path());
    folder_.Write(name, text);
  }
  Result Zam(const std::string& arguments) const {
    const int status = std::system(
        ("cd '" + folder_.path().string() + "' && timeout 60 '" ZAM_BINARY "' " + arguments + " >out.txt 2>&1")
            .c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder_.Read("out.txt")};
  }

  zam::testing::ScratchFolder folder_{"zam-utf8-check-"};
};

// Ä is 8E and ö 94 in code page 437; the source writes them in UTF-8 (C3 84, C3 B6), a tab before
// each statement, and the comments in umlauts.
const char* const kSource =
    "; Z\xC3\xA4hler f\xC3\xBCr die \xC3\x9C"
    "bung\n"
    "\tORG\t1000H\n"
    "START:\tLXI H,TEXT\t; \xE2\x86\x92 Text\n"
    "\tHLT\n"
    "TEXT:\tDB '\xC3\x84\xC3\xB6', 0\n";

const char* const kTest =
    "source Z\xC3\xA4hler.zam\n"
    "run\n"
    "expect [TEXT]=8E [TEXT+1]=94 HL=TEXT\n";

TEST_F(Utf8Check, Utf8SourcesWithUmlautsInTheirNames) {
  Write(
      "\xC3\x9C"
      "bungen/CONFIG.ZAM",
      "SYNTAX: ERWEITERT\nZEICHENSATZ: UTF8\n");
  Write(
      "\xC3\x9C"
      "bungen/Z\xC3\xA4hler.zam",
      kSource);
  Write(
      "\xC3\x9C"
      "bungen/Aufgabe \xC3\xA4.tst",
      kTest);
  const Result result =
      Zam("--check '\xC3\x9C"
          "bungen/Aufgabe \xC3\xA4.tst'");
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(result.out.find("ok   Aufgabe \xC3\xA4 "), std::string::npos) << result.out;
}

TEST_F(Utf8Check, WithoutTheKeyTheSourceIsItsBytes) {
  // The same files without the key: the umlauts are two bytes each, so the test fails, saying so.
  Write("CONFIG.ZAM", "SYNTAX: ERWEITERT\n");
  Write("Z\xC3\xA4hler.zam", kSource);
  Write("aufgabe.tst", kTest);
  const Result result = Zam("--check aufgabe.tst");
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_NE(result.out.find("[TEXT]"), std::string::npos) << result.out;
}

TEST_F(Utf8Check, AnErrorReportShowsTheSourceLineInUtf8) {
  Write("CONFIG.ZAM", "SYNTAX: ERWEITERT\nZEICHENSATZ: UTF8\n");
  Write("z.zam", "\tORG 1000H\n\tDB '\xC3\xA4\xC3\xA4', #\n");
  Write("z.tst", "source z.zam\nrun\nexpect A=0\n");
  const Result result = Zam("--check z.tst");
  EXPECT_EQ(result.exitCode, 1) << result.out;
  // The line as it was written (the report shows a tab as the PC's glyph of the byte 9, in either
  // encoding), and the caret under the '#' after the umlauts.
  const std::size_t line = result.out.find(
      "\xE2\x97\x8B"
      "DB '\xC3\xA4\xC3\xA4', #");
  ASSERT_NE(line, std::string::npos) << result.out;
  EXPECT_NE(result.out.find("* 12, 2:"), std::string::npos) << result.out;
}

}  // namespace
