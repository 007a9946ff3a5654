// zam --check as a course uses it, run as a program: every test file named is checked, nothing
// that checks nothing passes, a broken submission fails its cases while a broken test file is a
// fault of its own, the report reaches its reader intact (or the exit code says it did not), and
// the TAP and JUnit forms are read by independent parsers: a TAP 14 parser (tap-parser, from the
// npm registry) and prove, and xmllint with the JUnit schema of the CI servers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class CheckProgram : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((folder_ / name).parent_path());
    folder_.Write(name, text);
  }
  std::string Read(const std::string& name) const { return folder_.Read(name); }

  // Runs zam in the test's folder with `arguments` (a shell command line), standard output into
  // `output`; a time limit turns a hang into a failure.
  Result Zam(const std::string& arguments, const std::string& output = ">out.txt") const {
    return Shell("timeout 60 '" ZAM_BINARY "' " + arguments + " " + output + " 2>err.txt");
  }
  Result Shell(const std::string& command) const {
    const int status = std::system(("cd '" + folder_.path().string() + "' && " + command).c_str());
    Result result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = Read("out.txt");
    result.err = Read("err.txt");
    return result;
  }

  zam::testing::ScratchFolder folder_{"zam-check-program-"};
};

// 2000H + 2001H into 2002H; the wrong one forgets the carry into 2003H.
const char* const kAdd =
    "        ORG 1000H\n"
    "START:  LDA 2000H\n"
    "        MOV B,A\n"
    "        LDA 2001H\n"
    "        ADD B\n"
    "        STA 2002H\n"
    "        MVI A,0\n"
    "        RAL\n"
    "        STA 2003H\n"
    "        HLT\n"
    "        END\n";
const char* const kAddWithoutCarry =
    "        ORG 1000H\n"
    "        LDA 2000H\n"
    "        MOV B,A\n"
    "        LDA 2001H\n"
    "        ADD B\n"
    "        STA 2002H\n"
    "        HLT\n"
    "        END\n";
const char* const kAddTest =
    "source prog.zam\n"
    "set PC=1000H\n"
    "case small\n"
    "memory 2000H = 01 02\n"
    "run\n"
    "expect [2002H..2003H]=03 00\n"
    "case carry\n"
    "memory 2000H = FF 02\n"
    "run\n"
    "expect [2002H..2003H]=01 01\n";

TEST_F(CheckProgram, EveryFileNamedIsChecked) {
  Write("good/prog.zam", kAdd);
  Write("good/add.zct", kAddTest);
  Write("bad/prog.zam", kAddWithoutCarry);
  Write("bad/add.zct", kAddTest);
  // However the files are named, the bad one is seen: one line per file, then the summary.
  // Options may stand anywhere, right after --check too.
  const char* const namings[] = {"--check good/add.zct bad/add.zct", "--check bad/add.zct --check good/add.zct",
                                 "good/add.zct --check bad/add.zct -j 2", "--check -j 2 good/add.zct bad/add.zct",
                                 "--check --format plain bad/add.zct good/add.zct"};
  for (const char* naming : namings) {
    const Result result = Zam(naming);
    EXPECT_EQ(result.exitCode, 1) << naming;
    EXPECT_NE(result.out.find("ok   good/add.zct   2 cases\n"), std::string::npos) << naming << "\n" << result.out;
    EXPECT_NE(result.out.find("FAIL bad/add.zct   2 cases, 1 failed\n"
                              "     FAIL carry   6 instructions   52 cycles\n"
                              "          expected [2003H]=01, found [2003H]=00\n"),
              std::string::npos)
        << naming << "\n"
        << result.out;
    EXPECT_NE(result.out.find("2 files, 4 cases, 1 failed\n"), std::string::npos) << naming;
  }
  // Without a test file there is nothing to check: the usage.
  const Result none = Zam("--check -j 2");
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err, "zam: --check needs a test file\n");
  // A faulty test file among them is exit code 2, and the others are still checked.
  Write("broken/add.zct", "source prog.zam\nexpectt A=1\n");
  const Result mixed = Zam("--check good/add.zct broken/add.zct bad/add.zct");
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_EQ(mixed.err, "broken/add.zct:2: unknown keyword 'expectt'\n");
  EXPECT_NE(mixed.out.find("BAD  broken/add.zct:2: unknown keyword 'expectt'\nFAIL bad/add.zct"), std::string::npos)
      << mixed.out;
  EXPECT_NE(mixed.out.find("3 files, 4 cases, 1 failed, 1 faulty test file\n"), std::string::npos) << mixed.out;
}

