// The batch check: test files with real programs, each case passing and failing on purpose, with
// instruction and cycle figures worked out by hand from Intel's timing; the report forms; the
// faults of a test file; and the program's --check option.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "check/Check.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using zam::check::OutputFormat;

class CheckTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) const { folder_.Write(name, text); }
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  // Runs the check of a test file; the report goes to out_, the faults to err_.
  int Check(const std::string& name, OutputFormat format = OutputFormat::Plain) {
    out_.str("");
    err_.str("");
    return zam::check::CheckFile(Path(name), format, out_, err_);
  }

  zam::testing::ScratchFolder folder_{"zam-check-"};
  std::ostringstream out_;
  std::ostringstream err_;
};

// Fills the expectations of the test file shown in the documentation: B keeps the 05 of A, A
// becomes 06, CY is complemented, the three bytes at 2000 are copied to 2101, FF goes out at F1.
const char* const kExampleProgram =
    "        ORG 1000H\n"
    "        MOV B,A\n"
    "        INR A\n"
    "        CMC\n"
    "        MOV C,A\n"
    "        MOV A,B\n"
    "        STA 2100H\n"
    "        LXI H,2000H\n"
    "        LXI D,2101H\n"
    "        MVI B,3\n"
    "COPY:   MOV A,M\n"
    "        STAX D\n"
    "        INX H\n"
    "        INX D\n"
    "        DCR B\n"
    "        JNZ COPY\n"
    "        MVI A,0FFH\n"
    "        OUT 0F1H\n"
    "        MOV A,C\n"
    "        HLT\n"
    "        END\n";

const char* const kExampleTest =
    "source  prog.zam            ; assemble with the built-in assembler (or: hex FILE, bin FILE AT addr)\n"
    "set     PC=1000H SP=2000H A=05 CY=1\n"
    "memory  2000H = 01 02 03\n"
    "port    F0 = 7F\n"
    "run     limit 1000000       ; until HLT, or fail when the limit is reached\n"
    "expect  A=06 CY=0 [2100H]=05 [2101H..2103H]=01 02 03 port(F1)=FF\n"
    "cycles  at most 5000\n";

TEST_F(CheckTest, TheDocumentedExampleWorksAsWritten) {
  Write("prog.zam", kExampleProgram);
  Write("example.zct", kExampleTest);
  // 31 instructions: 9 before the loop, 3 × 6 in it, 4 after it. Cycles: 4+4+4+4+4+13+10+10+7 = 60,
  // the loop 3 × (7+7+6+6+4) + 10+10+7 = 117, then 7+10+4+5 = 26: 203.
  EXPECT_EQ(Check("example.zct"), zam::check::kExitPassed);
  EXPECT_EQ(out_.str(), "ok   example   31 instructions   203 cycles\n");
  EXPECT_EQ(err_.str(), "");
  // Saved with a byte order mark and CR LF line ends, it reads the same.
  std::string windows = "\xEF\xBB\xBF";
  for (const char* c = kExampleTest; *c != '\0'; ++c) windows += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  Write("example.zct", windows);
  EXPECT_EQ(Check("example.zct"), zam::check::kExitPassed) << err_.str();
  EXPECT_EQ(out_.str(), "ok   example   31 instructions   203 cycles\n");

  // The same test with a wrong copy and a tighter budget: each failed expectation is named.
  Write("broken.zct", std::string(kExampleTest) + "expect [2102H]=07 HL=2000H port(F0)=7F\ncycles at most 200\n");
  EXPECT_EQ(Check("broken.zct"), zam::check::kExitFailed);
  EXPECT_EQ(out_.str(),
            "FAIL broken   31 instructions   203 cycles\n"
            "     expected [2102H]=07, found [2102H]=02\n"
            "     expected HL=2000H, found HL=2003H\n"
            "     expected at most 200 cycles, found 203\n");
}

// 2000 × 2001 into 2002/2003 by repeated addition.
const char* const kMultiply =
    "        ORG 1000H\n"
    "        LXI H,0\n"
    "        MVI D,0\n"
    "        LDA 2000H\n"
    "        MOV E,A\n"
    "        LDA 2001H\n"
    "        ORA A\n"
    "        JZ DONE\n"
    "LOOP:   DAD D\n"
    "        DCR A\n"
    "        JNZ LOOP\n"
    "DONE:   SHLD 2002H\n"
    "        HLT\n"
    "        END\n";

