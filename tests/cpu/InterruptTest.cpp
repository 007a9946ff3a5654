// Sequences of instructions around the control state: the EI delay as the single step applies it,
// the interrupt entry with its mask, HLT and the counted run, and the reduced memory mode.
#include <gtest/gtest.h>

#include <random>

#include "cpu/CpuTestSupport.h"
#include "cpu/Execute.h"

using zam::cpu::Machine;
using zam::cpu::RequestInterrupt;
using zam::cpu::StepInstruction;

namespace {

// A base machine as start-up leaves it: mask 7 and RET at the restart and interrupt addresses.
Machine StartedMachine() {
  Machine machine = cputest::MakeBaseMachine();
  zam::cpu::PrepareMachine(machine);
  return machine;
}

TEST(EnableDelay, TheInstructionAfterEIRunsBeforeInterruptsAreOn) {
  Machine machine = StartedMachine();
  cputest::PlaceBytes(machine, 0x0100, "FB 20 00");  // EI; RIM; NOP
  StepInstruction(machine);
  EXPECT_EQ(machine.control.enablePending, 1);
  EXPECT_EQ(machine.control.interruptsEnabled, 0);
  StepInstruction(machine);  // the pending enable is applied first, so RIM sees IE
  EXPECT_EQ(machine.control.enablePending, 0);
  EXPECT_EQ(machine.control.interruptsEnabled, 1);
  EXPECT_EQ(machine.registers.Get(zam::cpu::RegisterIndex::A), 0x0F);  // mask 7, IE in bit 3
}

TEST(EnableDelay, ExecuteInstructionAloneDoesNotApplyIt) {
  Machine machine = StartedMachine();
  cputest::PlaceBytes(machine, 0x0100, "FB 20");
  zam::cpu::ExecuteInstruction(machine);
  zam::cpu::ExecuteInstruction(machine);
  EXPECT_EQ(machine.control.enablePending, 1);
  EXPECT_EQ(machine.control.interruptsEnabled, 0);
  EXPECT_EQ(machine.registers.Get(zam::cpu::RegisterIndex::A), 0x07);
}

TEST(EnableDelay, DIRightAfterEILeavesInterruptsOff) {
  Machine machine = StartedMachine();
  cputest::PlaceBytes(machine, 0x0100, "FB F3");  // EI; DI
  StepInstruction(machine);
  StepInstruction(machine);
  EXPECT_EQ(machine.control.interruptsEnabled, 0);
  EXPECT_EQ(machine.control.enablePending, 0);
}

TEST(Interrupt, MaskedRequestChangesNothing) {
  Machine machine = StartedMachine();
  machine.control.interruptsEnabled = 1;
  for (int number : {5, 6, 7}) {
    const Machine before = machine;
    const auto result = RequestInterrupt(machine, number);
    EXPECT_FALSE(result.accepted) << "interrupt " << number;
    EXPECT_EQ(cputest::Differences(before, machine), "") << "interrupt " << number;
  }
}

TEST(Interrupt, OnlyNumbersFiveToSevenExist) {
  Machine machine = StartedMachine();
  machine.control.interruptMask = 0;
  for (int number : {-1, 0, 4, 8, 55}) {
    const Machine before = machine;
    EXPECT_FALSE(RequestInterrupt(machine, number).accepted) << "interrupt " << number;
    EXPECT_EQ(cputest::Differences(before, machine), "") << "interrupt " << number;
  }
}

TEST(Interrupt, MaskBitsSelectTheInterrupts) {
  struct Row {
    unsigned mask;
    int number;
    bool accepted;
    std::uint16_t vector;
  };
  const Row rows[] = {{0x05, 5, false, 0},     {0x05, 6, true, 0x0034}, {0x05, 7, false, 0}, {0x00, 5, true, 0x002C},
                      {0x03, 7, true, 0x003C}, {0x06, 5, true, 0x002C}, {0x06, 6, false, 0}};
  for (const Row& row : rows) {
    Machine machine = StartedMachine();
    machine.control.interruptMask = static_cast<std::uint8_t>(row.mask);
    machine.control.interruptsEnabled = 1;
    machine.registers.SetPC(0x0123);
    Machine expected = machine;
    if (row.accepted) cputest::Apply(expected, "IE=0 SP=EFFE [EFFF]=01 [EFFE]=23");
    if (row.accepted) expected.registers.SetPC(row.vector);
    const auto result = RequestInterrupt(machine, row.number);
    EXPECT_EQ(result.accepted, row.accepted) << "mask " << row.mask << " interrupt " << row.number;
    EXPECT_EQ(cputest::Differences(expected, machine), "") << "mask " << row.mask << " interrupt " << row.number;
    if (row.accepted) {
      EXPECT_EQ(result.vector, row.vector);
      EXPECT_EQ(result.returnAddress, 0x0123);
      EXPECT_FALSE(result.endedHalt);
    }
  }
}

// MVI A,08; SIM; EI; HLT stepped to the end, then RST 5.5: the halt ends, the address after the
// HLT is pushed, and the RET at 002C returns there with SP as before.
TEST(Interrupt, EndsHaltAndReturnsBehindTheHLT) {
  Machine machine = StartedMachine();
  cputest::PlaceBytes(machine, 0x0100, "3E 08 30 FB 76");
  for (int step = 0; step < 4; ++step) StepInstruction(machine);
  ASSERT_EQ(machine.control.halted, 1);
  ASSERT_EQ(machine.control.interruptMask, 0);
  ASSERT_EQ(machine.control.interruptsEnabled, 1);
  ASSERT_EQ(machine.registers.PC(), 0x0105);

  const auto result = RequestInterrupt(machine, 5);
  EXPECT_TRUE(result.accepted);
  EXPECT_TRUE(result.endedHalt);
  EXPECT_EQ(result.returnAddress, 0x0105);
  EXPECT_EQ(machine.control.halted, 0);
  EXPECT_EQ(machine.control.interruptsEnabled, 0);
  EXPECT_EQ(machine.registers.PC(), 0x002C);
  EXPECT_EQ(machine.registers.SP(), 0xEFFE);
  EXPECT_EQ(machine.memory.Read(0xEFFF), 0x01);
  EXPECT_EQ(machine.memory.Read(0xEFFE), 0x05);

  zam::cpu::ExecuteInstruction(machine);  // the RET put there at start-up
  EXPECT_EQ(machine.registers.PC(), 0x0105);
  EXPECT_EQ(machine.registers.SP(), 0xF000);
}

TEST(Interrupt, PushWrapsWithSPAtZero) {
  Machine machine = StartedMachine();
  cputest::Apply(machine, "MASK=00 SP=0000 PC=1234");
  EXPECT_TRUE(RequestInterrupt(machine, 7).accepted);
  EXPECT_EQ(machine.registers.SP(), 0xFFFE);
  EXPECT_EQ(machine.memory.Read(0xFFFF), 0x12);
  EXPECT_EQ(machine.memory.Read(0xFFFE), 0x34);
  EXPECT_EQ(machine.registers.PC(), 0x003C);
}

TEST(MachineStartUp, RetAtRestartsAndMaskReadsSeven) {
  Machine machine = StartedMachine();
  for (unsigned address : {0x00u, 0x08u, 0x10u, 0x18u, 0x20u, 0x28u, 0x30u, 0x38u, 0x24u, 0x2Cu, 0x34u, 0x3Cu})
    EXPECT_EQ(machine.memory.Read(static_cast<std::uint16_t>(address)), 0xC9) << "address " << address;
  cputest::PlaceBytes(machine, 0x0100, "20");
  zam::cpu::ExecuteInstruction(machine);
  EXPECT_EQ(machine.registers.Get(zam::cpu::RegisterIndex::A), 0x07);
}

TEST(RunInstructions, StopsAfterHLTAndDoesNotRunWhileHalted) {
  Machine machine = StartedMachine();
  cputest::PlaceBytes(machine, 0x0100, "3C 3C 3C 76 3C");  // INR A ×3; HLT; INR A
  EXPECT_EQ(zam::cpu::RunInstructions(machine, 100), 4u);
  EXPECT_EQ(machine.registers.Get(zam::cpu::RegisterIndex::A), 0x3F);
  EXPECT_EQ(machine.registers.PC(), 0x0104);
  EXPECT_EQ(zam::cpu::RunInstructions(machine, 100), 0u);
  EXPECT_EQ(machine.registers.PC(), 0x0104);
}

TEST(RunInstructions, CountsAndAppliesTheEnableDelay) {
  Machine machine = StartedMachine();
  cputest::PlaceBytes(machine, 0x0100, "FB 20 00 00");  // EI; RIM; NOP; NOP
  EXPECT_EQ(zam::cpu::RunInstructions(machine, 2), 2u);
  EXPECT_EQ(machine.registers.Get(zam::cpu::RegisterIndex::A), 0x0F);
  EXPECT_EQ(machine.registers.PC(), 0x0102);
  EXPECT_EQ(zam::cpu::RunInstructions(machine, 0), 0u);
  EXPECT_EQ(machine.registers.PC(), 0x0102);
}

// In the reduced memory mode the 4 KiB block repeats over the address space: every access,
// including the operand fetch and the stack, goes through the mask.
TEST(ReducedMemory, AccessesAreFoldedIntoTheBlock) {
  Machine machine;
  ASSERT_TRUE(zam::cpu::InitMachine(machine, {"/L"}, 1u << 20));
  ASSERT_EQ(machine.memory.Size(), 0x1000u);
  machine.memory.Write(0x0000, 0x32);  // STA 1234 at 0000 (= F000)
  machine.memory.Write(0x0001, 0x34);
  machine.memory.Write(0x0002, 0x12);
  cputest::Apply(machine, "A=5A PC=F000 SP=F000");
  zam::cpu::ExecuteInstruction(machine);
  EXPECT_EQ(machine.memory.Read(0x0234), 0x5A);
  EXPECT_EQ(machine.registers.PC(), 0xF003);

  machine.memory.Write(0x0003, 0xC5);  // PUSH B at F003
  cputest::Apply(machine, "BC=ABCD");
  zam::cpu::ExecuteInstruction(machine);
  EXPECT_EQ(machine.registers.SP(), 0xEFFE);
  EXPECT_EQ(machine.memory.Read(0x0FFF), 0xAB);
  EXPECT_EQ(machine.memory.Read(0x0FFE), 0xCD);

  // JMP at 3FFE (= 0FFE): its address bytes are the last byte of the block and the first.
  machine.memory.Write(0x0FFE, 0xC3);
  machine.memory.Write(0x0FFF, 0x34);
  machine.memory.Write(0x0000, 0x12);
  machine.registers.SetPC(0x3FFE);
  zam::cpu::ExecuteInstruction(machine);
  EXPECT_EQ(machine.registers.PC(), 0x1234);
}

// Any memory content is a program: random bytes run in full and reduced memory (under the
// sanitizers this also shows that nothing reads or writes outside the block), and between
// instructions the registers A..L always hold bytes.
TEST(AnyMemoryContent, RunsWithoutLeavingTheBlock) {
  for (const char* mode : {"", "/L"}) {
    Machine machine;
    ASSERT_TRUE(zam::cpu::InitMachine(machine, {mode}, 1u << 20));
    std::mt19937 random(1234);
    for (std::size_t address = 0; address < machine.memory.Size(); ++address)
      machine.memory.Data()[address] = static_cast<std::uint8_t>(random());
    zam::cpu::PrepareMachine(machine);
    machine.control.interruptMask = 0;
    for (int instruction = 0; instruction < 200000; ++instruction) {
      machine.control.halted = 0;
      StepInstruction(machine);
      if (instruction % 997 == 0) RequestInterrupt(machine, 5 + instruction % 3);
      for (std::size_t slot = 3; slot <= 9; ++slot)
        ASSERT_LE(machine.registers.slot[slot], 0xFF) << "mode '" << mode << "' instruction " << instruction;
    }
  }
}

}  // namespace
