// Watchpoint declarations (WP) on any text, one declaration per line; the first byte of the input
// chooses the number mode. Beyond "no crash":
//  - a declaration is taken, or refused with a message;
//  - a taken one is within its kind's range: byte-sized kinds and memory values at most FF, a
//    port number at most FF, a flag value only of the bits S Z AC P CY;
//  - the declaration written back from the entry (in the number mode in force) is taken as the
//    same entry;
//  - the watchpoint fires on a machine whose watched place holds the value, and not on one where
//    it holds another;
//  - the list numbers its entries 1..n in the order of their declarations, W? lists each as
//    "nn NAME=value", and removing entry k leaves the others in their order, numbered 1..n-1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/Format.h"
#include "cpu/Machine.h"
#include "debugger/Watchpoints.h"

namespace {

using zam::debugger::WatchKind;
using zam::debugger::WatchpointEntry;

std::string Number(unsigned value, bool word, bool hexOnly) {
  const std::string digits = word ? zam::common::HexWord(value) : zam::common::HexByte(value);
  return hexOnly ? digits : "0" + digits + "H";
}

// A declaration that names the entry's place and value.
std::string Declaration(const WatchpointEntry& entry, bool hexOnly) {
  switch (entry.kind) {
    case WatchKind::PC: return "PC=" + Number(entry.value, true, hexOnly);
    case WatchKind::SP: return "sp = " + Number(entry.value, true, hexOnly);
    case WatchKind::HL: return "HL=" + Number(entry.value, true, hexOnly);
    case WatchKind::Memory:
      return "[" + Number(entry.address, true, hexOnly) + "]=" + Number(entry.value, false, hexOnly);
    case WatchKind::Port:
      return "p[" + Number(entry.address, false, hexOnly) + "]=" + Number(entry.value, false, hexOnly);
    case WatchKind::Flags: return "PSW=" + Number(entry.value, false, hexOnly);
    default:
      return std::string(1, "??ABCDEHL"[static_cast<int>(entry.kind) - 1]) + "=" + Number(entry.value, false, hexOnly);
  }
}

// The machine with the watched place holding `value`.
void Place(zam::cpu::Machine& machine, const WatchpointEntry& entry, std::uint16_t value) {
  using zam::cpu::RegisterIndex;
  switch (entry.kind) {
    case WatchKind::HL: machine.registers.SetPair(RegisterIndex::H, value); break;
    case WatchKind::Memory: machine.memory.Write(entry.address, static_cast<std::uint8_t>(value)); break;
    case WatchKind::Port:
      machine.ports.Write(static_cast<std::uint8_t>(entry.address), static_cast<std::uint8_t>(value));
      break;
    case WatchKind::Flags: machine.registers.flags = static_cast<std::uint8_t>(value); break;
    default: machine.registers.Set(static_cast<RegisterIndex>(entry.kind), value); break;
  }
}

bool Same(const WatchpointEntry& a, const WatchpointEntry& b) {
  return a.kind == b.kind && a.value == b.value && a.address == b.address;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  if (size == 0) return 0;
  const bool hexOnly = data[0] & 1;
  static cpu::Machine machine;
  if (!machine.memory.Allocated()) machine.memory.Allocate(cpu::SimMemory::kFullSize);

  debugger::WatchpointList list;
  debugger::DebugSwitches switches;
  std::vector<WatchpointEntry> declared;
  for (const std::string& text : fuzz::SplitLines(fuzz::AsText(data + 1, size - 1))) {
    const debugger::WatchpointDeclaration declaration = debugger::ParseWatchpoint(text, hexOnly);
    fuzz::Require(declaration.ok == (declaration.message == nullptr), "taken with a message, or refused without");
    const char* refused = debugger::AddWatchpoint(list, switches, text, hexOnly);
    fuzz::Require((refused == nullptr) == declaration.ok, "the list and the parser disagree");
    if (!declaration.ok) continue;
    const WatchpointEntry& entry = declaration.entry;
    const auto kind = static_cast<int>(entry.kind);
    fuzz::Require(kind >= 1 && kind <= 13, "an unknown kind");
    const bool word = entry.kind == WatchKind::PC || entry.kind == WatchKind::SP || entry.kind == WatchKind::HL;
    fuzz::Require(word || entry.value <= 0xFF, "a byte watch on a value above FF");
    fuzz::Require(entry.kind != WatchKind::Port || entry.address <= 0xFF, "a port above FF");
    fuzz::Require(entry.kind != WatchKind::Flags || (entry.value & ~0xD5) == 0, "a flag value with bits no flag has");

    const debugger::WatchpointDeclaration again = debugger::ParseWatchpoint(Declaration(entry, hexOnly), hexOnly);
    fuzz::Require(again.ok && Same(again.entry, entry), "the written-back declaration is another watchpoint");

    debugger::WatchpointList one;
    one.Insert(std::make_unique<WatchpointEntry>(entry));
    Place(machine, entry, entry.value);
    fuzz::Require(debugger::FindWatchpointHit(machine, one) != nullptr, "the watchpoint does not fire on its value");
    Place(machine, entry, static_cast<std::uint16_t>(entry.value ^ (entry.kind == WatchKind::Flags ? 0x40 : 0x01)));
    fuzz::Require(debugger::FindWatchpointHit(machine, one) == nullptr, "the watchpoint fires on another value");
    Place(machine, entry, 0);  // the machine is all zero again for the next one
    declared.push_back(entry);
  }

  fuzz::Require(switches.watchpointsActive == !declared.empty(), "the watchpoint test switch is off with entries");
  std::size_t index = 0;
  for (const WatchpointEntry* entry = list.First(); entry != nullptr; entry = entry->next, ++index) {
    fuzz::Require(index < declared.size() && Same(*entry, declared[index]), "the list lost the declaration order");
    fuzz::Require(entry->number == index + 1, "the list is not numbered 1..n");
    const std::string line = debugger::WatchpointLine(*entry);
    fuzz::Require(line.starts_with((index + 1 < 10 ? " " : "") + std::to_string(index + 1) + " "),
                  "a W? line without its number");
  }
  fuzz::Require(index == declared.size(), "the list holds another number of entries");
  if (declared.empty()) return 0;

  const std::size_t removed = data[0] % declared.size();
  fuzz::Require(debugger::RemoveWatchpoint(list, switches, std::to_string(removed + 1)).empty(), "a removal refused");
  declared.erase(declared.begin() + static_cast<std::ptrdiff_t>(removed));
  index = 0;
  for (const WatchpointEntry* entry = list.First(); entry != nullptr; entry = entry->next, ++index)
    fuzz::Require(index < declared.size() && Same(*entry, declared[index]) && entry->number == index + 1,
                  "the list after a removal is out of order or numbering");
  fuzz::Require(index == declared.size(), "a removal took another number of entries");
  return 0;
}
