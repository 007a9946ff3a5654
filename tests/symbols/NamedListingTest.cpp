// Code in the program's names: the disassembler's line with the label column and names for words,
// checked over every opcode of the published map, and the dump line of P with names.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cpu/Machine.h"
#include "debugger/Disassembler.h"
#include "progfiles/MemoryDump.h"
#include "support/IntelOpcodeMap.h"
#include "symbols/ProgramSymbols.h"

namespace {

using zam::debugger::AddressField;
using zam::debugger::DisassembleWithNames;
using zam::symbols::ProgramSymbols;
using zam::symbols::SymbolKind;

zam::cpu::SimMemory FullMemory() {
  zam::cpu::SimMemory memory;
  EXPECT_TRUE(memory.Allocate(zam::cpu::SimMemory::kFullSize));
  return memory;
}

TEST(NamedListing, EveryOpcodeWithAWordThatIsAName) {
  zam::cpu::SimMemory memory = FullMemory();
  ProgramSymbols names;
  names.Replace({{"ZIEL", 0xC35A, SymbolKind::Label}, {"MARKE", 0x4000, SymbolKind::Label}});
  for (unsigned opcode = 0; opcode < 256; ++opcode) {
    memory.Write(0x4000, static_cast<std::uint8_t>(opcode));
    memory.Write(0x4001, 0x5A);
    memory.Write(0x4002, 0xC3);
    const std::string expected = zam::testing::PublishedLine(zam::testing::kIntelOpcodeMap[opcode], "ZIEL");
    EXPECT_EQ(DisassembleWithNames(memory, 0x4000, AddressField::Shown, names).text, "4000: MARKE:    " + expected)
        << "opcode " << std::hex << opcode;
    EXPECT_EQ(DisassembleWithNames(memory, 0x4000, AddressField::Omitted, names).text, "MARKE:    " + expected)
        << "opcode " << std::hex << opcode;
  }
}

TEST(NamedListing, LabelColumnAndNamesOfValues) {
  zam::cpu::SimMemory memory = FullMemory();
  ProgramSymbols names;
  names.Replace({{"SCHLEIFE", 0x1002, SymbolKind::Label},
                 {"PUFFER", 0x2000, SymbolKind::Equate},
                 {"NEUNZEICH", 0x1005, SymbolKind::Label}});
  const std::uint8_t program[] = {0x00, 0x00, 0x05, 0xC2, 0x02, 0x10, 0x21, 0x00, 0x20, 0x21, 0x01, 0x20};
  for (std::size_t i = 0; i < sizeof program; ++i) memory.Write(static_cast<std::uint16_t>(0x1000 + i), program[i]);
  EXPECT_EQ(DisassembleWithNames(memory, 0x1002, AddressField::Shown, names).text, "1002: SCHLEIFE: DCR  B");
  EXPECT_EQ(DisassembleWithNames(memory, 0x1003, AddressField::Shown, names).text, "1003:           JNZ  SCHLEIFE");
  // An EQU name stands for its value; a label of nine letters fills the column and keeps a blank.
  EXPECT_EQ(DisassembleWithNames(memory, 0x1006, AddressField::Shown, names).text, "1006:           LXI  H,PUFFER");
  EXPECT_EQ(DisassembleWithNames(memory, 0x1005, AddressField::Omitted, names).text, "NEUNZEICH: ---- ");
  // A value without a name stays a number.
  EXPECT_EQ(DisassembleWithNames(memory, 0x1009, AddressField::Shown, names).text, "1009:           LXI  H,2001");

  // P's line: the bytes as always, then the instruction with the label column.
  EXPECT_EQ(zam::progfiles::FormatDumpLine(memory, 0x1003, &names).text, "1003: C2 02 10             JNZ  SCHLEIFE");
  EXPECT_EQ(zam::progfiles::FormatDumpLine(memory, 0x1003).text, "1003: C2 02 10   JNZ  1002");
}

}  // namespace