TEST_F(CheckProgram, AReportThatCannotBeWrittenIsExitCodeFour) {
  Write("prog.zam", kAdd);
  Write("add.zct", kAddTest);
  EXPECT_EQ(Zam("--check add.zct").exitCode, 0);
  if (fs::exists("/dev/full")) {
    const Result full = Zam("--check add.zct", ">/dev/full");
    EXPECT_EQ(full.exitCode, 4);
    EXPECT_NE(full.err.find("the report could not be written"), std::string::npos) << full.err;
  }
  const Result closed = Zam("--check add.zct --format tap", ">&-");
  EXPECT_EQ(closed.exitCode, 4);
  EXPECT_NE(closed.err.find("the report could not be written"), std::string::npos) << closed.err;
}

TEST_F(CheckProgram, TapDescriptionsCannotMakeDirectives) {
  Write("prog.zam", kAddWithoutCarry);
  Write("add.zct",
        "source prog.zam\nset PC=1000H\nmemory 2000H = FF 02\n"
        "case wrong # TODO grading\nrun\nexpect [2003H]=01\n"
        "case back\\slash # SKIP\nrun\nexpect [2002H]=01\n");
  const Result result = Zam("--check add.zct --format tap");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            "TAP version 13\n"
            "1..2\n"
            "not ok 1 - wrong \\# TODO grading (6 instructions, 52 cycles)\n"
            "# expected [2003H]=01, found [2003H]=00\n"
            "ok 2 - back\\\\slash \\# SKIP (6 instructions, 52 cycles)\n");
  // prove counts the failed case as failed.
  if (HaveCommand("prove")) {
    Shell("cp out.txt add.tap");
    const Result prove = Shell("prove --exec cat add.tap >out.txt 2>&1");
    EXPECT_NE(prove.exitCode, 0) << prove.out;
    EXPECT_NE(prove.out.find("Failed 1/2 subtests"), std::string::npos) << prove.out;
    EXPECT_EQ(prove.out.find("TODO"), std::string::npos) << prove.out;
  }
}

