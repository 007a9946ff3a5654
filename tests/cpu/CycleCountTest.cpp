// Clock cycles per instruction against Intel's published 8085 timing, typed in here by opcode:
// "7/10" is the figure when a conditional jump, call or return is not taken / taken. The ten
// undefined opcodes run as NOP and count NOP's 4.
#include <gtest/gtest.h>

#include <string>

#include "cpu/CpuTestSupport.h"
#include "cpu/Execute.h"

namespace {

// clang-format off
const char* const kIntelCycles[256] = {
    // x0     x1    x2    x3    x4    x5    x6    x7    x8     x9    xA    xB    xC      xD    xE    xF
    "4",    "10", "7",   "6",  "4",    "4",  "7",  "4",  "4",    "10", "7",   "6",  "4",    "4",  "7",  "4",   // 0x
    "4",    "10", "7",   "6",  "4",    "4",  "7",  "4",  "4",    "10", "7",   "6",  "4",    "4",  "7",  "4",   // 1x
    "4",    "10", "16",  "6",  "4",    "4",  "7",  "4",  "4",    "10", "16",  "6",  "4",    "4",  "7",  "4",   // 2x
    "4",    "10", "13",  "6",  "10",   "10", "10", "4",  "4",    "10", "13",  "6",  "4",    "4",  "7",  "4",   // 3x
    "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // 4x
    "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // 5x
    "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // 6x
    "7",    "7",  "7",   "7",  "7",    "7",  "5",  "7",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // 7x
    "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // 8x
    "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // 9x
    "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // Ax
    "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",  "4",    "4",  "4",   "4",  "4",    "4",  "7",  "4",   // Bx
    "6/12", "10", "7/10", "10", "9/18", "12", "7",  "12", "6/12", "10", "7/10", "4",  "9/18", "18", "7",  "12",  // Cx
    "6/12", "10", "7/10", "10", "9/18", "12", "7",  "12", "6/12", "4",  "7/10", "10", "9/18", "4",  "7",  "12",  // Dx
    "6/12", "10", "7/10", "16", "9/18", "12", "7",  "12", "6/12", "6",  "7/10", "4",  "9/18", "4",  "7",  "12",  // Ex
    "6/12", "10", "7/10", "4",  "9/18", "12", "7",  "12", "6/12", "6",  "7/10", "4",  "9/18", "4",  "7",  "12",  // Fx
};
// clang-format on

struct Outcome {
  std::uint64_t cycles;
  bool taken;  // control went elsewhere than the next instruction, or a return popped
};

// Runs the opcode once at 4000 with the operand word 5000 after it and the given flag byte.
Outcome RunOnce(unsigned opcode, std::uint8_t flags) {
  zam::cpu::Machine machine = cputest::MakeBaseMachine();
  machine.registers.SetPC(0x4000);
  machine.registers.flags = flags;
  machine.memory.Write(0x4000, static_cast<std::uint8_t>(opcode));
  machine.memory.Write(0x4001, 0x00);
  machine.memory.Write(0x4002, 0x50);
  const std::uint16_t sp = machine.registers.SP();
  const std::uint64_t before = machine.cycles;
  zam::cpu::StepInstruction(machine);
  const std::uint16_t pc = machine.registers.PC();
  const bool taken = pc == 0x5000 || machine.registers.SP() != sp;
  return {machine.cycles - before, taken};
}

TEST(CycleCount, EveryOpcodeTakesIntelsFigure) {
  for (unsigned opcode = 0; opcode < 256; ++opcode) {
    const std::string figure = kIntelCycles[opcode];
    const Outcome clear = RunOnce(opcode, 0x00);
    const Outcome set = RunOnce(opcode, 0xD5);
    const std::size_t slash = figure.find('/');
    if (slash == std::string::npos) {
      EXPECT_EQ(clear.cycles, std::stoul(figure)) << "opcode " << std::hex << opcode;
      EXPECT_EQ(set.cycles, std::stoul(figure)) << "opcode " << std::hex << opcode;
      continue;
    }
    // A conditional: one of the two flag bytes takes it, the other does not.
    const unsigned long notTaken = std::stoul(figure.substr(0, slash));
    const unsigned long taken = std::stoul(figure.substr(slash + 1));
    EXPECT_NE(clear.taken, set.taken) << "opcode " << std::hex << opcode;
    for (const Outcome& outcome : {clear, set})
      EXPECT_EQ(outcome.cycles, outcome.taken ? taken : notTaken) << "opcode " << std::hex << opcode;
  }
}

TEST(CycleCount, RunsAndInterruptsAddUp) {
  zam::cpu::Machine machine = cputest::MakeBaseMachine();
  // MVI B,03 / DCR B / JNZ 0102 / HLT: 7 + 3 × 4 + 2 × 10 + 7 + 5 = 51.
  cputest::PlaceBytes(machine, 0x0100, "06 03 05 C2 02 01 76");
  EXPECT_EQ(zam::cpu::RunInstructions(machine, 100), 8u);
  EXPECT_EQ(machine.cycles, 51u);
  // An accepted interrupt is a restart of 12 cycles; a masked one costs nothing.
  EXPECT_FALSE(zam::cpu::RequestInterrupt(machine, 5).accepted);
  EXPECT_EQ(machine.cycles, 51u);
  machine.control.interruptMask = 0;
  EXPECT_TRUE(zam::cpu::RequestInterrupt(machine, 5).accepted);
  EXPECT_EQ(machine.cycles, 63u);
}

}  // namespace
