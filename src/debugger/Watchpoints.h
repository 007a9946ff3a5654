// Watchpoints: conditions "register, pair, memory byte, port or flag byte equals a value" that stop
// a run after the first instruction at whose end one holds. The list is read from declarations,
// entries are removed by number or all at once, each entry has its listing line, and the run loop
// calls the test after every instruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/MessageSink.h"
#include "common/SortedList.h"
#include "cpu/Execute.h"
#include "cpu/Machine.h"
#include "debugger/DebugState.h"

namespace zam::debugger {

// The codes 1 to 9 are the RegisterIndex codes of the watched registers.
enum class WatchKind : std::uint16_t {
  // clang-format off
  PC = 1, SP = 2, A = 3, B = 4, C = 5, D = 6, E = 7, H = 8, L = 9,
  HL = 10, Memory = 11, Port = 12, Flags = 13,
  // clang-format on
};

struct WatchpointEntry {
  std::uint16_t number = 0;
  WatchKind kind = WatchKind::PC;
  std::uint16_t value = 0;
  std::uint16_t address = 0;  // memory address or port number
  WatchpointEntry* next = nullptr;
};

// The entries in the order of their declaration: every entry precedes every other, so a new one
// goes in after all existing ones.
struct WatchpointOperations : common::NextFieldLinks<WatchpointEntry> {
  static bool Precedes(const WatchpointEntry&, const WatchpointEntry&) { return true; }
};
using WatchpointList = common::SortedList<WatchpointEntry, WatchpointOperations>;

// The result of reading a WP declaration: an entry, or the message that refuses it.
struct WatchpointDeclaration {
  bool ok = false;
  WatchpointEntry entry;
  const char* message = nullptr;
};
WatchpointDeclaration ParseWatchpoint(std::string_view text, bool hexOnlyMode);

// Reads a declaration and appends its entry at the end of the list, renumbers the list and switches
// the watchpoint test on. Returns the message that refuses it (the list is then unchanged), or
// nullptr.
const char* AddWatchpoint(WatchpointList& list, DebugSwitches& switches, std::string_view text, bool hexOnlyMode);

// Removes the entry whose number the argument names (decimal, or hexadecimal after '$'), or every
// entry for "ALL", and renumbers the rest. Returns the message that refuses it, empty when done. An
// empty list refuses nothing and changes nothing.
std::string RemoveWatchpoint(WatchpointList& list, DebugSwitches& switches, const std::string& argument);

// The listing line of one entry: number in two columns, a blank, the name, "=", the value.
std::string WatchpointLine(const WatchpointEntry& entry);

// The entries as conditions for the CPU's blocks, in list order.
std::vector<cpu::StopCondition> StopConditions(const WatchpointList& list);

// The watchpoint test of a run: the first entry that holds, or nullptr.
const WatchpointEntry* FindWatchpointHit(const cpu::Machine& machine, const WatchpointList& list);
// Reports a hit: a line end, then "Watchpoint n erreicht".
void ReportWatchpoint(common::MessageSink& messages, const WatchpointEntry& entry);

}  // namespace zam::debugger
