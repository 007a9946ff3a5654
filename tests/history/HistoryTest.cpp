// Stepping back: the whole machine (memory, registers, flags, ports, control state, clock cycles)
// after every step back equals the snapshot taken going forward at that point. Over random programs
// in both memory sizes, with interrupts accepted and masked, HLT, IN and OUT, EI and DI with the
// delay, self-modifying writes everywhere, and recorded blocks with stop addresses, stop conditions
// and a trail; over the instruction stream of the exerciser's first groups (every accumulator
// operation over operands and flags); and over more steps than the ring holds.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "cpu/CpuTestSupport.h"
#include "cpu/Execute.h"
#include "history/History.h"

namespace {

using zam::cpu::Machine;
using zam::history::History;

// A random machine (cputest's) whose interrupt mask, interrupt switch and cycle count are random
// too.
Machine RandomMachine(std::mt19937& random, std::size_t size) {
  Machine machine = cputest::RandomMachine(random, size);
  std::uniform_int_distribution<int> byte(0, 255);
  machine.control.interruptMask = static_cast<std::uint8_t>(byte(random) & 7);
  machine.control.interruptsEnabled = static_cast<std::uint8_t>(byte(random) & 1);
  machine.cycles = static_cast<std::uint64_t>(byte(random)) * 1000;
  return machine;
}

// Steps back one at a time from the newest snapshot to the oldest; `sizes[i]` is the history's size
// when `snapshots[i]` was taken.
void ExpectStepsBackThrough(History& history, Machine& machine, const std::vector<Machine>& snapshots,
                            const std::vector<std::size_t>& sizes, const std::string& what) {
  for (std::size_t i = snapshots.size(); i-- > 0;) {
    ASSERT_LE(sizes[i], history.Size()) << what;
    const std::size_t steps = history.Size() - sizes[i];
    ASSERT_EQ(history.StepBack(machine, steps), steps) << what;
    const std::string differences = cputest::Differences(snapshots[i], machine);
    ASSERT_TRUE(differences.empty()) << what << ", back to snapshot " << i << ": " << differences;
    ASSERT_TRUE(snapshots[i] == machine) << what << ", snapshot " << i;
  }
}

TEST(History, StepsBackToEverySnapshotOfRandomPrograms) {
  std::mt19937 random(1977);
  std::uniform_int_distribution<int> dice(0, 99);
  std::uniform_int_distribution<int> address(-1, 0xFFFF);
  for (const std::size_t size : {zam::cpu::SimMemory::kFullSize, zam::cpu::SimMemory::kReducedSize}) {
    for (int program = 0; program < 30; ++program) {
      Machine machine = RandomMachine(random, size);
      History history;
      std::vector<Machine> snapshots{machine};
      std::vector<std::size_t> sizes{0};
      std::array<zam::cpu::TrailEntry, 64> trail{};
      for (int operation = 0; operation < 200; ++operation) {
        const int roll = dice(random);
        if (roll < 10) {
          // An interrupt request, as the keys and the commands 5, 6 and 7 make it (masked or not).
          history.RequestInterrupt(machine, 5 + roll % 3);
        } else if (roll < 15) {
          history.Execute(machine);  // the interrupt command's one instruction: no pending enable
        } else if (machine.control.halted != 0) {
          continue;  // a halted CPU runs nothing until an interrupt
        } else if (roll < 25) {
          // A block as a run makes it, with stop addresses, watchpoint-like conditions and a trail
          // (its first step puts a pending enable into force, as a run's first step does).
          const zam::cpu::StopCondition conditions[] = {
              {zam::cpu::WatchedItem::Register, zam::cpu::RegisterIndex::A, 0,
               static_cast<std::uint16_t>(dice(random))},
              {zam::cpu::WatchedItem::Memory, zam::cpu::RegisterIndex::PC, static_cast<std::uint16_t>(address(random)),
               static_cast<std::uint16_t>(dice(random))}};
          history.RunBlock(machine, 1 + static_cast<std::uint64_t>(dice(random) % 64), address(random), address(random),
                           roll % 2 == 0 ? trail.data() : nullptr, conditions, 2);
        } else {
          history.Step(machine);
        }
        snapshots.push_back(machine);
        sizes.push_back(history.Size());
      }
      ExpectStepsBackThrough(history, machine, snapshots, sizes,
                             "memory " + std::to_string(size) + ", program " + std::to_string(program));
    }
  }
}

// The exerciser's first groups as one instruction stream: for each accumulator operation (ADD to CMP,
// on B, on M and immediate) and a spread of accumulators, operands and flag bytes, the operands are
// loaded (flags through PUSH and POP PSW), the operation runs, and its result is pushed.
TEST(History, StepsBackThroughTheExercisersAccumulatorGroups) {
  Machine machine = cputest::MakeBaseMachine();
  std::vector<std::uint8_t> code;
  auto emit = [&](std::initializer_list<unsigned> bytes) {
    for (const unsigned b : bytes) code.push_back(static_cast<std::uint8_t>(b));
  };
  emit({0x31, 0x00, 0xF0});  // LXI SP,F000
  emit({0x21, 0x00, 0xC0});  // LXI H,C000, behind the code and below the stack
  for (unsigned group = 0; group < 8; ++group) {
    for (unsigned a = 0; a < 256; a += 37) {
      for (unsigned operand = 0; operand < 256; operand += 51) {
        for (const unsigned flags : {0x00u, 0x01u, 0x10u, 0xD7u}) {
          emit({0x01, flags, a});                // LXI B,a:flags
          emit({0xC5, 0xF1});                    // PUSH B, POP PSW
          emit({0x06, operand, 0x36, operand});  // MVI B,operand  MVI M,operand
          emit({0x80 + 8 * group});              // op B
          emit({0xF5, 0xF1});                    // PUSH PSW, POP PSW
          emit({0x86 + 8 * group});              // op M
          emit({0xC6 + 8 * group, operand});     // op immediate
          emit({0xF5, 0x23});                    // PUSH PSW (the stack grows), INX H
        }
      }
    }
  }
  emit({0x76});  // HLT
  ASSERT_LT(code.size(), 0xE000u);
  for (std::size_t i = 0; i < code.size(); ++i) machine.memory.Write(static_cast<std::uint16_t>(0x0100 + i), code[i]);

  History history;
  const Machine start = machine;
  std::vector<Machine> snapshots{machine};
  std::vector<std::size_t> sizes{0};
  std::vector<zam::cpu::RegisterFile> registers{machine.registers};
  while (machine.control.halted == 0) {
    ASSERT_LT(history.Size(), 100'000u) << "the stream does not reach its HLT";
    history.Step(machine);
    registers.push_back(machine.registers);
    if (history.Size() % 997 == 0) {
      snapshots.push_back(machine);
      sizes.push_back(history.Size());
    }
  }
  ASSERT_LT(history.Size(), zam::history::kCapacity);
  // Every step back gives the registers of its step; the snapshots give the whole machine.
  const Machine end = machine;
  for (std::size_t i = registers.size(); i-- > 1;) {
    ASSERT_EQ(machine.registers, registers[i]) << "step " << i;
    ASSERT_EQ(history.StepBack(machine, 1), 1u);
  }
  EXPECT_EQ(cputest::Differences(start, machine), "");
  EXPECT_TRUE(history.Empty());

  // Once more forward, then back in strides to the whole-machine snapshots.
  History again;
  machine = start;
  while (machine.control.halted == 0) again.Step(machine);
  ASSERT_TRUE(machine == end);
  ExpectStepsBackThrough(again, machine, snapshots, sizes, "accumulator groups");
}

// Beyond the ring's capacity the oldest steps go; the newest kCapacity step back exactly.
TEST(History, TheRingKeepsTheNewestSteps) {
  Machine machine = cputest::MakeBaseMachine();
  // A loop that writes the stack and memory on every pass: INX H, MOV M,L, PUSH H, POP D, JMP 0100.
  cputest::PlaceBytes(machine, 0x0100, "23 75 E5 D1 C3 00 01");
  History history;
  const std::size_t extra = 12345;
  for (std::size_t i = 0; i < extra; ++i) history.Step(machine);
  const Machine oldest = machine;
  for (std::size_t i = 0; i < zam::history::kCapacity; ++i) history.Step(machine);
  EXPECT_EQ(history.Size(), zam::history::kCapacity);
  EXPECT_EQ(history.StepBack(machine, zam::history::kCapacity + 10), zam::history::kCapacity);
  EXPECT_EQ(cputest::Differences(oldest, machine), "");
  EXPECT_TRUE(history.Empty());
  EXPECT_EQ(history.StepBack(machine, 1), 0u);
}

}  // namespace
