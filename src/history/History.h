// The history of a run, for stepping back: for each step the machine took (an instruction, or the
// acceptance of a hardware interrupt) what it changed, in a ring of the last kCapacity steps. A
// step is recorded as the registers, the flag byte and the control state before it, its clock
// cycles, and the old contents of the memory bytes (at most two) and the port that it was about to
// write, which its opcode tells before it runs (MOV M, STAX, STA, SHLD, INR/DCR/MVI M, PUSH, CALL,
// RST, XTHL and OUT write; nothing else does). Undoing a step puts all of that back, so that the
// machine is exactly as it was before the step, whatever the step did: a self-modifying write, a
// HLT, an IN, an EI with its delay, an interrupt.
//
// The instructions themselves run on the CPU core (cpu/Execute.h), one block of one instruction
// each; a run without history never comes here. The ring's memory (kCapacity steps of
// sizeof(Record) bytes, 9 MiB) is taken when the first step is recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu/Execute.h"
#include "cpu/Machine.h"

namespace zam::history {

// The number of steps the ring holds: the oldest goes when a new one comes.
inline constexpr std::size_t kCapacity = 262'144;

class History {
 public:
  // One step of a single step or a run: the pending enable put into force, then one instruction.
  void Step(cpu::Machine& machine);
  // One instruction without the pending enable (the interrupt commands at the prompt).
  void Execute(cpu::Machine& machine);
  // cpu::RequestInterrupt, recorded as a step of its own when it is accepted.
  cpu::InterruptResult RequestInterrupt(cpu::Machine& machine, int number);
  // A block as cpu::RunBlockWithTrail runs it (after the caller's pending enable: the first step
  // does that here), recorded step by step: up to `count` steps, ending after an instruction that
  // leaves PC at a stop address or makes a stop condition hold, and after HLT and EI.
  cpu::BlockResult RunBlock(cpu::Machine& machine, std::uint64_t count, int stop1, int stop2, cpu::TrailEntry* trail,
                            const cpu::StopCondition* conditions, std::size_t conditionCount);

  // Undoes up to `steps` of the newest steps, newest first; returns how many it undid (fewer when
  // the history holds fewer).
  std::size_t StepBack(cpu::Machine& machine, std::size_t steps);

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // Forgets every step (the machine was changed outside them, or the user asked).
  void Clear() { size_ = 0; }
  // False when the ring's memory could not be had; then nothing is recorded.
  bool Available() const { return available_; }

 private:
  struct Record {
    cpu::RegisterFile registers;
    cpu::CpuControl control;
    std::uint8_t cycles = 0;      // the step's clock cycles
    std::uint8_t savedBytes = 0;  // memory bytes saved, 0..2
    bool savedPort = false;       // the port was saved
    std::uint8_t port = 0;
    std::uint8_t oldPort = 0;
    std::uint8_t oldByte[2] = {};
    std::uint16_t address[2] = {};
  };

  // The record for a step about to be taken, with the machine's state before it; nullptr when the
  // ring cannot be had.
  Record* Begin(const cpu::Machine& machine);
  // Saves what the instruction at PC is about to write.
  static void SaveWrites(Record& step, const cpu::Machine& machine);
  static void SaveByte(Record& step, const cpu::Machine& machine, unsigned address);
  static void Finish(Record& step, const cpu::Machine& machine, std::uint64_t cyclesBefore);
  // Runs one instruction with `run` (a step or a plain execution) and records it.
  template <typename Run>
  void Recorded(cpu::Machine& machine, Run run);

  std::vector<Record> ring_;
  std::size_t next_ = 0;  // where the next step goes
  std::size_t size_ = 0;
  bool available_ = true;
};

// A 64-bit digest of the whole machine (memory, registers, flags, ports, control state, clock
// cycles), by which the monitor tells that a command changed it outside the recorded steps.
std::uint64_t Fingerprint(const cpu::Machine& machine);

}  // namespace zam::history
