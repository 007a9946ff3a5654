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
  // One instruction is one instruction, in every form of the report.
  Write("halt.zct", "memory 1000H = 76\nset PC=1000H\nrun\nexpect PC=1001H\n");
  EXPECT_EQ(Check("halt.zct"), zam::check::kExitPassed);
  EXPECT_EQ(out_.str(), "ok   halt   1 instruction   5 cycles\n");
  EXPECT_EQ(Check("halt.zct", OutputFormat::Tap), zam::check::kExitPassed);
  EXPECT_EQ(out_.str(), "TAP version 13\n1..1\nok 1 - halt (1 instruction, 5 cycles)\n");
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
      {"interrupt 8.5 after 1 instructions", "'interrupt 5.5|6.5|7.5 after N instructions' expected"},
      {"interrupt 7.5 after 1",        "'interrupt 5.5|6.5|7.5 after N instructions' expected"},
      {"input 10H =",                  "'input port = bytes' expected"},
      {"expect output F0H",            "'expect output port = bytes' expected"},
      {"expect output 100H = 01",      "value 100H does not fit into a byte"},
      {"points 2000000",               "at most 1000000 points a case"},
      {"limit many",                   "bad count 'many' (decimal digits expected)"},
      {"set PC=SUMME+X",               "bad number 'X'"},
      {"expect [SUMME]=01",            "the program has no label SUMME"},
      {"set HL=ENDE-1",                "the program has no label ENDE"},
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

// The labels of the assembled program stand for their addresses wherever the test file names an
// address or a 16-bit value, with an offset if need be.
TEST_F(CheckTest, LabelsOfTheStudentsProgram) {
  Write("sum.zam",
        "        ORG 1200H\n"
        "START:  LXI H,TABLE\n"
        "        MOV A,M\n"
        "        INX H\n"
        "        ADD M\n"
        "        STA SUMME\n"
        "ENDE:   HLT\n"
        "TABLE:  DB 10H 32H\n"
        "SUMME:  DB 0 0\n"
        "        END\n");
  Write("sum.zct",
        "source sum.zam\n"
        "set PC=START SP=0FF00H\n"
        "case labels\n"
        "run\n"
        "expect [SUMME]=42 [SUMME+1]=00 [TABLE..TABLE+1]=10 32 PC=ENDE+1 HL=TABLE+1\n"
        "case changed\n"
        "memory TABLE = 01 02\n"
        "run\n"
        "expect [SUMME]=03\n"
        "case wrong\n"
        "run\n"
        "expect [SUMME]=43 PC=ENDE\n");
  // LXI H (10), MOV A,M (7), INX H (6), ADD M (7), STA (13), HLT (5): 48 cycles; START is 1200H,
  // ENDE 1209H, TABLE 120AH, SUMME 120CH.
  EXPECT_EQ(Check("sum.zct"), zam::check::kExitFailed);
  EXPECT_EQ(out_.str(),
            "ok   labels    6 instructions   48 cycles\n"
            "ok   changed   6 instructions   48 cycles\n"
            "FAIL wrong     6 instructions   48 cycles\n"
            "     expected [SUMME]=43, found [SUMME]=42\n"
            "     expected PC=1209H, found PC=120AH\n");
  // A label that the program lacks, or that comes before any source, is a fault of the test file.
  Write("sum.zct", "set PC=START\nsource sum.zam\nrun\nexpect A=42\n");
  EXPECT_EQ(Check("sum.zct"), zam::check::kExitBadTestFile);
  EXPECT_EQ(err_.str(), Path("sum.zct") + ":1: the label START needs a source line before it\n");
  Write("sum.zct", "source sum.zam\nset PC=START\nrun\nexpect [TOTAL]=42\n");
  EXPECT_EQ(Check("sum.zct"), zam::check::kExitBadTestFile);
  EXPECT_EQ(err_.str(), Path("sum.zct") + ":4: the program has no label TOTAL\n");
  Write("sum.zct", "source sum.zam\nset PC=START\nrun\nexpect [SUMME..TABLE]=00\n");
  EXPECT_EQ(Check("sum.zct"), zam::check::kExitBadTestFile);
  EXPECT_EQ(err_.str(), Path("sum.zct") + ":4: range [SUMME..TABLE] (120CH to 120AH) runs backwards\n");
  // A submission that does not assemble fails its cases; its labels are not asked for.
  Write("sum.zam", "START:  MVI Q,1\n        END\n");
  Write("sum.zct", "source sum.zam\nset PC=START\nrun\nexpect [TOTAL]=42\n");
  EXPECT_EQ(Check("sum.zct"), zam::check::kExitFailed) << err_.str();
}

