// Watchpoints: conditions "register, pair, memory byte, port or flag byte equals a value" that stop
// a run after the first instruction at whose end one holds. WP declares one, WC removes one or all,
// W? lists them; the run loop calls the test after every instruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "assembler/SortedList.h"

namespace zam::monitor {
class Monitor;
}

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
struct WatchpointOperations : assembler::NextFieldLinks<WatchpointEntry> {
  static bool Precedes(const WatchpointEntry&, const WatchpointEntry&) { return true; }
};
using WatchpointList = assembler::SortedList<WatchpointEntry, WatchpointOperations>;

// The result of reading a WP declaration: an entry, or the message that refuses it.
struct WatchpointDeclaration {
  bool ok = false;
  WatchpointEntry entry;
  const char* message = nullptr;
};
WatchpointDeclaration ParseWatchpoint(std::string_view text, bool hexOnlyMode);

void DeclareWatchpoint(monitor::Monitor& monitor);  // WP
void ClearWatchpoint(monitor::Monitor& monitor);    // WC
void ListWatchpoints(monitor::Monitor& monitor);    // W?
// The watchpoint test of a run: the first entry that holds, or nullptr.
const WatchpointEntry* FindWatchpointHit(monitor::Monitor& monitor);
// Writes "Watchpoint n erreicht" in the command pane.
void ReportWatchpoint(monitor::Monitor& monitor, const WatchpointEntry& entry);

}  // namespace zam::debugger
