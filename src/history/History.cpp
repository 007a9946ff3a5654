/*
 * Records each step before it runs, so that it can be taken back later. The opcode at PC is looked
 * up in a table that tells which memory bytes or port the instruction will overwrite; their old
 * contents go into a ring slot with the registers and control state, then the core runs the
 * instruction and its clock cycles are added. That order matters, because afterwards the old
 * values and the old PC are gone. Undoing walks the same ring backwards through the shared
 * position and count. The digest at the end stands apart and only reads the machine.
 */
#include "history/History.h"

#include <array>
#include <cstring>
#include <new>

namespace zam::history {

namespace {

// What an opcode writes besides registers, flags and control state.
enum class Writes : std::uint8_t {
  None,
  AtHL,        // MOV M,r  MVI M  INR M  DCR M
  AtBC,        // STAX B
  AtDE,        // STAX D
  Direct,      // STA a16
  DirectWord,  // SHLD a16
  Pushed,      // PUSH, CALL (taken or not), RST: SP-1 and SP-2
  StackTop,    // XTHL: SP and SP+1
  Port,        // OUT d8
};

// Opcodes not set here stay None, because the table starts zeroed and None is the first
// enumerator; it has to remain first.
constexpr std::array<Writes, 256> kWrites = [] {
  std::array<Writes, 256> table{};
  table[0x02] = Writes::AtBC;
  table[0x12] = Writes::AtDE;
  table[0x22] = Writes::DirectWord;
  table[0x32] = Writes::Direct;
  for (const unsigned opcode : {0x34u, 0x35u, 0x36u}) table[opcode] = Writes::AtHL;
  for (unsigned opcode = 0x70; opcode <= 0x77; ++opcode)
    if (opcode != 0x76) table[opcode] = Writes::AtHL;  // 76 is HLT
  // Each row of eight opcodes holds one conditional call and one RST: C0 gives C4 and C7, F8 gives
  // FC and FF. A call that is not taken is saved too, which costs nothing, since undoing it writes
  // back unchanged bytes.
  for (unsigned row = 0xC0; row <= 0xF8; row += 8) {
    table[row + 4] = Writes::Pushed;  // Ccc a16
    table[row + 7] = Writes::Pushed;  // RST n
  }
  for (const unsigned opcode : {0xC5u, 0xD5u, 0xE5u, 0xF5u, 0xCDu}) table[opcode] = Writes::Pushed;
  table[0xE3] = Writes::StackTop;
  table[0xD3] = Writes::Port;
  return table;
}();

// Whether a stop condition holds on the machine, compared as the core's blocks compare it.
bool Holds(const cpu::Machine& machine, const cpu::StopCondition& condition) {
  const cpu::RegisterFile& registers = machine.registers;
  unsigned current = 0;
  switch (condition.item) {
    case cpu::WatchedItem::Register: current = registers.Get(condition.slot); break;
    case cpu::WatchedItem::HL: current = registers.Pair(cpu::RegisterIndex::H); break;
    case cpu::WatchedItem::Memory: current = machine.memory.Read(condition.address); break;
    case cpu::WatchedItem::Port: current = machine.ports.Read(static_cast<std::uint8_t>(condition.address)); break;
    case cpu::WatchedItem::Flags: current = registers.flags; break;
  }
  return current == condition.value;
}

}  // namespace

History::Record* History::Begin(const cpu::Machine& machine) {
  // The ring is allocated once and survives Clear, which resets only the count. If the allocation
  // fails the vector stays empty, and available_ keeps later steps from trying again.
  if (ring_.empty()) {
    if (!available_) return nullptr;
    try {
      ring_.resize(kCapacity);
    } catch (const std::bad_alloc&) {
      available_ = false;
      return nullptr;
    }
  }
  // The slot at next_ is free or, once the ring is full, holds the oldest step, which is
  // overwritten. After slot 262143 the position returns to 0.
  Record& step = ring_[next_];
  next_ = next_ + 1 == kCapacity ? 0 : next_ + 1;
  if (size_ < kCapacity) ++size_;
  step.registers = machine.registers;
  step.control = machine.control;
  // Slots are reused, so the marks of the earlier step must go; old addresses and bytes beyond
  // savedBytes are then ignored. The cycles are filled in by Finish.
  step.savedBytes = 0;
  step.savedPort = false;
  return &step;
}

// Callers pass unwrapped sums, and the cast wraps them to 16 bits: SP 0 minus 1 becomes FFFF, and
// FFFF plus 1 becomes 0. There is no bounds check, so a record may be given at most two bytes.
void History::SaveByte(Record& step, const cpu::Machine& machine, unsigned address) {
  const auto at = static_cast<std::uint16_t>(address);
  step.address[step.savedBytes] = at;
  step.oldByte[step.savedBytes] = machine.memory.Read(at);
  ++step.savedBytes;
}

void History::SaveWrites(Record& step, const cpu::Machine& machine) {
  const cpu::RegisterFile& registers = machine.registers;
  const std::uint16_t pc = registers.PC();
  const std::uint16_t sp = registers.SP();
  // Called only for opcodes that carry an address, which stands in the two bytes after the opcode.
  const auto operand = [&] { return machine.memory.ReadWord(static_cast<std::uint16_t>(pc + 1)); };
  switch (kWrites[machine.memory.Read(pc)]) {
    case Writes::None: break;
    case Writes::AtHL: SaveByte(step, machine, registers.Pair(cpu::RegisterIndex::H)); break;
    case Writes::AtBC: SaveByte(step, machine, registers.Pair(cpu::RegisterIndex::B)); break;
    case Writes::AtDE: SaveByte(step, machine, registers.Pair(cpu::RegisterIndex::D)); break;
    case Writes::Direct: SaveByte(step, machine, operand()); break;
    case Writes::DirectWord:
      SaveByte(step, machine, operand());
      SaveByte(step, machine, operand() + 1u);
      break;
    case Writes::Pushed:
      SaveByte(step, machine, sp - 1u);
      SaveByte(step, machine, sp - 2u);
      break;
    case Writes::StackTop:
      SaveByte(step, machine, sp);
      SaveByte(step, machine, sp + 1u);
      break;
    case Writes::Port:
      step.savedPort = true;
      step.port = machine.memory.Read(static_cast<std::uint16_t>(pc + 1));
      step.oldPort = machine.ports.Read(step.port);
      break;
  }
}

void History::Finish(Record& step, const cpu::Machine& machine, std::uint64_t cyclesBefore) {
  // Only the difference is kept, in one byte, so a step must take fewer than 256 cycles.
  step.cycles = static_cast<std::uint8_t>(machine.cycles - cyclesBefore);
}

template <typename Run>
void History::Recorded(cpu::Machine& machine, Run run) {
  Record* step = Begin(machine);
  // Without a ring the instruction still runs; it just cannot be undone.
  if (step == nullptr) {
    run(machine);
    return;
  }
  SaveWrites(*step, machine);
  const std::uint64_t cycles = machine.cycles;
  run(machine);
  Finish(*step, machine, cycles);
}

void History::Step(cpu::Machine& machine) {
  Recorded(machine, [](cpu::Machine& running) { cpu::StepInstruction(running); });
}

void History::Execute(cpu::Machine& machine) {
  Recorded(machine, [](cpu::Machine& running) { cpu::ExecuteInstruction(running); });
}

// Interrupt n is masked by bit n-5: with a mask of 2, number 6 takes the unrecorded path and 7 is
// recorded. Numbers outside 5 to 7 are sorted out first, which also keeps the shift count within 0
// to 2.
cpu::InterruptResult History::RequestInterrupt(cpu::Machine& machine, int number) {
  // A masked interrupt changes nothing and is no step.
  const bool masked = number < 5 || number > 7 || (machine.control.interruptMask >> (number - 5) & 1) != 0;
  if (masked) return cpu::RequestInterrupt(machine, number);
  Record* step = Begin(machine);
  if (step != nullptr) {
    // Accepting an interrupt pushes the return address, so the two bytes below SP are saved as for
    // a CALL.
    SaveByte(*step, machine, machine.registers.SP() - 1u);
    SaveByte(*step, machine, machine.registers.SP() - 2u);
  }
  const std::uint64_t cycles = machine.cycles;
  const cpu::InterruptResult result = cpu::RequestInterrupt(machine, number);
  if (step != nullptr) Finish(*step, machine, cycles);
  return result;
}

cpu::BlockResult History::RunBlock(cpu::Machine& machine, std::uint64_t count, int stop1, int stop2,
                                   cpu::TrailEntry* trail, const cpu::StopCondition* conditions,
                                   std::size_t conditionCount) {
  cpu::BlockResult block{0, machine.registers.PC()};
  while (block.instructions < count) {
    // Both are read before the step, since the instruction may move PC or overwrite its own
    // opcode, and the HLT and EI test below needs the one that ran.
    const std::uint16_t pc = machine.registers.PC();
    const std::uint8_t opcode = machine.memory.Read(pc);
    Step(machine);
    block.lastPc = pc;
    const std::uint16_t after = machine.registers.PC();
    if (trail != nullptr) {
      // An entry shows where the step led, not where it began: entry 0 holds the PC after the
      // first instruction and the three bytes there. The trail needs room for `count` entries.
      cpu::TrailEntry& entry = trail[static_cast<std::size_t>(block.instructions)];
      entry.pc = after;
      for (int i = 0; i < 3; ++i) entry.bytes[i] = machine.memory.Read(static_cast<std::uint16_t>(after + i));
    }
    ++block.instructions;
    // The stops are tested after the step, so a block that begins on a stop address still runs at
    // least one instruction. They are ints, so a negative one never matches a PC.
    if (after == stop1 || after == stop2 || opcode == 0x76 || opcode == 0xFB) break;
    bool holds = false;
    for (std::size_t i = 0; i < conditionCount && !holds; ++i) holds = Holds(machine, conditions[i]);
    if (holds) break;
  }
  return block;
}

std::size_t History::StepBack(cpu::Machine& machine, std::size_t steps) {
  std::size_t undone = 0;
  for (; undone < steps && size_ > 0; ++undone) {
    // next_ points past the newest step, so it moves back before the slot is read, from 0 to
    // 262143. The freed slot is where the next recorded step goes.
    next_ = next_ == 0 ? kCapacity - 1 : next_ - 1;
    --size_;
    const Record& step = ring_[next_];
    // The bytes back in the reverse order of their saving, so that two that are one (the 4 KiB
    // memory, where addresses repeat) end as the first saw it.
    for (std::size_t i = step.savedBytes; i-- > 0;) machine.memory.Write(step.address[i], step.oldByte[i]);
    if (step.savedPort) machine.ports.Write(step.port, step.oldPort);
    machine.registers = step.registers;
    machine.control = step.control;
    // Subtracted, because the record holds the step's duration and not the clock's earlier
    // reading.
    machine.cycles -= step.cycles;
  }
  return undone;
}

std::uint64_t Fingerprint(const cpu::Machine& machine) {
  // FNV-1a over 64-bit words: the memory eight bytes at a time, then the rest field by field.
  std::uint64_t hash = 0xCBF29CE484222325u;
  const auto mix = [&hash](std::uint64_t word) {
    hash ^= word;
    hash *= 0x100000001B3u;
  };
  const std::uint8_t* bytes = machine.memory.Data();
  const std::size_t size = machine.memory.Size();
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    // Copying avoids an unaligned read. The word depends on the host's byte order, so digests
    // compare only between hosts of the same order.
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    mix(word);
  }
  for (; i < size; ++i) mix(bytes[i]);
  for (const std::uint16_t slot : machine.registers.slot) mix(slot);
  mix(machine.registers.flags);
  // There is no loop for a remainder here, so the number of ports must be a multiple of eight.
  for (std::size_t port = 0; port < machine.ports.port.size(); port += 8) {
    std::uint64_t word;
    std::memcpy(&word, machine.ports.port.data() + port, 8);
    mix(word);
  }
  const cpu::CpuControl& control = machine.control;
  // Each item begins at its own byte, so different states cannot merge: halted with enablePending
  // gives 10001 hexadecimal.
  mix(std::uint64_t{control.halted} | std::uint64_t{control.interruptsEnabled} << 8 |
      std::uint64_t{control.enablePending} << 16 | std::uint64_t{control.interruptMask} << 24);
  // A jump to itself leaves everything else as it was; the clock still tells that it ran.
  mix(machine.cycles);
  return hash;
}

}  // namespace zam::history