TEST_F(CheckTest, FlagsByName) {
  // 80H + 80H: A = 00 with carry; zero, even parity, no sign, no carry out of bit 3.
  Write("flags.zam", "        ORG 1000H\n        MVI A,80H\n        ADI 80H\n        HLT\n        END\n");
  Write("flags.zct",
        "source flags.zam\nset PC=1000H\n"
        "case right\nrun\nexpect CY=1 Z=1 S=0 P=1 AC=0 A=00 PSW=45\n"
        "case wrong\nrun\nexpect CY=0 Z=0 S=1 P=0 AC=1\n");
  EXPECT_EQ(Check("flags.zct"), zam::check::kExitFailed);
  EXPECT_EQ(out_.str(),
            "ok   right   3 instructions   19 cycles\n"
            "FAIL wrong   3 instructions   19 cycles\n"
            "     expected CY=0, found CY=1\n"
            "     expected Z=0, found Z=1\n"
            "     expected S=1, found S=0\n"
            "     expected P=0, found P=1\n"
            "     expected AC=1, found AC=0\n");
}

// Reads port 10H three times (and a fourth time), writes each value to F0H and twice it to F1H.
const char* const kPortProgram =
    "        ORG 1000H\n"
    "        MVI B,3\n"
    "NEXT:   IN 10H\n"
    "        OUT 0F0H\n"
    "        ADD A\n"
    "        OUT 0F1H\n"
    "        DCR B\n"
    "        JNZ NEXT\n"
    "        IN 10H\n"
    "        STA 2000H\n"
    "        HLT\n"
    "        END\n";

TEST_F(CheckTest, InputSequencesAndOutputExpectations) {
  Write("ports.zam", kPortProgram);
  Write("ports.zct",
        "source ports.zam\nset PC=1000H\ninput 10H = 01 02 03\n"
        "case echo\nrun\nexpect output F0H = 01 02 03\nexpect output F1 = 02 04 06\nexpect [2000H]=03 port(F0)=03\n"
        "case wrong\nrun\nexpect output F0H = 01 02 04\nexpect output F2H = 01\n"
        "case constant\nport 10 = 07\nrun\nexpect output F0H = 07 07 07\n");
  EXPECT_EQ(Check("ports.zct"), zam::check::kExitFailed);
  const std::string out = out_.str();
  // MVI B (7); three passes of IN (10), OUT (10), ADD A (4), OUT (10), DCR B (4) and JNZ (10, 10,
  // then 7 not taken): 141; IN (10), STA (13), HLT (5): 22 instructions, 176 cycles.
  EXPECT_EQ(out.substr(0, out.find("FAIL")), "ok   echo       22 instructions   176 cycles\n") << out;
  EXPECT_NE(out.find("FAIL wrong      22 instructions   176 cycles\n"
                     "     expected output F0H=01 02 04, found output F0H=01 02 03\n"
                     "     expected output F2H=01, found output F2H=(nothing)\n"
                     "ok   constant"),
            std::string::npos)
      << out;
}

// RST 7.5 and 6.5 both store 55H at 2000H; the program sets the mask from 2001H, enables the
// interrupts and waits in HLT; behind the HLT a second HLT ends it.
const char* const kInterruptProgram =
    "        ORG 0034H\n"
    "        JMP ISR\n"
    "        ORG 003CH\n"
    "        JMP ISR\n"
    "        ORG 1000H\n"
    "        LXI SP,3000H\n"
    "        LDA 2001H\n"
    "        SIM\n"
    "        EI\n"
    "        HLT\n"
    "        HLT\n"
    "ISR:    MVI A,55H\n"
    "        STA 2000H\n"
    "        RET\n"
    "        END\n";