// Fifteen BCD increments of A.
const char* const kBcdCounter =
    "        ORG 1000H\n"
    "        XRA A\n"
    "        MVI B,0FH\n"
    "LOOP:   ADI 1\n"
    "        DAA\n"
    "        DCR B\n"
    "        JNZ LOOP\n"
    "        STA 2000H\n"
    "        HLT\n"
    "        END\n";

// A delay loop of 256 passes over BC.
const char* const kDelay =
    "        ORG 1000H\n"
    "        LXI B,0100H\n"
    "WAIT:   DCX B\n"
    "        MOV A,B\n"
    "        ORA C\n"
    "        JNZ WAIT\n"
    "        HLT\n"
    "        END\n";

TEST_F(CheckTest, RealProgramsPassAndFailByCase) {
  Write("mult.zam", kMultiply);
  Write("bcd.zam", kBcdCounter);
  Write("delay.zam", kDelay);
  Write("programs.zct",
        "; one source per case\n"
        "set PC=1000H SP=3000H\n"
        "case mult\n"
        "source mult.zam\n"
        "memory 2000H = 07 06\n"
        "run\n"
        "expect [2002H..2003H]=2A 00 HL=002AH\n"
        "cycles 220\n"
        "case mult-zero\n"
        "source mult.zam\n"
        "memory 2000H = 07 00\n"
        "run\n"
        "expect [2002H..2003H]=00 00\n"
        "case mult-wrong\n"
        "source mult.zam\n"
        "memory 2000H = 07 06\n"
        "run\n"
        "expect [2002H]=2B\n"
        "case bcd\n"
        "source bcd.zam\n"
        "run\n"
        "expect A=15 [2000H]=15 CY=0\n"
        "cycles 401\n"
        "case bcd-wrong\n"
        "source bcd.zam\n"
        "run\n"
        "expect A=0F\n"
        "case delay\n"
        "source delay.zam\n"
        "run\n"
        "expect BC=0 Z=1\n"
        "cycles 6156\n"
        "case delay-too-slow\n"
        "source delay.zam\n"
        "run\n"
        "cycles at most 6000\n");
  // mult: 7 set-up instructions (10+7+13+4+13+4+7 = 58 cycles), 6 passes of DAD, DCR, JNZ
  // (6 × 14 + 5 × 10 + 7 = 141), SHLD and HLT (21): 27 instructions, 220 cycles. With a zero
  // multiplier JZ is taken (10): 58 + 3 + 21 = 82 after 9 instructions.
  // bcd: XRA, MVI (11), 15 passes of ADI, DAA, DCR (15 × 15) and JNZ (14 × 10 + 7), STA, HLT (18):
  // 64 instructions, 401 cycles.
  // delay: LXI (10), 256 passes of DCX, MOV, ORA (14) and JNZ (255 × 10 + 7), HLT (5): 1026
  // instructions, 6156 cycles.
  EXPECT_EQ(Check("programs.zct"), zam::check::kExitFailed);
  EXPECT_EQ(out_.str(),
            "ok   mult             27 instructions   220 cycles\n"
            "ok   mult-zero        9 instructions   82 cycles\n"
            "FAIL mult-wrong       27 instructions   220 cycles\n"
            "     expected [2002H]=2B, found [2002H]=2A\n"
            "ok   bcd              64 instructions   401 cycles\n"
            "FAIL bcd-wrong        64 instructions   401 cycles\n"
            "     expected A=0F, found A=15\n"
            "ok   delay            1026 instructions   6156 cycles\n"
            "FAIL delay-too-slow   1026 instructions   6156 cycles\n"
            "     expected at most 6000 cycles, found 6156\n");

  EXPECT_EQ(Check("programs.zct", OutputFormat::Tap), zam::check::kExitFailed);
  const std::string tap = out_.str();
  EXPECT_EQ(tap.substr(0, tap.find("ok 2")),
            "TAP version 13\n"
            "1..7\n"
            "ok 1 - mult (27 instructions, 220 cycles)\n");
  EXPECT_NE(tap.find("not ok 3 - mult-wrong (27 instructions, 220 cycles)\n"
                     "# expected [2002H]=2B, found [2002H]=2A\n"),
            std::string::npos);
}

TEST_F(CheckTest, LoadsHexAndBinaryImages) {
  // MVI A,42 / HLT at 1000, once as a HEX file and once as raw bytes at 3000.
  Write("prog.hex", ":031000003E4276F7\r\n:00000001FF\r\n");
  Write("prog.bin", std::string("\x3E\x42\x76", 3));
  Write("images.zct",
        "case hex\nhex prog.hex\nset PC=1000H\nrun\nexpect A=42 PC=1003H\n"
        "case bin\nbin prog.bin AT 3000H\nset PC=3000H\nrun\nexpect A=42 PC=3003H\ncycles 12\n");
  EXPECT_EQ(Check("images.zct"), zam::check::kExitPassed) << out_.str() << err_.str();
}

