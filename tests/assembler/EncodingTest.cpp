// Every mnemonic and register form against Intel's opcode map, and the operands each register
// position refuses.
#include <gtest/gtest.h>

#include <set>

#include "assembler/AssemblerTestSupport.h"
#include "support/IntelOpcodeMap.h"

namespace {

using zam::testing::AssemblyFixture;
using zam::testing::kIntelOpcodeMap;
using zam::testing::kUntouched;
using Bytes = std::vector<std::uint8_t>;

using EncodingTest = AssemblyFixture;

// The source line for an opcode map entry, with A5H for a byte and 1234H for a word operand.
std::string SourceFor(std::string_view entry, std::string& expectedOperand) {
  std::string line(entry);
  if (const auto at = line.find("d16"); at != std::string::npos) {
    // In the map's entries d16 stands for a word operand. The processor stores its low byte first,
    // so 1234H is expected as 34 12. Neither byte is zero, which matters because a zero would end
    // the literal early.
    line.replace(at, 3, "1234H");
    expectedOperand = "\x34\x12";
  } else if (const auto byte = line.find("d8"); byte != std::string::npos) {
    // The leading 0 makes this a number; A5H would start with a letter and read as a name.
    line.replace(byte, 2, "0A5H");
    expectedOperand = "\xA5";
  } else {
    expectedOperand.clear();
  }
  return line;
}

TEST_F(EncodingTest, EveryOpcodeOfTheMapAssemblesFromItsMnemonic) {
  std::string text = "ORG 1000H\r\n";
  Bytes expected;
  std::set<std::string> mnemonics;
  for (std::size_t opcode = 0; opcode < kIntelOpcodeMap.size(); ++opcode) {
    // An opcode without an entry has no mnemonic to assemble, so it adds neither text nor expected
    // bytes.
    if (kIntelOpcodeMap[opcode].empty()) continue;
    std::string operand;
    text += "  " + SourceFor(kIntelOpcodeMap[opcode], operand) + "\r\n";
    expected.push_back(static_cast<std::uint8_t>(opcode));
    // The cast undoes the sign a plain char may carry: A5 must not arrive as a negative value.
    for (char c : operand) expected.push_back(static_cast<std::uint8_t>(c));
    // An entry without a blank is taken whole, since find then gives npos. The set counts the many
    // MOV forms once.
    mnemonics.insert(std::string(kIntelOpcodeMap[opcode].substr(0, kIntelOpcodeMap[opcode].find(' '))));
  }
  ASSERT_EQ(mnemonics.size(), 80u);  // the table itself covers the whole instruction set
  AssembleText(text + "END\r\n");
  EXPECT_EQ(assembler.errorCount(), 0);
  const Bytes actual = MemoryAt(0x1000, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "byte " << i << " at " << std::hex << 0x1000 + i;
  // The byte behind the last instruction shows that nothing was stored beyond the expected length.
  EXPECT_EQ(memory.Read(static_cast<std::uint16_t>(0x1000 + expected.size())), kUntouched);
}

TEST_F(EncodingTest, EachInstructionAloneGivesItsBytes) {
  // The same table, one instruction per assembly, so a wrong length cannot hide behind the next one.
  for (std::size_t opcode = 0; opcode < kIntelOpcodeMap.size(); ++opcode) {
    if (kIntelOpcodeMap[opcode].empty()) continue;
    std::string operand;
    const std::string line = SourceFor(kIntelOpcodeMap[opcode], operand);
    // Earlier rounds stored code here. Four bytes cover the longest instruction, three bytes, and
    // the one checked after it.
    for (int i = 0; i < 4; ++i) memory.Write(static_cast<std::uint16_t>(0x2000 + i), kUntouched);
    Assemble({"ORG 2000H", line, "END"});
    Bytes expected{static_cast<std::uint8_t>(opcode)};
    for (char c : operand) expected.push_back(static_cast<std::uint8_t>(c));
    // An instruction that came out too long would overwrite this byte.
    expected.push_back(kUntouched);
    EXPECT_EQ(MemoryAt(0x2000, expected.size()), expected) << line;
    EXPECT_EQ(assembler.errorCount(), 0) << line;
  }
}

TEST_F(EncodingTest, LowerCaseSourceGivesTheSameBytes) {
  Assemble({"org 100h", "mvi a,0ffh", "lxi sp,1000h", "push psw", "mov m,a", "Rst 7", "end"});
  EXPECT_EQ(MemoryAt(0x100, 8), (Bytes{0x3E, 0xFF, 0x31, 0x00, 0x10, 0xF5, 0x77, 0xFF}));
}

TEST_F(EncodingTest, RegisterPositionsRefuseWhatTheirSetDoesNotHold) {
  // MOV M,M would fall on 76, the opcode of HLT. ORA and POP lack their operand, and LOOP is
  // reported as a wrong register, not as an undeclared label.
  const char* refused[] = {
      "PUSH SP", "POP SP",   "PUSH M",    "LDAX H",  "STAX SP", "LDAX M", "INX PSW",    "DCX M",
      "DAD A",   "INX Q",    "ADD SP",    "CMP PSW", "INR SP",  "DCR 5",  "MOV A,SP",   "MOV PSW,A",
      "MOV M,M", "MVI SP,1", "LXI PSW,1", "LXI M,1", "ORA",     "POP",    "MOV A,LOOP", "STAX 0",
  };
  for (const char* line : refused) {
    for (int i = 0; i < 4; ++i) memory.Write(static_cast<std::uint16_t>(0x100 + i), kUntouched);
    Assemble({"ORG 100H", line, "END"});
    const auto errors = ErrorSummary();
    ASSERT_EQ(errors.size(), 1u) << line;
    EXPECT_NE(errors[0].find(":Register hier nicht zugelassen"), std::string::npos) << line;
    // The opcode is given up along with the error, so not even a first byte remains.
    EXPECT_EQ(MemoryAt(0x100, 3), (Bytes{kUntouched, kUntouched, kUntouched})) << line;
  }
}

TEST_F(EncodingTest, OperandValuesKeepTheirLowBytesAndWordsGoLowByteFirst) {
  // 300 is 12CH and leaves 2C, 256 leaves 00, and 70000 is 11170H, which leaves 1170H, stored as
  // 70 11.
  Assemble({"ORG 100H", "MVI A,300", "ADI 1FFH", "OUT 256", "LXI H,70000", "DW 1234H 65535", "ACI 5", "END"});
  EXPECT_EQ(MemoryAt(0x100, 15),
            (Bytes{0x3E, 0x2C, 0xC6, 0xFF, 0xD3, 0x00, 0x21, 0x70, 0x11, 0x34, 0x12, 0xFF, 0xFF, 0xCE, 0x05}));
}

}  // namespace