TEST_F(CheckTest, InterruptsAsTheKeysOfARunRaiseThem) {
  Write("int.zam", kInterruptProgram);
  Write("int.zct",
        "source int.zam\nset PC=1000H\n"
        "case waited\nmemory 2001H = 08\ninterrupt 7.5 after 100 instructions\nrun\nexpect [2000H]=55\ncycles 93\n"
        "case after-hlt\nmemory 2001H = 08\ninterrupt 7.5 after 5 instructions\nrun\nexpect [2000H]=55\n"
        "case right-after-ei\nmemory 2001H = 08\ninterrupt 7.5 after 4 instructions\nrun\nexpect [2000H]=00\n"
        "case masked\nmemory 2001H = 0CH\ninterrupt 7.5 after 5 instructions\nrun\nexpect [2000H]=00\n"
        "case unmasked\nmemory 2001H = 0CH\ninterrupt 6.5 after 5 instructions\nrun\nexpect [2000H]=55\n"
        "case start-up-mask\nmemory 2001H = 00\ninterrupt 6.5 after 5 instructions\nrun\nexpect [2000H]=00\n");
  // LXI SP (10), LDA (13), SIM (4), EI (4), HLT (5): 36 cycles in 5 instructions. An accepted
  // interrupt: 12, then JMP (10), MVI (7), STA (13), RET (10) and the second HLT (5): 93 in 10.
  EXPECT_EQ(Check("int.zct"), zam::check::kExitPassed) << out_.str();
  EXPECT_EQ(out_.str(),
            "ok   waited           10 instructions   93 cycles\n"
            "ok   after-hlt        10 instructions   93 cycles\n"
            "ok   right-after-ei   5 instructions   36 cycles\n"
            "ok   masked           5 instructions   36 cycles\n"
            "ok   unmasked         10 instructions   93 cycles\n"
            "ok   start-up-mask    5 instructions   36 cycles\n");
}

TEST_F(CheckTest, PointsAndDefaultsForTheWholeFile) {
  Write("loop.zam", "        ORG 1000H\nAGAIN:  JMP AGAIN\n        END\n");
  Write("good.zam", "        ORG 1000H\n        MVI A,1\n        HLT\n        END\n");
  Write("defaults.zct",
        "source good.zam\nset PC=1000H\nlimit 100\npoints 2\n"
        "case passes\nrun\nexpect A=01\n"
        "case worth-more\npoints 5\nrun\nexpect A=01\n"
        "case endless\nsource loop.zam\nrun\nexpect A=01\n"
        "case own-limit\nsource loop.zam\nlimit 7\nrun\nexpect A=01\n"
        "case run-limit\nsource loop.zam\nlimit 7\nrun limit 3\nexpect A=01\n");
  EXPECT_EQ(Check("defaults.zct"), zam::check::kExitFailed);
  EXPECT_EQ(out_.str(),
            "ok   passes       2 instructions   12 cycles   2 of 2 points\n"
            "ok   worth-more   2 instructions   12 cycles   5 of 5 points\n"
            "FAIL endless      100 instructions   1000 cycles   0 of 2 points\n"
            "     the limit of 100 instructions was reached at PC=1000H\n"
            "FAIL own-limit    7 instructions   70 cycles   0 of 2 points\n"
            "     the limit of 7 instructions was reached at PC=1000H\n"
            "FAIL run-limit    3 instructions   30 cycles   0 of 2 points\n"
            "     the limit of 3 instructions was reached at PC=1000H\n"
            "7 of 13 points\n");
  Write("twice.zct", "source good.zam\nlimit 5\nlimit 6\nrun\nexpect A=01\n");
  EXPECT_EQ(Check("twice.zct"), zam::check::kExitBadTestFile);
  EXPECT_EQ(err_.str(), Path("twice.zct") + ":3: a second limit line\n");
}

TEST_F(CheckTest, ManyFilesSideBySideReportInTheOrderNamed) {
  std::vector<std::string> paths;
  std::string expected;
  for (int i = 0; i < 12; ++i) {
    // Each file its own program: file i loads i into A; every third one expects wrongly.
    const std::string name = "f" + std::to_string(i);
    char program[96];
    std::snprintf(program, sizeof program, "        ORG 1000H\n        MVI A,%02XH\n        HLT\n        END\n", i);
    Write(name + ".zam", program);
    char test[128];
    std::snprintf(test, sizeof test, "source %s.zam\nset PC=1000H\nrun\nexpect A=%02X\n", name.c_str(),
                  i % 3 == 2 ? i + 1 : i);
    Write(name + ".zct", test);
    paths.push_back(Path(name + ".zct"));
    if (i % 3 == 2) {
      char failure[64];
      std::snprintf(failure, sizeof failure, "          expected A=%02X, found A=%02X\n", i + 1, i);
      expected += "FAIL " + paths.back() + "   1 case, 1 failed\n     FAIL " + name +
                  "   2 instructions   12 cycles\n" + failure;
    } else {
      expected += "ok   " + paths.back() + "   1 case\n";
    }
  }
  expected += "12 files, 12 cases, 4 failed\n";
  for (unsigned jobs : {1u, 4u, 0u}) {
    zam::check::CheckOptions options;
    options.jobs = jobs;
    out_.str("");
    EXPECT_EQ(zam::check::CheckFiles(paths, options, out_, err_), zam::check::kExitFailed) << jobs;
    EXPECT_EQ(out_.str(), expected) << "jobs " << jobs;
  }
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