TEST_F(CheckProgram, ATestFileThatChecksNothingIsAFault) {
  Write("prog.zam", kAdd);
  struct Case {
    const char* text;
    const char* fault;
  };
  // clang-format off
  const Case cases[] = {
      {"",                                           "t.zct:1: the test file checks nothing (no expect or cycles line)"},
      {"; a comment\n\n  ; another\n",               "t.zct:1: the test file checks nothing (no expect or cycles line)"},
      {"source prog.zam\n",                          "t.zct:1: the test file checks nothing (no expect or cycles line)"},
      {"source prog.zam\nset PC=1000H\nrun\n",       "t.zct:1: the test file checks nothing (no expect or cycles line)"},
      {"source prog.zam\nexpect A=00\n",             "t.zct:1: the test file expects but never runs (no run line)"},
      {"source prog.zam\ncase a\nrun\nexpect A=00\ncase b\nrun\n",
                                                     "t.zct:5: case 'b' checks nothing (no expect or cycles line)"},
      {"source prog.zam\ncase a\ncycles 0\n",        "t.zct:2: case 'a' expects but never runs (no run line)"},
      {"source prog.zam\ncase a\nrun\nexpect A=00\ncase a\nrun\nexpect A=00\n",
                                                     "t.zct:5: a case named 'a' is already at line 2"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Write("t.zct", c.text);
    const Result result = Zam("--check t.zct");
    EXPECT_EQ(result.exitCode, 2) << c.text;
    EXPECT_EQ(result.err, std::string(c.fault) + "\n") << c.text;
    EXPECT_EQ(result.out, "") << c.text;
  }
}

TEST_F(CheckProgram, BytesOfTheTestFileReachTheTerminalHarmless) {
  Write("prog.zam", kAdd);
  // An escape sequence in a keyword: shown as text, never sent.
  Write("t.zct", "source prog.zam\nfoo\x1B[2J\x1B]2\x07 1\n");
  Result result = Zam("--check t.zct");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "t.zct:2: unknown keyword 'foo\\x1B[2J\\x1B]2\\x07'\n");
  // A cursor movement in a failing case's name cannot turn its line into an ok line; UTF-8 stays
  // as it is.
  Write("t.zct", "source prog.zam\nset PC=1000H\ncase Übertrag\x1B[1Gok\x08\nrun\nexpect [2003H]=07\n");
  result = Zam("--check t.zct");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "FAIL Übertrag\\x1B[1Gok\\x08   9 instructions   76 cycles");
  EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
  // A word of a million characters is cut when it is repeated; a line of more than 1 MiB is a fault
  // before it is split into words.
  Write("t.zct", "source prog.zam\n" + std::string(1'000'000, 'x') + " 1\n");
  result = Zam("--check t.zct");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "t.zct:2: unknown keyword '" + std::string(40, 'x') + "...'\n");
  Write("t.zct", "source prog.zam\nmemory 0 =" + std::string(2'000'000, ' ') + "00\n");
  result = Zam("--check t.zct");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "t.zct:2: the line is longer than 1048576 characters\n");
}

TEST_F(CheckProgram, AMissingOrBrokenSubmissionFailsItsCases) {
  Write("add.zct", kAddTest);
  Result result = Zam("--check add.zct");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            "FAIL small   0 instructions   0 cycles\n"
            "     cannot read 'prog.zam' (no such file)\n"
            "FAIL carry   0 instructions   0 cycles\n"
            "     cannot read 'prog.zam' (no such file)\n");
  EXPECT_EQ(result.err, "");
  result = Zam("--check add.zct --format tap");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("1..2\nnot ok 1 - small (0 instructions, 0 cycles)\n"
                            "# cannot read 'prog.zam' (no such file)\n"),
            std::string::npos)
      << result.out;
  Write("prog.zam", "        ORG 1000H\n        MVI A\n        HLT\n        END\n");
  result = Zam("--check add.zct");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "FAIL small   0 instructions   0 cycles");
  // A fault of the test file itself is exit code 2, and TAP says so with Bail out!.
  Write("add.zct", "source prog.zam\nrun\nexpect A=GG\n");
  result = Zam("--check add.zct --format tap");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "TAP version 13\nBail out! add.zct:3: bad byte 'GG' (hexadecimal digits expected)\n");
  EXPECT_EQ(result.err, "add.zct:3: bad byte 'GG' (hexadecimal digits expected)\n");
}

// In the extended syntax only: a character constant and an expression.
const char* const kExtendedProgram =
    "        ORG 1000H\n"
    "        MVI A,'A'+1\n"
    "        HLT\n";

TEST_F(CheckProgram, TheSyntaxIsTheTestFilesOrItsFolders) {
  Write("student/CONFIG.ZAM", "SYNTAX:ERWEITERT\n");
  Write("student/prog.zam", kExtendedProgram);
  Write("student/t.zct", "source prog.zam\nset PC=1000H\nrun\nexpect A=42\n");
  // Run from the parent folder, which has no CONFIG.ZAM: the one beside the test file counts.
  EXPECT_EQ(Zam("--check student/t.zct").exitCode, 0) << Read("out.txt");
  // Without it, the current folder's counts; a syntax line in the test file counts above both.
  fs::rename(folder_ / "student/CONFIG.ZAM", folder_ / "CONFIG.ZAM");
  EXPECT_EQ(Zam("--check student/t.zct").exitCode, 0) << Read("out.txt");
  Write("student/t.zct", "syntax standard\nsource prog.zam\nset PC=1000H\nrun\nexpect A=42\n");
  EXPECT_EQ(Zam("--check student/t.zct").exitCode, 1);
  fs::remove(folder_ / "CONFIG.ZAM");
  Write("student/t.zct", "syntax extended\nsource prog.zam\nset PC=1000H\nrun\nexpect A=42\n");
  EXPECT_EQ(Zam("--check student/t.zct").exitCode, 0) << Read("out.txt");
  for (const char* line : {"syntax erweitert", "syntax extended dez", "syntax standard hex", "syntax hex"}) {
    Write("student/t.zct", std::string(line) + "\n");
    EXPECT_EQ(Zam("--check student/t.zct").err,
              "student/t.zct:1: 'syntax standard', 'syntax extended' or 'syntax extended hex' expected\n");
  }
}

