// Instructions per second of the CPU core on a mixed instruction stream: a loop with memory
// reads and writes, arithmetic, a push and pop, a call and return, and conditional and
// unconditional jumps, 14 instructions per pass.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "cpu/Execute.h"
#include "cpu/Machine.h"

namespace {

constexpr std::uint8_t kMixedLoop[] = {
    0x31, 0x00, 0xF0,  // 0100 LXI  SP,F000
    0x21, 0x00, 0x20,  // 0103 LXI  H,2000
    0x0E, 0x00,        // 0106 MVI  C,00
    0x7E,              // 0108 MOV  A,M
    0x81,              // 0109 ADD  C
    0x77,              // 010A MOV  M,A
    0x23,              // 010B INX  H
    0xE5,              // 010C PUSH H
    0xD1,              // 010D POP  D
    0xAB,              // 010E XRA  E
    0xCD, 0x20, 0x01,  // 010F CALL 0120
    0x0D,              // 0112 DCR  C
    0xC2, 0x08, 0x01,  // 0113 JNZ  0108
    0xC3, 0x03, 0x01,  // 0116 JMP  0103
};
constexpr std::uint8_t kSubroutine[] = {
    0xC6, 0x03,  // 0120 ADI  03
    0x07,        // 0122 RLC
    0x12,        // 0123 STAX D
    0xC9,        // 0124 RET
};

zam::cpu::Machine MixedLoopMachine() {
  zam::cpu::Machine machine;
  machine.memory.Allocate(zam::cpu::SimMemory::kFullSize);
  zam::cpu::PrepareMachine(machine);
  for (std::size_t i = 0; i < sizeof kMixedLoop; ++i)
    machine.memory.Write(static_cast<std::uint16_t>(0x0100 + i), kMixedLoop[i]);
  for (std::size_t i = 0; i < sizeof kSubroutine; ++i)
    machine.memory.Write(static_cast<std::uint16_t>(0x0120 + i), kSubroutine[i]);
  machine.registers.SetPC(0x0100);
  return machine;
}

constexpr std::uint64_t kBatch = 1 << 16;

// The counted run, as zam --check uses it: blocks as long as the count.
void BM_RunInstructions(benchmark::State& state) {
  zam::cpu::Machine machine = MixedLoopMachine();
  std::uint64_t executed = 0;
  for (auto _ : state) {
    executed += zam::cpu::RunInstructions(machine, kBatch);
    benchmark::DoNotOptimize(machine.registers.slot.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(executed));
}
BENCHMARK(BM_RunInstructions);

// One StepInstruction per instruction with the halt test in front, as a single step (T) and the
// counted trace call it: a block of one instruction each.
void BM_StepInstruction(benchmark::State& state) {
  zam::cpu::Machine machine = MixedLoopMachine();
  std::uint64_t executed = 0;
  for (auto _ : state) {
    for (std::uint64_t i = 0; i < kBatch; ++i) {
      if (machine.control.halted != 0) break;
      zam::cpu::StepInstruction(machine);
    }
    executed += kBatch;
    benchmark::DoNotOptimize(machine.registers.slot.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(executed));
}
BENCHMARK(BM_StepInstruction);

}  // namespace
