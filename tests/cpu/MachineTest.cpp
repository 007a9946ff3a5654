// The machine state the CPU works on: 16-bit memory access wrapping at FFFF, the reduced memory
// switch, the start-up state and the register part of RESET.
#include <gtest/gtest.h>

#include "cpu/CpuTestSupport.h"
#include "cpu/Machine.h"

using zam::cpu::Machine;

namespace {

TEST(MachineState, WordAccessWrapsAtFFFF) {
  Machine machine = cputest::MakeBaseMachine();
  // The word at FFFF has its low byte there and its high byte at 0000, so 34 and 12 read back as
  // 1234; writing ABCD puts CD at FFFF and AB at 0000.
  machine.memory.Write(0xFFFF, 0x34);
  machine.memory.Write(0x0000, 0x12);
  EXPECT_EQ(machine.memory.ReadWord(0xFFFF), 0x1234);
  machine.memory.WriteWord(0xFFFF, 0xABCD);
  EXPECT_EQ(machine.memory.Read(0xFFFF), 0xCD);
  EXPECT_EQ(machine.memory.Read(0x0000), 0xAB);
}

TEST(MachineState, OnlyAnUpperCaseSlashLAnywhereSelectsReducedMemory) {
  struct Row {
    std::vector<std::string> arguments;
    std::size_t size;
  };
  // The switch must be a whole argument: "/LX" keeps the full 64 KiB, while "/L" counts even in
  // third place.
  const Row rows[] = {
      {{}, 0x10000}, {{"/l"}, 0x10000}, {{"/L"}, 0x1000}, {{"X.ZAM", "/H", "/L"}, 0x1000}, {{"/LX"}, 0x10000}};
  for (const Row& row : rows) {
    Machine machine;
    ASSERT_TRUE(zam::cpu::InitMachine(machine, row.arguments, 1u << 20));
    EXPECT_EQ(machine.memory.Size(), row.size) << ::testing::PrintToString(row.arguments);
  }
  // Without the switch the block takes 0x10000 bytes; a limit of 0x8000 is half that, so
  // initialisation has to return false.
  Machine tooSmall;
  EXPECT_FALSE(zam::cpu::InitMachine(tooSmall, {}, 0x8000));
}

TEST(MachineState, ResetClearsRegistersAndHaltOnly) {
  Machine machine = cputest::MakeBaseMachine();
  // IE, EP, MASK, the port and the memory byte get nonzero values and are absent from the expected
  // changes below, so a reset that cleared one of them would show up as a difference.
  cputest::Apply(machine, "F=FF HALT=1 IE=1 EP=1 MASK=05 P[10]=77 [4000]=66");
  Machine expected = machine;
  cputest::Apply(expected, "A=00 B=00 C=00 D=00 E=00 H=00 L=00 SP=0000 PC=0000 F=00 HALT=0");
  zam::cpu::ResetRegisters(machine);
  EXPECT_EQ(cputest::Differences(expected, machine), "");
}

}  // namespace