// A submission assembles under --check exactly as ASM at ZAM's prompt assembles it in its folder:
// with the number mode and the listing form of the CONFIG.ZAM there, its INCLUDE files found
// beside it, every character of a name counting, and its local labels named as the assembler
// names them. The test file's syntax line names the whole language, number mode included.
TEST_F(CheckProgram, ASubmissionAssemblesAsAsmWouldInItsFolder) {
  // With ZAHLEN:HEX, 1000 is 1000H and 42 + 10 is 52H at 2000H (read as decimal numbers they would
  // be 03E8H, 2AH + 0AH = 34H and 07D0H).
  const char* const hexProgram =
      "        ORG 1000\n"
      "START:  MVI A,42\n"
      "        ADI 10\n"
      "        STA 2000\n"
      "        HLT\n"
      "        END\n";
  const char* const hexTest = "source prog.zam\nset PC=START\nrun\nexpect A=52 [2000H]=52 [1000H..1001H]=3E 42\n";
  Write("hex/CONFIG.ZAM", "SYNTAX:ERWEITERT\r\nZAHLEN:HEX\r\n");
  Write("hex/prog.zam", hexProgram);
  Write("hex/t.zct", hexTest);
  Result result = Zam("--check hex/t.zct");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  // The test file's own syntax line decides the number mode as well, whatever CONFIG.ZAM says.
  Write("hex/t.zct", std::string("syntax extended\n") + hexTest);
  EXPECT_EQ(Zam("--check hex/t.zct").exitCode, 1);
  Write("plain/prog.zam", hexProgram);
  Write("plain/t.zct", std::string("syntax extended hex\n") + hexTest);
  result = Zam("--check plain/t.zct");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

  // INCLUDE finds its file beside the source, also when zam runs in another folder.
  Write("inc/CONFIG.ZAM", "SYNTAX:ERWEITERT\r\n");
  Write("inc/werte.inc", "WERT    EQU 5AH\n");
  Write("inc/prog.zam", "        INCLUDE werte.inc\n        ORG 1000H\nSTART:  MVI A,WERT\n        HLT\n        END\n");
  Write("inc/t.zct", "source prog.zam\nset PC=START\nrun\nexpect A=5A\n");
  result = Zam("--check inc/t.zct");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

  // Every character of a name counts: a label one character longer than the program's 31 is
  // another name. The standard language keeps 10, and a longer label of the test file is cut as
  // the source's own names are. A local label is its ordinary label's name, @ and its own.
  const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE";
  Write("inc/long.zam", "        ORG 1000H\n" + name31 + ": MVI A,1\nMAIN:   HLT\n@GO:    MVI A,7\n        HLT\n");
  Write("inc/long.zct", "source long.zam\nset PC=" + name31 + "F\nrun\nexpect A=01\n");
  result = Zam("--check inc/long.zct");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "inc/long.zct:2: the program has no label " + name31 + "F\n");
  Write("inc/long.zct", "source long.zam\nset PC=" + name31 +
                            "\nrun\nexpect A=01\ncase local\nset PC=MAIN@GO\n"
                            "run\nexpect A=07 PC=MAIN@GO+3\n");
  result = Zam("--check inc/long.zct");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  Write("inc/short.zct", "syntax standard\nsource short.zam\nset PC=SUMMEDERZAHLEN\nrun\nexpect A=09\n");
  Write("inc/short.zam", "        ORG 1000H\nSUMMEDERZAHLEN: MVI A,9\n        HLT\n        END\n");
  result = Zam("--check inc/short.zct");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

  // With LISTING:CODE the report shows the erroneous line as ASM's listing has it, code and all.
  Write("code/CONFIG.ZAM", "SYNTAX:ERWEITERT\r\nLISTING:CODE\r\n");
  Write("code/prog.zam", "        ORG 1000H\n        MVI A,1\n        JMP NIRGENDS\n        HLT\n        END\n");
  Write("code/t.zct", "source prog.zam\nrun\nexpect A=01\n");
  Write("code/keys.txt", "ASM prog.zam<Enter>Q<Enter>J");
  Shell("cd code && timeout 60 '" ZAM_BINARY "' --script keys.txt >/dev/null 2>&1");
  const std::string listing = Read("code/PROG.LST");
  const std::size_t error = listing.find("\r\n* ");
  ASSERT_NE(error, std::string::npos) << listing;
  const std::size_t above = listing.rfind("\r\n", error - 1) + 2;
  const std::string listed = listing.substr(above, listing.find("\r\n", error + 2) - above);
  EXPECT_NE(listed.find("1002  C3 00 00"), std::string::npos) << listed;  // the line's address and code
  result = Zam("--check code/t.zct");
  EXPECT_EQ(result.exitCode, 1);
  std::string reported;
  for (std::size_t at = 0; at < listed.size();) {
    const std::size_t end = std::min(listed.find("\r\n", at), listed.size());
    reported += "     " + listed.substr(at, end - at) + "\n";
    at = end + 2;
  }
  EXPECT_NE(result.out.find(reported), std::string::npos) << result.out << "\n" << reported;
}

