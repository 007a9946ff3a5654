// The blocks of the core against single steps: the same random programs run once one instruction at
// a time and once in blocks of random length with random stop addresses, and the two machines must
// be equal (registers, flags, memory, ports, control state and clock cycles) at every block's end,
// which for blocks of one is after every instruction. The debugger's free run, with its blocks as
// long as the key tests allow, must end where the same number of single steps ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "cpu/CpuTestSupport.h"
#include "cpu/Execute.h"
#include "debugger/RunControl.h"
#include "platform/ScriptedConsole.h"

namespace {

using cputest::RandomMachine;
using zam::cpu::Machine;

// Single steps as the debugger's T makes them, while the CPU is not halted.
std::uint64_t Steps(Machine& machine, std::uint64_t count) {
  std::uint64_t done = 0;
  for (; done < count && machine.control.halted == 0; ++done) zam::cpu::StepInstruction(machine);
  return done;
}

TEST(Blocks, EqualSingleStepsOnRandomPrograms) {
  std::mt19937 random(8085);
  for (const std::size_t size : {zam::cpu::SimMemory::kFullSize, zam::cpu::SimMemory::kReducedSize}) {
    for (int program = 0; program < 40; ++program) {
      Machine blocks = RandomMachine(random, size);
      Machine steps = blocks;
      std::uniform_int_distribution<int> length(1, 40);
      std::uniform_int_distribution<int> address(-1, 0xFFFF);
      for (int block = 0; block < 300 && blocks.control.halted == 0; ++block) {
        zam::cpu::ApplyPendingEnable(blocks);
        const int stop1 = address(random) % 2 == 0 ? -1 : address(random);
        const std::uint16_t before = blocks.registers.PC();
        const zam::cpu::BlockResult result =
            zam::cpu::RunBlock(blocks, static_cast<std::uint64_t>(length(random)), stop1, steps.registers.PC());
        ASSERT_GE(result.instructions, 1u);
        const std::uint16_t lastBefore = steps.registers.PC();
        std::uint16_t last = lastBefore;
        for (std::uint64_t i = 0; i < result.instructions; ++i) {
          last = steps.registers.PC();
          zam::cpu::StepInstruction(steps);
        }
        const std::string differences = cputest::Differences(steps, blocks);
        ASSERT_TRUE(differences.empty()) << "memory " << size << ", program " << program << ", block " << block
                                         << " from " << before << ": " << differences;
        ASSERT_EQ(result.lastPc, last) << "program " << program << ", block " << block;
      }
    }
  }
}

TEST(Blocks, CountedRunsEqualSingleSteps) {
  std::mt19937 random(6502);
  for (int program = 0; program < 40; ++program) {
    Machine run = RandomMachine(random, zam::cpu::SimMemory::kFullSize);
    Machine steps = run;
    const std::uint64_t executed = zam::cpu::RunInstructions(run, 5000);
    EXPECT_EQ(Steps(steps, 5000), executed) << "program " << program;
    EXPECT_EQ(cputest::Differences(steps, run), "") << "program " << program;
  }
}

// The free run of G stops at the key that comes after N key tests, that is after N + 1
// instructions, and ends with the machine that N + 1 single steps give.
TEST(Blocks, TheFreeRunEqualsSingleSteps) {
  struct NoDisplay final : zam::debugger::RunDisplay, zam::common::MessageSink {
    void ShowStep() override {}
    void ShowRunningPc(std::uint16_t) override {}
    void ListInstruction(std::uint16_t) override {}
    void RedrawMachine() override {}
    void ShowMessage(bool, std::string_view) override {}
    void WriteLine(std::string_view) override {}
  };
  std::mt19937 random(8080);
  for (int program = 0; program < 40; ++program) {
    Machine run = RandomMachine(random, zam::cpu::SimMemory::kFullSize);
    Machine steps = run;
    const int polls = 1 + program * 97;
    zam::platform::ScriptedConsole keys(zam::platform::ScriptedConsole::Parse("<Poll " + std::to_string(polls) + ">x"));
    const std::array<zam::debugger::Breakpoint, 2> breakpoints{};
    zam::debugger::DebugSwitches switches;
    zam::debugger::WatchpointList watchpoints;
    NoDisplay display;
    // Keys 5, 6, 7 are not typed, so the run ends at the x, at a HLT or at the end of the keys.
    const zam::debugger::StopReason reason =
        zam::debugger::RunUntilStop(run, {breakpoints, switches, watchpoints, keys, display, display});
    const std::uint64_t ran = Steps(steps, static_cast<std::uint64_t>(polls) + 1);
    if (reason == zam::debugger::StopReason::UserBreak) {
      EXPECT_EQ(ran, static_cast<std::uint64_t>(polls) + 1) << "program " << program;
      EXPECT_EQ(keys.pollCount(), polls + 1) << "program " << program;
    } else {
      EXPECT_EQ(reason, zam::debugger::StopReason::Halted) << "program " << program;
      EXPECT_EQ(keys.pollCount(), static_cast<long>(ran)) << "program " << program;
    }
    EXPECT_EQ(cputest::Differences(steps, run), "") << "program " << program;
  }
}

// Watchpoints of every kind on random programs: a free run stops after the first instruction at
// whose end one holds, as single steps with the watchpoint test after each find it.
TEST(Blocks, WatchpointsStopTheFreeRunWhereSingleStepsFindThem) {
  struct NoDisplay final : zam::debugger::RunDisplay, zam::common::MessageSink {
    void ShowStep() override {}
    void ShowRunningPc(std::uint16_t) override {}
    void ListInstruction(std::uint16_t) override {}
    void RedrawMachine() override {}
    void ShowMessage(bool, std::string_view) override {}
    void WriteLine(std::string_view) override {}
  };
  const char* const declarations[] = {"PC=%s", "SP=%s", "A=%s",  "B=%s",    "C=%s",     "D=%s",    "E=%s",
                                      "H=%s",  "L=%s",  "HL=%s", "[%s]=%s", "P[%s]=%s", "FLAGS=%s"};
  std::mt19937 random(8086);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int program = 0; program < 200; ++program) {
    Machine run = RandomMachine(random, zam::cpu::SimMemory::kFullSize);
    Machine steps = run;
    zam::debugger::DebugSwitches switches;
    zam::debugger::WatchpointList watchpoints;
    for (int n = 0; n < 1 + program % 3; ++n) {
      const char* form = declarations[byte(random) % 13];
      char value[12], address[12], text[40];
      std::snprintf(value, sizeof value, "0%XH", byte(random) % 4 == 0 ? byte(random) : byte(random) % 8);
      const bool port = std::string_view(form).starts_with("P[");
      std::snprintf(address, sizeof address, "0%XH", port ? byte(random) : byte(random) * 256 + byte(random));
      if (std::string_view(form).find('[') != std::string_view::npos)
        std::snprintf(text, sizeof text, form, address, value);
      else
        std::snprintf(text, sizeof text, form, value);
      ASSERT_EQ(zam::debugger::AddWatchpoint(watchpoints, switches, text, false), nullptr) << text;
    }
    zam::platform::ScriptedConsole keys(zam::platform::ScriptedConsole::Parse("<Poll 20000>x"));
    const std::array<zam::debugger::Breakpoint, 2> breakpoints{};
    NoDisplay display;
    const zam::debugger::StopReason reason =
        zam::debugger::RunUntilStop(run, {breakpoints, switches, watchpoints, keys, display, display});
    std::uint64_t ran = 0;
    bool hit = false;
    while (ran < 20001 && steps.control.halted == 0 && !hit) {
      zam::cpu::StepInstruction(steps);
      ++ran;
      hit = zam::debugger::FindWatchpointHit(steps, watchpoints) != nullptr;
    }
    if (hit) {
      EXPECT_EQ(reason, zam::debugger::StopReason::Watchpoint) << "program " << program;
    }
    EXPECT_EQ(keys.pollCount(), static_cast<long>(ran)) << "program " << program;
    EXPECT_EQ(cputest::Differences(steps, run), "") << "program " << program;
  }
}

}  // namespace
