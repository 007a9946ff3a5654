// The state text of the CPU tests, the machine diff and the runner of single-instruction rows.
#include "cpu/CpuTestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <sstream>

#include "cpu/Execute.h"

namespace cputest {

using zam::cpu::Machine;
using zam::cpu::RegisterIndex;

namespace {

// Accepts bare hexadecimal digits that fill the whole text: "3C" gives 60, while an empty text,
// "0x3C", "3CH" and a number too large for unsigned all return false. Callers still check the
// range, since a byte and a word are parsed alike.
bool ParseHex(std::string_view text, unsigned& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc{} && end == text.data() + text.size();
}

// The digit count is a minimum width, so Hex(0x3C, 4) gives "003C", but a value too wide for it is
// printed in full and not cut.
std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

struct NamedSlot {
  std::string_view name;
  RegisterIndex index;
};
constexpr NamedSlot kRegisters[] = {{"A", RegisterIndex::A}, {"B", RegisterIndex::B}, {"C", RegisterIndex::C},
                                    {"D", RegisterIndex::D}, {"E", RegisterIndex::E}, {"H", RegisterIndex::H},
                                    {"L", RegisterIndex::L}};
// A pair goes by the index of its high register, and SP by its own index, which is the form
// SetPair takes here.
constexpr NamedSlot kPairs[] = {
    {"BC", RegisterIndex::B}, {"DE", RegisterIndex::D}, {"HL", RegisterIndex::H}, {"SP", RegisterIndex::SP}};

// Builds the whole flag byte from nothing, so flags not named are cleared, not kept. The letters
// may stand in any order and repeat. The register is written only after the last letter has
// passed, so a bad letter leaves the old flags in place.
bool ApplyFlagLetters(Machine& machine, std::string_view letters) {
  unsigned flags = 0;
  if (letters != "-") {
    for (char letter : letters) {
      switch (letter) {
        case 'S': flags |= zam::cpu::flag::kSign; break;
        case 'Z': flags |= zam::cpu::flag::kZero; break;
        case 'A': flags |= zam::cpu::flag::kAuxCarry; break;
        case 'P': flags |= zam::cpu::flag::kParity; break;
        case 'C': flags |= zam::cpu::flag::kCarry; break;
        default: return false;
      }
    }
  }
  machine.registers.flags = static_cast<std::uint8_t>(flags);
  return true;
}

// Applies one assignment, or returns false with the machine unchanged, because each branch checks
// name and range before it writes. Names are compared whole, so "B" and "BC" cannot be confused.
bool ApplyOne(Machine& machine, std::string_view token) {
  // Must come before the search for '=', which the flag-letter form does not contain.
  if (token.substr(0, 2) == "F:") return ApplyFlagLetters(machine, token.substr(2));
  const auto equals = token.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = token.substr(0, equals);
  unsigned value = 0;
  if (!ParseHex(token.substr(equals + 1), value)) return false;

  // The length test demands at least one character between the brackets. For "[2000]" the size is
  // 6, and the 4 characters from index 1 are the address.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    unsigned address = 0;
    if (!ParseHex(name.substr(1, name.size() - 2), address) || address > 0xFFFF || value > 0xFF) return false;
    machine.memory.Write(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value));
    return true;
  }
  if (name.size() > 3 && name.substr(0, 2) == "P[" && name.back() == ']') {
    unsigned port = 0;
    if (!ParseHex(name.substr(2, name.size() - 3), port) || port > 0xFF || value > 0xFF) return false;
    machine.ports.Write(static_cast<std::uint8_t>(port), static_cast<std::uint8_t>(value));
    return true;
  }
  for (const NamedSlot& r : kRegisters)
    if (name == r.name) {
      if (value > 0xFF) return false;
      machine.registers.Set(r.index, static_cast<std::uint16_t>(value));
      return true;
    }
  // From here on the names left are pairs, PC and single bytes, so 16 bits is the widest value
  // that can still fit.
  if (value > 0xFFFF) return false;
  for (const NamedSlot& p : kPairs)
    if (name == p.name) {
      machine.registers.SetPair(p.index, static_cast<std::uint16_t>(value));
      return true;
    }
  // The narrowed byte is used only in the branches after the test against FF below. PC is compared
  // before that test because it alone of these names takes a full word.
  const auto byte = static_cast<std::uint8_t>(value);
  if (name == "PC")
    machine.registers.SetPC(static_cast<std::uint16_t>(value));
  else if (value > 0xFF)
    return false;
  else if (name == "F")
    machine.registers.flags = byte;
  else if (name == "IE")
    machine.control.interruptsEnabled = byte;
  else if (name == "EP")
    machine.control.enablePending = byte;
  else if (name == "HALT")
    machine.control.halted = byte;
  else if (name == "MASK")
    machine.control.interruptMask = byte;
  else
    return false;
  return true;
}