TEST_F(CheckProgram, LineEndsAndTabsAsEveryEditorWritesThem) {
  Write("prog.zam", kAdd);
  Write("prog.bin", std::string("\x3E\x42\x76", 3));  // MVI A,42H / HLT
  const std::string lines[] = {"source prog.zam", "set PC=1000H", "memory 2000H = FF 02", "run",
                               "expect [2002H..2003H]=01 01"};
  for (const char* end : {"\r", "\r\n", "\n"}) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    Write("t.zct", text);
    EXPECT_EQ(Zam("--check t.zct").exitCode, 0) << Read("err.txt");
  }
  Write("t.zct", "bin\tprog.bin\tAT\t3000H\nset\tPC=3000H\nrun\nexpect\tA\t=\t42\n");
  EXPECT_EQ(Zam("--check t.zct").exitCode, 0) << Read("err.txt");
}

TEST_F(CheckProgram, BytesThatWouldRunPastFFFFAreRefused) {
  Write("prog.zam", kAdd);
  Write("two.bin", std::string("\x76\x76", 2));
  struct Case {
    std::string line;
    std::string fault;
  };
  const Case cases[] = {
      {"memory 0FFFFH = 01 02", "t.zct:2: 2 bytes from FFFFH on run past FFFFH"},
      {"memory 8000H =" +
           [] {
             std::string bytes;
             for (int i = 0; i < 70'000; ++i) bytes += " 00";
             return bytes;
           }(),
       "t.zct:2: 70000 bytes from 8000H on run past FFFFH"},
      {"bin two.bin AT 0FFFFH", "t.zct:2: 'two.bin' (2 bytes) runs past FFFFH from FFFFH on"},
  };
  for (const Case& c : cases) {
    Write("t.zct", "source prog.zam\n" + c.line + "\nset PC=1000H\nrun\nexpect A=00\n");
    const Result result = Zam("--check t.zct");
    EXPECT_EQ(result.exitCode, 2) << c.fault;
    EXPECT_EQ(result.err, c.fault + "\n");
  }
  // Up to FFFF itself is fine.
  Write("t.zct", "source prog.zam\nmemory 0FFFEH = 01 02\nbin two.bin AT 0FFFEH\nset PC=1000H\nrun\nexpect A=00\n");
  EXPECT_EQ(Zam("--check t.zct").exitCode, 0) << Read("err.txt") << Read("out.txt");
}

TEST_F(CheckProgram, AnAssemblyErrorIsListedOncePerFile) {
  Write("prog.zam", "        ORG 1000H\n        MVI Q,1\n        HLT\n        END\n");
  Write("t.zct",
        "source prog.zam\nset PC=1000H\n"
        "case one\nrun\nexpect A=01\ncase two\nrun\nexpect A=02\ncase three\nrun\nexpect A=03\n");
  const Result result = Zam("--check t.zct");
  EXPECT_EQ(result.exitCode, 1);
  const std::string out = result.out;
  EXPECT_NE(out.find("FAIL one     0 instructions   0 cycles\n"
                     "     prog.zam: 1 assembly error\n"
                     "         2 1000          MVI Q,1\n"
                     "     * 14, 2:                ^ Register hier nicht zugelassen\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '*'), 1) << out;
  EXPECT_NE(out.find("FAIL two     0 instructions   0 cycles\n"
                     "     prog.zam: 1 assembly error, listed under case one\n"
                     "FAIL three   0 instructions   0 cycles\n"
                     "     prog.zam: 1 assembly error, listed under case one\n"),
            std::string::npos)
      << out;
}

TEST_F(CheckProgram, ATestFileOver64MiBAndAnEndlessRunAreCut) {
  // 65 MiB of NUL bytes, made without writing them (a sparse file).
  Write("huge.zct", "");
  fs::resize_file(folder_ / "huge.zct", 65u << 20);
  Result result = Zam("--check huge.zct");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "huge.zct: the test file is larger than 64 MiB\n");
  // An endless loop with an instruction limit of no use is stopped by the clock.
  Write("loop.zam", "        ORG 1000H\nAGAIN:  JMP AGAIN\n        END\n");
  Write("t.zct", "source loop.zam\nset PC=1000H\nrun limit 999999999999999999\nexpect A=00\n");
  result = Zam("--check t.zct --time-limit 1");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("     the time limit of 1 s was reached at PC=1000H\n"), std::string::npos) << result.out;
}

// The course's own check: every form of the report read by an independent parser.
class CheckReaders : public CheckProgram {
 protected:
  void SetUp() override {
    Write("a/prog.zam", kAdd);
    Write("a/add.zct", std::string("points 2\n") + kAddTest + "case odd # name \\ with <xml> & \"quotes\"\n" +
                           "memory 2000H = 01 02\nrun\nexpect [2002H]=03\n");
    Write("b/prog.zam", kAddWithoutCarry);
    Write("b/add.zct", kAddTest);
    Write("c/add.zct", "source prog.zam\nrun\nexpect Q=1\n");
  }
};

TEST_F(CheckReaders, JunitFollowsTheSchemaOfTheCiServers) {
  if (!HaveCommand("xmllint")) GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
  const std::string schema = std::string(ZAM_SOURCE_DIR) + "/tests/check/JUnit.xsd";
  for (const char* files : {"a/add.zct", "b/add.zct", "c/add.zct", "a/add.zct b/add.zct c/add.zct"}) {
    const Result result = Zam(std::string("--check ") + files + " --format junit", ">report.xml");
    EXPECT_NE(result.exitCode, 4) << files;
    const Result lint = Shell("xmllint --noout --schema '" + schema + "' report.xml >out.txt 2>&1");
    EXPECT_EQ(lint.exitCode, 0) << files << "\n" << lint.out << Read("report.xml");
  }
  // The counts and texts that the servers show.
  const std::string report = Read("report.xml");
  EXPECT_NE(report.find("<testsuite name=\"a/add.zct\" tests=\"3\" failures=\"0\" errors=\"0\""), std::string::npos)
      << report;
  EXPECT_NE(report.find("<property name=\"points\" value=\"6\"/>"), std::string::npos) << report;
  EXPECT_NE(report.find("<testcase name=\"odd # name \\ with &lt;xml&gt; &amp; &quot;quotes&quot;\""),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("<testsuite name=\"b/add.zct\" tests=\"2\" failures=\"1\" errors=\"0\""), std::string::npos);
  EXPECT_NE(report.find("<failure message=\"expected [2003H]=01, found [2003H]=00\""), std::string::npos);
  EXPECT_NE(report.find("<testsuite name=\"c/add.zct\" tests=\"1\" failures=\"0\" errors=\"1\""), std::string::npos);
  EXPECT_NE(report.find("<error message=\"c/add.zct:3: unknown register or item &apos;Q&apos;\""), std::string::npos);
  // The schema check itself can fail: a report with a count that is no number is refused.
  Shell("sed 's/tests=\"3\"/tests=\"three\"/' report.xml >broken.xml");
  EXPECT_NE(Shell("xmllint --noout --schema '" + schema + "' broken.xml >/dev/null 2>&1").exitCode, 0);
}

TEST_F(CheckReaders, TapIsReadByATap14Parser) {
  if (!HaveCommand("tap-parser") || !HaveCommand("node"))
    GTEST_SKIP() << "tap-parser (npm package tap-parser) or node is not installed";
  const std::string summary =
      "tap-parser -j 0 --strict <report.tap | node '" ZAM_SOURCE_DIR "/tests/check/TapSummary.cjs'";
  auto read = [&](const std::string& files) {
    Zam("--check " + files + " --format tap", ">report.tap");
    return Shell(summary + " >out.txt").out;
  };
  EXPECT_EQ(read("a/add.zct"),
            "version 13\n"
            "plan 1..3\n"
            "ok 1 small (9 instructions, 76 cycles, 2 of 2 points)\n"
            "ok 2 carry (9 instructions, 76 cycles, 2 of 2 points)\n"
            "ok 3 odd # name \\ with <xml> & \"quotes\" (9 instructions, 76 cycles, 2 of 2 points)\n"
            "complete ok=true count=3 pass=3 fail=0 todo=0 skip=0 errors=0\n");
  EXPECT_EQ(read("c/add.zct"),
            "version 13\n"
            "bailout c/add.zct:3: unknown register or item 'Q'\n"
            "complete ok=false count=0 pass=0 fail=0 todo=0 skip=0 errors=0\n");
  // Several files: one subtest each, a faulty file a failed test point.
  EXPECT_EQ(read("a/add.zct b/add.zct c/add.zct"),
            "version 13\n"
            "plan 1..3\n"
            "  plan 1..3\n"
            "  ok 1 small (9 instructions, 76 cycles, 2 of 2 points)\n"
            "  ok 2 carry (9 instructions, 76 cycles, 2 of 2 points)\n"
            "  ok 3 odd # name \\ with <xml> & \"quotes\" (9 instructions, 76 cycles, 2 of 2 points)\n"
            "  complete ok=true count=3 pass=3 fail=0 todo=0 skip=0 errors=0\n"
            "ok 1 a/add.zct (6 of 6 points)\n"
            "  plan 1..2\n"
            "  ok 1 small (6 instructions, 52 cycles)\n"
            "  not ok 2 carry (6 instructions, 52 cycles)\n"
            "  complete ok=false count=2 pass=1 fail=1 todo=0 skip=0 errors=0\n"
            "not ok 2 b/add.zct\n"
            "not ok 3 c/add.zct\n"
            "complete ok=false count=3 pass=1 fail=2 todo=0 skip=0 errors=0\n");
  // prove, a TAP 13 harness, reads the same streams.
  if (HaveCommand("prove")) {
    const Result prove = Shell("prove --exec cat report.tap >out.txt 2>&1");
    EXPECT_NE(prove.out.find("Failed 2/3 subtests"), std::string::npos) << prove.out;
    EXPECT_EQ(prove.out.find("Parse errors"), std::string::npos) << prove.out;
  }
}

}  // namespace
