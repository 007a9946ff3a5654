// Sources no one should write: binary garbage, random token soup, overlong lines, no END, code
// that wraps past FFFF, thousands of undefined names or chained definitions. Each one must assemble
// to its errors and end, with every error in the listing and a HEX file whose records add up.
#include <gtest/gtest.h>

#include <random>

#include "assembler/AssemblerTestSupport.h"
#include "common/HexFormat.h"
#include "support/ProgramHarness.h"

namespace {

using zam::testing::AssemblyFixture;

class RobustnessTest : public AssemblyFixture {
 protected:
  // Assembles the text and checks what must hold for any input; returns the error count.
  int AssembleAndCheck(const std::string& text, const std::string& label) {
    AssembleText(text);
    const auto errors = Errors();
    EXPECT_EQ(static_cast<int>(errors.size()), assembler.errorCount()) << label;
    EXPECT_EQ(assembler.locationCounter(), 0) << label;
    const auto hex = Hex();
    EXPECT_FALSE(hex.empty()) << label;
    for (const std::string& line : hex) {
      zam::common::HexRecord record;
      EXPECT_TRUE(zam::common::ParseHexRecord(line, record)) << label << ": " << line;
      EXPECT_LE(record.count, 16) << label;
    }
    return assembler.errorCount();
  }
};

std::string RandomBytes(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>(byte(random)));
  return text;
}

std::string TokenSoup(std::mt19937& random, std::size_t tokens) {
  // clang-format off
  static const char* const kWords[] = {
      "MVI", "A", ",", ":", ";", "1F", "8O", "JMP", "ORG", "0FFFFH", "EQU", "DB", "DW", "X1", "X2", "\r\n",
      "\r\n", "MOV", "M", "RST", "9", "ACI", "base", "16", ":=", "<=", ">", "LXI", "SP", "PUSH", "PSW", "\t",
      "LOOP:", "X1:", "CALL", "X2", "0ABCDEF0123H", "11111111111111B", "\x84", "\x1A", "END",
      // Forms of the extended syntax.
      "'", "\"", "'AB'", "(", ")", "+", "-", "*", "/", "/*", "*/", "//", "$", "HIGH(", "LOW", ".DB", ".ORG", "DS",
      "TITLE", "X_1.Y", "FFH", "$1F", "1/0", "'A'",
  };
  // clang-format on
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
  std::string text;
  for (std::size_t i = 0; i < tokens; ++i) {
    text += kWords[pick(random)];
    text += ' ';
  }
  return text;
}

TEST_F(RobustnessTest, BinaryGarbage) {
  for (const auto syntax : {zam::assembler::Syntax::Standard, zam::assembler::Syntax::Extended}) {
    assembler.SetSyntax(syntax);
    std::mt19937 random(2024);
    for (int round = 0; round < 30; ++round)
      AssembleAndCheck(RandomBytes(random, 4096), "garbage " + std::to_string(round));
  }
}

TEST_F(RobustnessTest, RandomTokenSoup) {
  for (const auto syntax : {zam::assembler::Syntax::Standard, zam::assembler::Syntax::Extended}) {
    assembler.SetSyntax(syntax);
    std::mt19937 random(99);
    for (int round = 0; round < 60; ++round) AssembleAndCheck(TokenSoup(random, 600), "soup " + std::to_string(round));
  }
}

TEST_F(RobustnessTest, GeneratedExtremes) {
  struct Case {
    std::string label;
    std::string text;
    int errors;  // -1: any number
  };
  std::vector<Case> cases;
  // The cut line and the unknown name.
  cases.push_back({"one line of 100000 characters", std::string(100000, 'N') + "\r\nEND\r\n", 2});
  std::string longLines;
  for (int i = 0; i < 2000; ++i) longLines += std::string(300, ';') + "\r\n";
  cases.push_back({"2000 long comment lines without END", longLines, 1});
  cases.push_back({"no END", "ORG 100H\r\nNOP\r\nNOP", 1});
  cases.push_back({"many bad numbers on one line",
                   "DB " +
                       [] {
                         std::string numbers;
                         while (numbers.size() < 250) numbers += "1F ";
                         return numbers;
                       }() +
                       "\r\nEND\r\n",
                   -1});
  std::string undefined = "ORG 100H\r\n";
  for (int i = 0; i < 10000; ++i) undefined += "JMP S" + std::to_string(i) + "\r\n";
  cases.push_back({"10000 undefined symbols", undefined + "END\r\n", 10000});
  std::string chained;
  for (int i = 0; i < 20000; ++i)
    chained += "E" + std::to_string(i) + " EQU " + std::to_string(i) + "\r\nL" + std::to_string(i) + ":\r\n";
  cases.push_back({"20000 EQU lines and labels", chained + "END\r\n", 0});
  std::string labelsInARow;
  for (int i = 0; i < 40; ++i) labelsInARow += "Q" + std::to_string(i) + ": ";
  cases.push_back({"labels in a row", labelsInARow + "NOP\r\nEND\r\n", 0});
  cases.push_back({"only control characters", std::string("\x01\x02\x03\x00\x7F\r\n", 6) + "END", 1});
  std::string wrap = "ORG 0FFF0H\r\n";
  for (int i = 0; i < 30000; ++i) wrap += "LXI H,1234H\r\n";
  cases.push_back({"code wrapping past FFFF (last, so that its bytes stay)", wrap + "END\r\n", 0});

  for (const Case& c : cases) {
    const int errors = AssembleAndCheck(c.text, c.label);
    if (c.errors >= 0) {
      EXPECT_EQ(errors, c.errors) << c.label;
    }
  }
  // The wrapped code went round memory: 30000 instructions of 3 bytes from FFF0.
  const std::uint16_t last = static_cast<std::uint16_t>(0xFFF0 + 3 * 29999);
  EXPECT_EQ(memory.Read(last), 0x21);
}

TEST_F(RobustnessTest, TenThousandUndefinedSymbolsAreEachListed) {
  std::string text = "ORG 100H\r\n";
  for (int i = 0; i < 10000; ++i) text += "CALL S" + std::to_string(i) + "\r\n";
  AssembleText(text + "END\r\n");
  const auto errors = ErrorSummary();
  ASSERT_EQ(errors.size(), 10000u);
  EXPECT_EQ(errors.front(), "4,10002:Label nicht deklariert: S0 (0100)");
  EXPECT_EQ(errors.back(), "4,10002:Label nicht deklariert: S9999 (762D)");
}

TEST(LineAssemblerRobustness, RandomLinesAtThePromptEndWithEnd) {
  std::mt19937 random(7);
  std::string keys = "A 4000H<Enter>";
  for (int line = 0; line < 40; ++line) {
    std::string text = TokenSoup(random, 8);
    std::string typed;
    for (char c : text) {
      if (c == '\r' || c == '\n' || c == '\x1A' || c == '\t') continue;
      if (c == '<')
        typed += "<lt>";
      else if (static_cast<unsigned char>(c) >= 128)
        typed += "<x84>";
      else
        typed += c;
    }
    // Soup can hold END; the popup then closes early and the rest is typed at the prompt, which is
    // harmless but would no longer test the line assembler.
    if (typed.find("END") != std::string::npos) continue;
    keys += typed + "<Enter>";
  }
  keys += "END<Enter>x";
  zam::testing::ProgramHarness harness;
  const auto run = harness.Run(keys);
  EXPECT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.monitor->popups().ActiveLevel(), 0);
  EXPECT_EQ(run.monitor->state().helpTopic, "Hilfe");
}

}  // namespace