// Calls visit with each word as a view into text, in order. Only blanks separate words; a tab
// would become part of one. Leading, repeated and trailing blanks yield no empty words.
template <typename Visit>
void ForEachWord(std::string_view text, Visit visit) {
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', position);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it, so find returns npos, and the minimum turns that into
    // the end of the text.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    visit(text.substr(start, end - start));
    position = end;
  }
}

}  // namespace

Machine MakeBaseMachine() {
  Machine machine;
  if (!machine.memory.Allocate(zam::cpu::SimMemory::kFullSize)) ADD_FAILURE() << "no memory for the test machine";
  machine.control.interruptMask = 7;
  // HL and the byte at 2000 belong together: instructions on M find 9A there, so a change to one
  // needs a change to the other.
  Apply(machine, "A=3C B=12 C=34 D=56 E=78 H=20 L=00 SP=F000 PC=0100 F=00 [2000]=9A");
  return machine;
}

// Assignments take effect from left to right, so a later one for the same name wins. A bad one is
// reported without ending the test, and those after it are still applied.
void Apply(Machine& machine, std::string_view assignments) {
  ForEachWord(assignments, [&](std::string_view token) {
    if (!ApplyOne(machine, token)) ADD_FAILURE() << "bad state assignment '" << token << "' in '" << assignments << "'";
  });
}

unsigned PlaceBytes(Machine& machine, std::uint16_t address, std::string_view hexBytes) {
  unsigned count = 0;
  ForEachWord(hexBytes, [&](std::string_view token) {
    unsigned value = 0;
    if (!ParseHex(token, value) || value > 0xFF) {
      ADD_FAILURE() << "bad byte '" << token << "' in '" << hexBytes << "'";
      // Leaves only the lambda, so the words that follow are still placed. The bad one is not
      // counted, and the next byte takes its address.
      return;
    }
    machine.memory.Write(static_cast<std::uint16_t>(address + count), static_cast<std::uint8_t>(value));
    ++count;
  });
  return count;
}

std::string DescribeFlags(std::uint8_t flags) {
  // Each position stands for one bit, from bit 7 on the left to bit 0. A clear bit becomes a dot,
  // and a set bit without a letter becomes 1, so 46 gives "46 (.Z...P1.)".
  std::string letters = "SZ-A-P-C";
  for (int bit = 0; bit < 8; ++bit)
    if ((flags & (0x80 >> bit)) == 0)
      letters[static_cast<std::size_t>(bit)] = '.';
    else if (letters[static_cast<std::size_t>(bit)] == '-')
      letters[static_cast<std::size_t>(bit)] = '1';
  return Hex(flags, 2) + " (" + letters + ")";
}

