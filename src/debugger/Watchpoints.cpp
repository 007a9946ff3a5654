/*
 * Turns the text of a watchpoint into an entry of the list, tests the entries against the machine
 * and words their lines. AddWatchpoint goes through ParseWatchpoint, which yields either an entry
 * marked ok or a message, and adding or removing an entry renumbers the list. A hit is determined
 * in two places that have to agree: StopConditions translates the list for the block runner of a
 * run, and FindWatchpointHit compares the machine's values itself to name the entry.
 */
#include "debugger/Watchpoints.h"

#include <string>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Text.h"

namespace zam::debugger {

namespace {

constexpr const char* kAssignmentError = "Fehler in Zuweisung";
// A declared value loses the other three bits, so FF is kept as D5. CurrentValue returns the whole
// flags byte, so an entry matches only while those three bits are zero in the machine.
constexpr std::uint8_t kFlagBits = 0xD5;  // S, Z, AC, P and CY

// Numbers run from 1 in list order without gaps: when number 2 of three goes, the former 3 becomes
// 2. A number is therefore valid only until the next change of the list.
void Renumber(WatchpointList& list) {
  std::uint16_t number = 0;
  list.ForEach([&](WatchpointEntry& entry) { entry.number = ++number; });
}

bool IsRegisterLetter(char c) {
  return c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'E' || c == 'H' || c == 'L';
}

// Expects a letter that IsRegisterLetter has accepted; any other character would come out as L.
WatchKind RegisterKind(char c) {
  switch (c) {
    case 'A': return WatchKind::A;
    case 'B': return WatchKind::B;
    case 'C': return WatchKind::C;
    case 'D': return WatchKind::D;
    case 'E': return WatchKind::E;
    case 'H': return WatchKind::H;
    default: return WatchKind::L;
  }
}

// The number between an opening bracket at `open` and the first ']' after it (or the end).
common::ParsedNumber BracketNumber(const std::string& text, std::size_t open, bool hexOnlyMode) {
  // For "[1800]=5" this passes on "1800". Without a closing bracket the whole rest of the text
  // goes to ParseNumber, the assignment included.
  const std::size_t close = text.find(']', open + 1);
  const std::size_t end = close == std::string::npos ? text.size() : close;
  return common::ParseNumber(std::string_view(text).substr(open + 1, end - open - 1), hexOnlyMode);
}

std::string EntryName(const WatchpointEntry& entry) {
  switch (entry.kind) {
    case WatchKind::PC: return "PC";
    case WatchKind::SP: return "SP";
    case WatchKind::HL: return "HL";
    case WatchKind::Memory: return "Speicher[" + common::HexWord(entry.address) + "]";
    case WatchKind::Port: return "Port[" + common::HexByte(entry.address) + "]";
    case WatchKind::Flags: return "Flags";
    // The letter is picked by the number of the kind less one, so 3 gives A and 9 gives L; the
    // order of WatchKind has to match this string.
    default: return std::string(1, "??ABCDEHL"[static_cast<int>(entry.kind) - 1]);
  }
}

// Memory counts as a word here although its value is at most FF, so its line shows four digits, as
// in "Speicher[1800]=0005".
bool ByteSized(WatchKind kind) {
  return kind != WatchKind::PC && kind != WatchKind::SP && kind != WatchKind::HL && kind != WatchKind::Memory;
}

std::uint16_t CurrentValue(const cpu::Machine& machine, const WatchpointEntry& entry) {
  switch (entry.kind) {
    case WatchKind::HL: return machine.registers.Pair(cpu::RegisterIndex::H);
    case WatchKind::Memory: return machine.memory.Read(entry.address);
    case WatchKind::Port: return machine.ports.Read(static_cast<std::uint8_t>(entry.address));
    case WatchKind::Flags: return machine.registers.flags;
    // The kinds of the single registers, PC and SP are cast straight to a RegisterIndex, so their
    // numeric values have to be the same in both enumerations. StopConditions relies on this as
    // well.
    default: return machine.registers.Get(static_cast<cpu::RegisterIndex>(entry.kind));
  }
}

}  // namespace

WatchpointDeclaration ParseWatchpoint(std::string_view raw, bool hexOnlyMode) {
  WatchpointDeclaration result;
  if (raw.empty()) {
    result.message = "Kein Ausdruck angegeben!";
    return result;
  }
  std::string text;
  // Blanks go and letters become upper case, so that "hl = 1a00" is treated as "HL=1A00" and the
  // comparisons below need only one form.
  for (char c : raw) {
    if (c == ' ') continue;
    text.push_back(common::ToUpperAscii(c));
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) {
    result.message = "Keine Zuweisung gefunden";
    return result;
  }
  // The value is checked before the left side, so a bad value is reported even where the left side
  // is unknown too.
  const common::ParsedNumber value = common::ParseNumber(std::string_view(text).substr(equals + 1), hexOnlyMode);
  if (value.error) {
    result.message = kAssignmentError;
    return result;
  }

  WatchpointEntry& entry = result.entry;
  // The text holds at least the '=' here, so a first character exists even when nothing stands
  // before it.
  const char first = text[0];
  const char second = text.size() > 1 ? text[1] : '\0';
  const std::string left = text.substr(0, equals);
  // The '=' has to follow the letter at once; otherwise "HL=1A00" would be taken for register H. A
  // value above FF keeps its low byte: 1FF becomes FF.
  if (IsRegisterLetter(first) && equals == 1) {
    entry.kind = RegisterKind(first);
    entry.value = value.value & 0xFF;
  } else if (left == "HL" || left == "PC" || left == "SP") {
    entry.kind = left == "HL" ? WatchKind::HL : left == "PC" ? WatchKind::PC : WatchKind::SP;
    entry.value = value.value;
  } else if (first == 'P' && second == '[') {
    const common::ParsedNumber port = BracketNumber(text, 1, hexOnlyMode);
    if (port.error) {
      result.message = kAssignmentError;
      return result;
    }
    entry.kind = WatchKind::Port;
    entry.address = port.value & 0xFF;
    entry.value = value.value & 0xFF;
  } else if ((first == 'P' && second == 'S') || (first == 'F' && second == 'L')) {
    // The first two letters decide, so "PSW=", "PS=" and "FLAGS=" all mean the flags.
    entry.kind = WatchKind::Flags;
    entry.value = value.value & kFlagBits;
  } else if (first == '[') {
    const common::ParsedNumber address = BracketNumber(text, 0, hexOnlyMode);
    if (address.error) {
      result.message = kAssignmentError;
      return result;
    }
    // A byte never equals a value above FF, so such a watchpoint could never fire.
    if (value.value > 0xFF) {
      result.message = "Wert ist zu gro\xE1";
      return result;
    }
    entry.kind = WatchKind::Memory;
    entry.address = address.value;
    entry.value = value.value;
  } else {
    result.message = "Fehler in WP-Deklaration";
    return result;
  }
  result.ok = true;
  return result;
}

// Returns nullptr on success and otherwise the message to show, with the list and the switch
// unchanged.
const char* AddWatchpoint(WatchpointList& list, DebugSwitches& switches, std::string_view text, bool hexOnlyMode) {
  const WatchpointDeclaration declaration = ParseWatchpoint(text, hexOnlyMode);
  if (!declaration.ok) return declaration.message;
  list.Insert(std::make_unique<WatchpointEntry>(declaration.entry));
  Renumber(list);
  switches.watchpointsActive = true;
  return nullptr;
}

std::string RemoveWatchpoint(WatchpointList& list, DebugSwitches& switches, const std::string& argument) {
  if (list.Empty()) return {};
  if (argument == "ALL") {
    list.Clear();
    // Removal by number leaves this switch as it is; with an empty list the test of a run simply
    // finds no hit.
    switches.watchpointsActive = false;
    return {};
  }
  // Wider than the 16-bit count in Renumber, so that 65537 is not cut down to 1 and taken for the
  // first entry.
  std::uint32_t number = 0;
  if (!common::ReadInteger(argument, number)) return "WP-Nummer erwartet";
  if (number == 0) return "0 ist kein g\x81ltiger WP";
  WatchpointEntry* found = nullptr;
  list.ForEach([&](WatchpointEntry& entry) {
    if (entry.number == number && found == nullptr) found = &entry;
  });
  if (found == nullptr) return argument + " ist kein g\x81ltiger WP";
  list.Remove(found);
  Renumber(list);
  return {};
}

// Numbers below 10 get a leading blank so that the lines align, and byte values keep the last two
// of four digits: " 3 A=05", "12 HL=1A00".
std::string WatchpointLine(const WatchpointEntry& entry) {
  std::string number = std::to_string(entry.number);
  if (number.size() < 2) number.insert(0, 1, ' ');
  std::string value = common::HexWord(entry.value);
  if (ByteSized(entry.kind)) value = value.substr(2);
  return number + " " + EntryName(entry) + "=" + value;
}

// A copy in list order: changes made to the list afterwards do not reach the conditions, so they
// have to be built anew for each run.
std::vector<cpu::StopCondition> StopConditions(const WatchpointList& list) {
  std::vector<cpu::StopCondition> conditions;
  for (const WatchpointEntry* entry = list.First(); entry != nullptr; entry = entry->next) {
    cpu::StopCondition condition;
    condition.value = entry->value;
    condition.address = entry->address;
    switch (entry->kind) {
      case WatchKind::HL: condition.item = cpu::WatchedItem::HL; break;
      case WatchKind::Memory: condition.item = cpu::WatchedItem::Memory; break;
      case WatchKind::Port: condition.item = cpu::WatchedItem::Port; break;
      case WatchKind::Flags: condition.item = cpu::WatchedItem::Flags; break;
      default:
        condition.item = cpu::WatchedItem::Register;
        condition.slot = static_cast<cpu::RegisterIndex>(entry->kind);
        break;
    }
    conditions.push_back(condition);
  }
  return conditions;
}

// The first entry in list order wins when several hold. The test is for equality, not for a
// change, so a value that was already there before the run counts as a hit as well.
const WatchpointEntry* FindWatchpointHit(const cpu::Machine& machine, const WatchpointList& list) {
  for (const WatchpointEntry* entry = list.First(); entry != nullptr; entry = entry->next)
    if (CurrentValue(machine, *entry) == entry->value) return entry;
  return nullptr;
}

// This is the whole report of a watchpoint stop, since StopMessage returns an empty text for that
// reason.
void ReportWatchpoint(common::MessageSink& messages, const WatchpointEntry& entry) {
  messages.WriteLine({});
  messages.WriteLine("Watchpoint " + std::to_string(entry.number) + " erreicht");
}

}  // namespace zam::debugger