TEST_F(CheckTest, ProgramsThatDoNotHaltOrAssembleFailTheirCase) {
  Write("loop.zam", "        ORG 1000H\nAGAIN:  JMP AGAIN\n        END\n");
  Write("bad.zam", "        ORG 1000H\n        MVI Q,1\n        HLT\n        END\n");
  Write("faults.zct",
        "case endless\nsource loop.zam\nset PC=1000H\nrun limit 100\nexpect A=01\n"
        "case bad\nsource bad.zam\nrun\nexpect A=00\n");
  EXPECT_EQ(Check("faults.zct"), zam::check::kExitFailed);
  const std::string out = out_.str();
  // The limit ends the case: the expectation after it is not tried.
  EXPECT_EQ(out.substr(0, out.find("FAIL bad")),
            "FAIL endless   100 instructions   1000 cycles\n"
            "     the limit of 100 instructions was reached at PC=1000H\n");
  const std::string bad = out.substr(out.find("FAIL bad"));
  EXPECT_EQ(bad.substr(0, bad.find('\n')), "FAIL bad       0 instructions   0 cycles");
  EXPECT_NE(bad.find("bad.zam: 1 assembly error\n"), std::string::npos) << bad;
  // The source line as listed, then its error line.
  EXPECT_NE(bad.find("     2 1000          MVI Q,1\n     * "), std::string::npos) << bad;
}

TEST_F(CheckTest, FaultsOfTheTestFileNameTheirLine) {
  Write("prog.zam", "        HLT\n        END\n");
  struct Case {
    const char* line;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"frobnicate 1",                 "unknown keyword 'frobnicate'"},
      {"set A=XYZ",                    "bad byte 'XYZ' (hexadecimal digits expected)"},
      {"set A=100",                    "value 100 does not fit into a byte"},
      {"set PC=12G",                   "bad number '12G'"},
      {"memory 10000H = 01",           "address 10000H is out of range (0000H to FFFFH)"},
      {"memory 2000H",                 "'memory address = bytes' expected"},
      {"expect Q=1",                   "unknown register or item 'Q'"},
      {"expect A",                     "'=' expected in 'A'"},
      {"expect [2000H..2002H]=01 02",  "the range needs 3 bytes, 2 given"},
      {"expect [2002H..2000H]=0",      "range [2002H..2000H] runs backwards"},
      {"set CY=2",                     "a flag is 0 or 1, not '2'"},
      {"port 100 = 1",                 "value 100 does not fit into a byte"},
      {"bin prog.zam 1000H",           "'bin FILE AT address' expected"},
      {"run limit many",               "bad count 'MANY' (decimal digits expected)"},
      {"run forever",                  "'run' or 'run limit N' expected"},
      {"cycles at most",               "'cycles [at most | at least] N' expected"},
      {"case",                         "a case needs a name"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Write("bad.zct", std::string("source prog.zam ; fine\n") + c.line + "\nrun\nexpect A=00\n");
    EXPECT_EQ(Check("bad.zct"), zam::check::kExitBadTestFile) << c.line;
    EXPECT_EQ(err_.str(), Path("bad.zct") + ":2: " + c.message + "\n") << c.line;
    EXPECT_EQ(out_.str(), "") << c.line;  // nothing runs
  }
  EXPECT_EQ(Check("no-such.zct"), zam::check::kExitBadTestFile);
  EXPECT_EQ(err_.str(), Path("no-such.zct") + ": cannot read the test file (no such file)\n");
}

TEST_F(CheckTest, TheProgramTakesTheOption) {
  Write("prog.zam", kExampleProgram);
  Write("example.zct", kExampleTest);
  const std::string command =
      std::string(ZAM_BINARY) + " --check " + Path("example.zct") + " --format tap > " + Path("out.txt") + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream file(folder_ / "out.txt");
  const std::string out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(out, "TAP version 13\n1..1\nok 1 - example (31 instructions, 203 cycles)\n");
  Write("bad.zct", "expect A=1 B\n");
  EXPECT_EQ(
      WEXITSTATUS(std::system((std::string(ZAM_BINARY) + " --check " + Path("bad.zct") + " 2>/dev/null").c_str())), 2);
}

}  // namespace