std::string Differences(const Machine& expected, const Machine& actual) {
  std::ostringstream out;
  // Indexed by slot number, so the names must keep the order of the register slots. Slots up to 2
  // are printed as words and the rest as bytes.
  static constexpr const char* kSlotNames[] = {"slot0", "PC", "SP", "A", "B", "C", "D", "E", "H", "L"};
  for (std::size_t i = 0; i < expected.registers.slot.size(); ++i)
    if (expected.registers.slot[i] != actual.registers.slot[i])
      out << kSlotNames[i] << ": expected " << Hex(expected.registers.slot[i], i <= 2 ? 4 : 2) << ", got "
          << Hex(actual.registers.slot[i], i <= 2 ? 4 : 2) << "; ";
  if (expected.registers.flags != actual.registers.flags)
    out << "flags: expected " << DescribeFlags(expected.registers.flags) << ", got "
        << DescribeFlags(actual.registers.flags) << "; ";
  const auto& ec = expected.control;
  const auto& ac = actual.control;
  // The conversion to int makes the stream print a number; an 8-bit value would otherwise come out
  // as a character.
  if (ec.halted != ac.halted) out << "halted: expected " << int{ec.halted} << ", got " << int{ac.halted} << "; ";
  if (ec.interruptsEnabled != ac.interruptsEnabled)
    out << "interruptsEnabled: expected " << int{ec.interruptsEnabled} << ", got " << int{ac.interruptsEnabled} << "; ";
  if (ec.enablePending != ac.enablePending)
    out << "enablePending: expected " << int{ec.enablePending} << ", got " << int{ac.enablePending} << "; ";
  if (ec.interruptMask != ac.interruptMask)
    out << "interruptMask: expected " << Hex(ec.interruptMask, 2) << ", got " << Hex(ac.interruptMask, 2) << "; ";
  for (unsigned port = 0; port < 256; ++port)
    if (expected.ports.port[port] != actual.ports.port[port])
      out << "port " << Hex(port, 2) << ": expected " << Hex(expected.ports.port[port], 2) << ", got "
          << Hex(actual.ports.port[port], 2) << "; ";
  // Bytes are compared only when the sizes agree, since one address range has to be valid in both
  // machines.
  if (expected.memory.Size() != actual.memory.Size()) {
    out << "memory size: expected " << expected.memory.Size() << ", got " << actual.memory.Size() << "; ";
  } else {
    int shown = 0;
    for (std::size_t address = 0; address < expected.memory.Size(); ++address) {
      const std::uint8_t e = expected.memory.Data()[address];
      const std::uint8_t a = actual.memory.Data()[address];
      if (e == a) continue;
      // Eight differing bytes are listed; the ninth only adds the closing note, which keeps a
      // failure message readable when a program has overwritten much of memory.
      if (++shown > 8) {
        out << "more memory differences; ";
        break;
      }
      out << "[" << Hex(static_cast<unsigned>(address), 4) << "]: expected " << Hex(e, 2) << ", got " << Hex(a, 2)
          << "; ";
    }
  }
  return out.str();
}

void CheckInstruction(const InstructionCase& row) {
  Machine machine = MakeBaseMachine();
  Apply(machine, row.setup);
  // The set-up comes first because it may move PC, and the bytes must lie where PC then points.
  const unsigned length = PlaceBytes(machine, machine.registers.PC(), row.bytes);
  // Copied after the bytes are placed, so the instruction itself is in both memories and does not
  // show as a difference.
  Machine expected = machine;
  // Set before the expectations so that a PC named there overrides it. Three bytes at 0100 give
  // 0103, which a jump's row replaces with its target.
  expected.registers.SetPC(static_cast<std::uint16_t>(machine.registers.PC() + length));
  Apply(expected, row.expect);

  zam::cpu::ExecuteInstruction(machine);
  const std::string differences = Differences(expected, machine);
  EXPECT_TRUE(differences.empty()) << "row '" << row.name << "' (bytes " << row.bytes << ", set-up '" << row.setup
                                   << "', expected '" << row.expect << "'): " << differences;
}

// Every value is drawn from the caller's generator, so successive calls give different machines.
// Adding, dropping or moving a draw changes all later machines and programs of a test that runs
// from a fixed seed.
zam::cpu::Machine RandomMachine(std::mt19937& random, std::size_t size) {
  zam::cpu::Machine machine;
  EXPECT_TRUE(machine.memory.Allocate(size));
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < size; ++i)
    machine.memory.Write(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(byte(random)));
  // Slots 3 to 9 are A, B, C, D, E, H and L. They are 16 bits wide but get byte values; PC and SP
  // are filled below from two draws each.
  for (std::size_t slot = 3; slot <= 9; ++slot) machine.registers.slot[slot] = static_cast<std::uint16_t>(byte(random));
  machine.registers.flags = static_cast<std::uint8_t>(byte(random));
  machine.registers.SetPC(static_cast<std::uint16_t>(byte(random) << 8 | byte(random)));
  machine.registers.SetSP(static_cast<std::uint16_t>(byte(random) << 8 | byte(random)));
  for (auto& port : machine.ports.port) port = static_cast<std::uint8_t>(byte(random));
  machine.control.interruptMask = 7;
  return machine;
}

}  // namespace cputest
