// Build step: writes the instruction reference of the manual (its appendix A) and of the help file
// (a section for each mnemonic, and an overview) from the program's own opcode table, so that the
// forms, opcodes, lengths and clock cycles it lists are the ones the CPU runs, the disassembler
// shows and zam --check counts. The flags are found by running every opcode on the CPU from many
// machine states and watching what each flag does; only the one-line effects are written here by
// hand. Both outputs are UTF-8 and marked as generated; the code page 437 step includes them into
// ZAM.DOC and ZAM.HLP ("%% include instructions").
//
//   zam_reference DOCUMENTATION_PART HELP_PART
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/Execute.h"
#include "cpu/Machine.h"
#include "cpu/OpcodeTable.h"

namespace {

using zam::cpu::OpcodeEntry;
using zam::cpu::OpcodeTable;
using zam::cpu::OperandKind;

// What a mnemonic does, in German: a short name and the effect as a formula or a sentence. The
// operand in the title stands for its forms (r: a register or M, rp: a pair, d8: a byte, d16: a
// word or an address, n: the restart number).
struct Meaning {
  std::string_view mnemonic;
  std::string_view title;
  std::string_view name;
  std::string_view effect;
};

// clang-format off
constexpr Meaning kMeanings[] = {
    {"ACI",  "ACI d8",     "Byte mit Übertrag addieren",  "A := A + d8 + CY"},
    {"ADC",  "ADC r",      "Addieren mit Übertrag",       "A := A + r + CY"},
    {"ADD",  "ADD r",      "Addieren",                    "A := A + r"},
    {"ADI",  "ADI d8",     "Byte addieren",               "A := A + d8"},
    {"ANA",  "ANA r",      "UND-Verknüpfung",             "A := A UND r, Bit für Bit"},
    {"ANI",  "ANI d8",     "UND mit einem Byte",          "A := A UND d8, Bit für Bit"},
    {"CALL", "CALL d16",   "Unterprogramm aufrufen",      "den PC nach dem Befehl auf den Stack legen, PC := d16"},
    {"CC",   "CC d16",     "Aufrufen, wenn CY = 1",       "wie CALL, wenn das Übertrags-Flag gesetzt ist"},
    {"CM",   "CM d16",     "Aufrufen, wenn negativ",      "wie CALL, wenn S = 1"},
    {"CMA",  "CMA",        "A umkehren",                  "A := NICHT A (jedes Bit umgekehrt)"},
    {"CMC",  "CMC",        "Übertrag umkehren",           "CY := NICHT CY"},
    {"CMP",  "CMP r",      "Vergleichen",                 "A - r für die Flags: Z = 1 bei A = r, CY = 1 bei A < r"},
    {"CNC",  "CNC d16",    "Aufrufen, wenn CY = 0",       "wie CALL, wenn das Übertrags-Flag nicht gesetzt ist"},
    {"CNZ",  "CNZ d16",    "Aufrufen, wenn nicht null",   "wie CALL, wenn Z = 0"},
    {"CP",   "CP d16",     "Aufrufen, wenn positiv",      "wie CALL, wenn S = 0"},
    {"CPE",  "CPE d16",    "Aufrufen bei gerader Parität", "wie CALL, wenn P = 1"},
    {"CPI",  "CPI d8",     "Mit einem Byte vergleichen",  "A - d8 für die Flags: Z = 1 bei A = d8, CY = 1 bei A < d8"},
    {"CPO",  "CPO d16",    "Aufrufen bei ungerader Parität", "wie CALL, wenn P = 0"},
    {"CZ",   "CZ d16",     "Aufrufen, wenn null",         "wie CALL, wenn Z = 1"},
    {"DAA",  "DAA",        "Dezimal berichtigen",         "A nach einer BCD-Addition in zwei BCD-Ziffern berichtigen"},
    {"DAD",  "DAD rp",     "Paar zu HL addieren",         "HL := HL + rp, als 16-Bit-Zahlen"},
    {"DCR",  "DCR r",      "Um eins vermindern",          "r := r - 1"},
    {"DCX",  "DCX rp",     "Paar um eins vermindern",     "rp := rp - 1, als 16-Bit-Zahl"},
    {"DI",   "DI",         "Interrupts sperren",          "RST 5.5, 6.5 und 7.5 werden nicht mehr angenommen"},
    {"EI",   "EI",         "Interrupts zulassen",         "Interrupts werden nach dem nächsten Befehl angenommen"},
    {"HLT",  "HLT",        "Anhalten",                    "Halt-Zustand bis C, RESET oder ein Interrupt ihn beendet"},
    {"IN",   "IN d8",      "Port lesen",                  "A := Port d8"},
    {"INR",  "INR r",      "Um eins erhöhen",             "r := r + 1"},
    {"INX",  "INX rp",     "Paar um eins erhöhen",        "rp := rp + 1, als 16-Bit-Zahl"},
    {"JC",   "JC d16",     "Springen, wenn CY = 1",       "PC := d16, wenn das Übertrags-Flag gesetzt ist"},
    {"JM",   "JM d16",     "Springen, wenn negativ",      "PC := d16, wenn S = 1"},
    {"JMP",  "JMP d16",    "Springen",                    "PC := d16"},
    {"JNC",  "JNC d16",    "Springen, wenn CY = 0",       "PC := d16, wenn das Übertrags-Flag nicht gesetzt ist"},
    {"JNZ",  "JNZ d16",    "Springen, wenn nicht null",   "PC := d16, wenn Z = 0"},
    {"JP",   "JP d16",     "Springen, wenn positiv",      "PC := d16, wenn S = 0"},
    {"JPE",  "JPE d16",    "Springen bei gerader Parität", "PC := d16, wenn P = 1"},
    {"JPO",  "JPO d16",    "Springen bei ungerader Parität", "PC := d16, wenn P = 0"},
    {"JZ",   "JZ d16",     "Springen, wenn null",         "PC := d16, wenn Z = 1"},
    {"LDA",  "LDA d16",    "A laden",                     "A := [d16]"},
    {"LDAX", "LDAX rp",    "A über BC oder DE laden",     "A := [rp]"},
    {"LHLD", "LHLD d16",   "HL laden",                    "L := [d16], H := [d16 + 1]"},
    {"LXI",  "LXI rp,d16", "Paar laden",                  "rp := d16"},
    {"MOV",  "MOV r,r",    "Kopieren",                    "Ziel := Quelle (das erste Register ist das Ziel)"},
    {"MVI",  "MVI r,d8",   "Byte laden",                  "r := d8"},
    {"NOP",  "NOP",        "Nichts tun",                  "nur der PC geht weiter"},
    {"ORA",  "ORA r",      "ODER-Verknüpfung",            "A := A ODER r, Bit für Bit"},
    {"ORI",  "ORI d8",     "ODER mit einem Byte",         "A := A ODER d8, Bit für Bit"},
    {"OUT",  "OUT d8",     "Port schreiben",              "Port d8 := A"},
    {"PCHL", "PCHL",       "Nach HL springen",            "PC := HL"},
    {"POP",  "POP rp",     "Vom Stack holen",             "rp := [SP], SP := SP + 2 (POP PSW: A und die Flags)"},
    {"PUSH", "PUSH rp",    "Auf den Stack legen",         "SP := SP - 2, [SP] := rp (PUSH PSW: A und die Flags)"},
    {"RAL",  "RAL",        "Durch CY links drehen",       "A eine Stelle nach links, CY nach Bit 0, Bit 7 nach CY"},
    {"RAR",  "RAR",        "Durch CY rechts drehen",      "A eine Stelle nach rechts, CY nach Bit 7, Bit 0 nach CY"},
    {"RC",   "RC",         "Zurück, wenn CY = 1",         "wie RET, wenn das Übertrags-Flag gesetzt ist"},
    {"RET",  "RET",        "Aus dem Unterprogramm zurück", "PC := [SP], SP := SP + 2"},
    {"RIM",  "RIM",        "Interrupt-Maske lesen",       "A := Maske (Bits 0 bis 2) und EI (Bit 3)"},
    {"RLC",  "RLC",        "Links drehen",                "A eine Stelle nach links, Bit 7 nach Bit 0 und nach CY"},
    {"RM",   "RM",         "Zurück, wenn negativ",        "wie RET, wenn S = 1"},
    {"RNC",  "RNC",        "Zurück, wenn CY = 0",         "wie RET, wenn das Übertrags-Flag nicht gesetzt ist"},
    {"RNZ",  "RNZ",        "Zurück, wenn nicht null",     "wie RET, wenn Z = 0"},
    {"RP",   "RP",         "Zurück, wenn positiv",        "wie RET, wenn S = 0"},
    {"RPE",  "RPE",        "Zurück bei gerader Parität",  "wie RET, wenn P = 1"},
    {"RPO",  "RPO",        "Zurück bei ungerader Parität", "wie RET, wenn P = 0"},
    {"RRC",  "RRC",        "Rechts drehen",               "A eine Stelle nach rechts, Bit 0 nach Bit 7 und nach CY"},
    {"RST",  "RST n",      "Restart",                     "wie CALL an die Adresse 8 * n (RST 1: 0008)"},
    {"RZ",   "RZ",         "Zurück, wenn null",           "wie RET, wenn Z = 1"},
    {"SBB",  "SBB r",      "Subtrahieren mit Borgen",     "A := A - r - CY"},
    {"SBI",  "SBI d8",     "Byte mit Borgen subtrahieren", "A := A - d8 - CY"},
    {"SHLD", "SHLD d16",   "HL speichern",                "[d16] := L, [d16 + 1] := H"},
    {"SIM",  "SIM",        "Interrupt-Maske setzen",      "ist Bit 3 von A gesetzt: Maske := Bits 0 bis 2 von A"},
    {"SPHL", "SPHL",       "SP aus HL laden",             "SP := HL"},
    {"STA",  "STA d16",    "A speichern",                 "[d16] := A"},
    {"STAX", "STAX rp",    "A über BC oder DE speichern", "[rp] := A"},
    {"STC",  "STC",        "Übertrag setzen",             "CY := 1"},
    {"SUB",  "SUB r",      "Subtrahieren",                "A := A - r"},
    {"SUI",  "SUI d8",     "Byte subtrahieren",           "A := A - d8"},
    {"XCHG", "XCHG",       "HL und DE tauschen",          "H und D, L und E tauschen ihre Werte"},
    {"XRA",  "XRA r",      "Exklusives ODER",             "A := A XOR r, Bit für Bit"},
    {"XRI",  "XRI d8",     "Exklusives ODER mit Byte",    "A := A XOR d8, Bit für Bit"},
    {"XTHL", "XTHL",       "HL mit dem Stack tauschen",   "L und [SP], H und [SP + 1] tauschen ihre Werte"},
};
// clang-format on

// The mnemonic of a row without its padding; the restarts are one mnemonic, RST.
std::string MnemonicOf(const OpcodeEntry& entry) {
  std::string name(entry.Mnemonic());
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.size() == 4 && name.starts_with("RST")) name = "RST";
  return name;
}

std::string OperandText(OperandKind kind) {
  switch (kind) {
    case OperandKind::Immediate8: return "d8";
    case OperandKind::Immediate16: return "d16";
    case OperandKind::A: return "A";
    case OperandKind::B: return "B";
    case OperandKind::C: return "C";
    case OperandKind::D: return "D";
    case OperandKind::E: return "E";
    case OperandKind::H: return "H";
    case OperandKind::L: return "L";
    case OperandKind::M: return "M";
    case OperandKind::SP: return "SP";
    case OperandKind::PSW: return "PSW";
    default: return "";
  }
}

// An opcode written as the assembler takes it: "MOV B,C", "LXI SP,d16", "RST 3".
std::string FormOf(const OpcodeEntry& entry) {
  const std::string name = MnemonicOf(entry);
  if (name == "RST") return "RST " + std::string(1, entry.mnemonic[3]);
  std::string form = name;
  if (entry.operand1 != OperandKind::None) form += " " + OperandText(entry.operand1);
  if (entry.operand2 != OperandKind::None) form += "," + OperandText(entry.operand2);
  return form;
}

// What an instruction does to one flag, seen over many machine states.
enum class FlagEffect { Kept, Cleared, Set, Complemented, ByResult };

struct Flag {
  std::uint8_t bit;
  std::string_view name;
};
constexpr Flag kFlags[] = {{0x80, "S"}, {0x40, "Z"}, {0x10, "AC"}, {0x04, "P"}, {0x01, "CY"}};

// What one flag was seen to do over many runs of an instruction: whether it always kept its value,
// always ended 0, always ended 1, always turned over. What holds for none of these depends on the
// result.
struct FlagWatch {
  std::array<bool, 5> kept{true, true, true, true, true}, cleared{true, true, true, true, true},
      set{true, true, true, true, true}, complemented{true, true, true, true, true};

  void Add(const FlagWatch& other) {
    for (std::size_t f = 0; f < 5; ++f) {
      kept[f] = kept[f] && other.kept[f];
      cleared[f] = cleared[f] && other.cleared[f];
      set[f] = set[f] && other.set[f];
      complemented[f] = complemented[f] && other.complemented[f];
    }
  }
  std::array<FlagEffect, 5> Effects() const {
    std::array<FlagEffect, 5> effects{};
    for (std::size_t f = 0; f < 5; ++f)
      effects[f] = kept[f]           ? FlagEffect::Kept
                   : cleared[f]      ? FlagEffect::Cleared
                   : set[f]          ? FlagEffect::Set
                   : complemented[f] ? FlagEffect::Complemented
                                     : FlagEffect::ByResult;
    return effects;
  }
};

// A byte for an operand: half the time one of the values where results turn over (0, 1, 0F, 10, 7F,
// 80, FF), so that a zero, a carry or a sign change turns up often, and otherwise any byte.
std::uint8_t OperandByte(std::mt19937& random) {
  constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0xFF};
  std::uniform_int_distribution<int> any(0, 255), edge(0, 6), coin(0, 1);
  return coin(random) != 0 ? kEdges[edge(random)] : static_cast<std::uint8_t>(any(random));
}

// Runs the opcode once from each of many machine states (registers, flags, the byte at HL, the
// bytes after the opcode and on the stack) and watches what it does to each flag.
FlagWatch WatchFlags(std::uint8_t opcode, std::mt19937& random) {
  constexpr int kTrials = 2000;
  zam::cpu::Machine machine;
  machine.memory.Allocate(zam::cpu::SimMemory::kFullSize);
  std::uniform_int_distribution<int> byte(0, 255), word(0, 0xFFFF);
  FlagWatch watch;
  constexpr std::uint16_t kAt = 0x8000;
  for (int trial = 0; trial < kTrials; ++trial) {
    for (auto r : {zam::cpu::RegisterIndex::A, zam::cpu::RegisterIndex::B, zam::cpu::RegisterIndex::C,
                   zam::cpu::RegisterIndex::D, zam::cpu::RegisterIndex::E, zam::cpu::RegisterIndex::H,
                   zam::cpu::RegisterIndex::L})
      machine.registers.Set(r, OperandByte(random));
    std::uint16_t sp = static_cast<std::uint16_t>(word(random));
    machine.registers.SetSP(sp);
    machine.registers.SetPC(kAt);
    // Only the five flags; the bits without a flag start as 0, as the instructions leave them.
    machine.registers.flags = static_cast<std::uint8_t>(byte(random) & 0xD5);
    machine.memory.Write(machine.registers.Pair(zam::cpu::RegisterIndex::H), OperandByte(random));
    machine.memory.Write(sp, static_cast<std::uint8_t>(byte(random)));
    machine.memory.Write(static_cast<std::uint16_t>(sp + 1), OperandByte(random));
    machine.memory.Write(kAt, opcode);
    machine.memory.Write(kAt + 1, OperandByte(random));
    machine.memory.Write(kAt + 2, OperandByte(random));
    machine.control = {};
    const std::uint8_t before = machine.registers.flags;
    zam::cpu::ExecuteInstruction(machine);
    const std::uint8_t after = machine.registers.flags;
    for (std::size_t f = 0; f < 5; ++f) {
      const bool was = (before & kFlags[f].bit) != 0, is = (after & kFlags[f].bit) != 0;
      watch.kept[f] = watch.kept[f] && is == was;
      watch.cleared[f] = watch.cleared[f] && !is;
      watch.set[f] = watch.set[f] && is;
      watch.complemented[f] = watch.complemented[f] && is != was;
    }
  }
  return watch;
}

// "S", "S und Z", "S, Z und AC".
std::string Listing(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " und " : ", ";
    text += names[i];
  }
  return text;
}

// The flags of one opcode in words: "S Z AC P CY nach dem Ergebnis", "CY wird 1, die übrigen
// unverändert", "unverändert".
std::string FlagsText(const std::array<FlagEffect, 5>& effects) {
  std::vector<std::string_view> byResult, cleared, set, complemented;
  bool anyKept = false;
  for (std::size_t f = 0; f < 5; ++f) {
    switch (effects[f]) {
      case FlagEffect::Kept: anyKept = true; break;
      case FlagEffect::Cleared: cleared.push_back(kFlags[f].name); break;
      case FlagEffect::Set: set.push_back(kFlags[f].name); break;
      case FlagEffect::Complemented: complemented.push_back(kFlags[f].name); break;
      case FlagEffect::ByResult: byResult.push_back(kFlags[f].name); break;
    }
  }
  std::vector<std::string> parts;
  if (!byResult.empty()) {
    std::string names;
    for (std::string_view name : byResult) names += (names.empty() ? "" : " ") + std::string(name);
    parts.push_back(names + " nach dem Ergebnis");
  }
  auto verb = [](const std::vector<std::string_view>& names) { return names.size() == 1 ? " wird " : " werden "; };
  if (!cleared.empty()) parts.push_back(Listing(cleared) + verb(cleared) + "0");
  if (!set.empty()) parts.push_back(Listing(set) + verb(set) + "1");
  if (!complemented.empty()) parts.push_back(Listing(complemented) + verb(complemented) + "umgekehrt");
  if (parts.empty()) return "unverändert";
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  if (anyKept) text += ", die übrigen unverändert";
  return text;
}

struct Form {
  std::uint8_t opcode;
  const OpcodeEntry* entry;
  std::string text;
  FlagWatch flags;
};

// Breaks `text` into lines of at most `width` characters (counted as code points), each starting
// with `indent`.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
  auto length = [](const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  std::vector<std::string> lines;
  std::string line = indent;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (line.size() > indent.size() && length(line) + 1 + length(word) > width) {
      lines.push_back(line);
      line = indent + "  ";
    }
    line += (line.size() > indent.size() && line.back() != ' ' ? " " : "") + word;
    start = end + 1;
  }
  lines.push_back(line);
  return lines;
}

// The clock cycles of a mnemonic's forms: one figure when they agree, else the most common one and
// the others ("4 Takte (mit M: 7)"); a conditional has its figure for a condition that holds too.
std::string CyclesText(const std::vector<Form>& forms) {
  const OpcodeEntry& first = *forms.front().entry;
  if (first.cyclesTaken != first.cycles)
    return std::to_string(first.cycles) + " Takte (" + std::to_string(first.cyclesTaken) + ", wenn die Bedingung gilt)";
  std::map<int, int> count;
  for (const Form& form : forms) ++count[form.entry->cycles];
  const int usual =
      std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  std::string text = std::to_string(usual) + " Takte";
  std::map<int, std::vector<std::string>> others;
  bool allWithM = true;
  for (const Form& form : forms) {
    if (form.entry->cycles == usual) continue;
    others[form.entry->cycles].push_back(form.text);
    allWithM = allWithM && (form.entry->operand1 == OperandKind::M || form.entry->operand2 == OperandKind::M);
  }
  if (others.size() == 1 && allWithM) return text + " (mit M: " + std::to_string(others.begin()->first) + ")";
  for (const auto& [cycles, names] : others) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    text += "; " + list + ": " + std::to_string(cycles);
  }
  return text;
}

// The lines of one mnemonic's entry, each at most 60 characters so that a help box can show them
// beside its topic list: title, effect, forms with their opcodes, length and cycles, flags.
std::vector<std::string> EntryLines(const Meaning& meaning, const std::vector<Form>& forms) {
  std::vector<std::string> lines;
  lines.push_back(std::string(meaning.title) + "  -  " + std::string(meaning.name));
  for (const std::string& line : Wrapped(std::string(meaning.effect), 60, "   ")) lines.push_back(line);
  std::size_t cell = 0;
  for (const Form& form : forms) cell = std::max(cell, form.text.size() + 3 + 2);
  // The last cell of a line has no padding: a line is at most perLine * cell - 2 = 58 wide.
  const std::size_t perLine = std::max<std::size_t>(1, 60 / cell);
  std::string line;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    char opcode[4];
    std::snprintf(opcode, sizeof opcode, "%02X", forms[i].opcode);
    std::string text = std::string(opcode) + " " + forms[i].text;
    if (i % perLine != perLine - 1 && i + 1 < forms.size()) text.resize(cell, ' ');
    line += text;
    if (i % perLine == perLine - 1 || i + 1 == forms.size()) {
      lines.push_back("   " + line);
      line.clear();
    }
  }
  const int length = forms.front().entry->instrLength;
  lines.push_back("   " + std::to_string(length) + (length == 1 ? " Byte, " : " Bytes, ") + CyclesText(forms));
  // The flags of the forms, seen together: what one form does to a flag as the result decides
  // (SUB B), another may do always (SUB A gives 0), and both are the mnemonic's rule. The forms with
  // PSW are apart: POP PSW takes the flags from the stack, POP B leaves them.
  FlagWatch together, withPsw;
  for (const Form& form : forms) (form.entry->operand1 == OperandKind::PSW ? withPsw : together).Add(form.flags);
  std::map<std::string, std::vector<std::string>> byText;
  for (const Form& form : forms) {
    const FlagWatch& watch = form.entry->operand1 == OperandKind::PSW ? withPsw : together;
    byText[FlagsText(watch.Effects())].push_back(form.text);
  }
  if (byText.size() == 1) {
    for (const std::string& wrapped : Wrapped("Flags: " + byText.begin()->first, 60, "   ")) lines.push_back(wrapped);
  } else {
    for (const auto& [text, names] : byText) {
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
      if (names.size() > 1) list = "sonst";
      for (const std::string& wrapped : Wrapped("Flags (" + list + "): " + text, 60, "   ")) lines.push_back(wrapped);
    }
  }
  return lines;
}

const Meaning* MeaningOf(const std::string& mnemonic) {
  for (const Meaning& meaning : kMeanings)
    if (meaning.mnemonic == mnemonic) return &meaning;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zam_reference DOCUMENTATION_PART HELP_PART\n";
    return 2;
  }
  // The forms of each mnemonic in the order of their opcodes; the flags seen for each.
  std::mt19937 random(8085);
  std::map<std::string, std::vector<Form>> mnemonics;
  for (int opcode = 0; opcode < 256; ++opcode) {
    const OpcodeEntry& entry = OpcodeTable[static_cast<std::size_t>(opcode)];
    if (entry.Mnemonic() == "----") continue;
    mnemonics[MnemonicOf(entry)].push_back({static_cast<std::uint8_t>(opcode), &entry, FormOf(entry),
                                            WatchFlags(static_cast<std::uint8_t>(opcode), random)});
  }
  for (const auto& [mnemonic, forms] : mnemonics)
    if (MeaningOf(mnemonic) == nullptr) {
      std::cerr << "zam_reference: no meaning written for " << mnemonic << "\n";
      return 1;
    }

  const std::string generated =
      "%% Erzeugt beim Bau von data/InstructionReference.cpp aus der Befehlstabelle (src/cpu/OpcodeTable.h);\n"
      "%% nicht von Hand ändern.\n";
  std::ofstream documentation(argv[1], std::ios::binary);
  documentation << generated
                << "==============================================================================\n"
                   "Anhang A. Die Befehle des 8085\n"
                   "==============================================================================\n"
                   "\n"
                   "Dieser Anhang entsteht beim Bau von ZAM aus der Befehlstabelle des Programms:\n"
                   "Formen, Opcodes, Längen und Takte sind die, mit denen der simulierte 8085\n"
                   "rechnet, und was ein Befehl mit den Flags tut, hat ZAM beim Bau an vielen\n"
                   "Beispielen beobachtet.\n"
                   "\n"
                   "Jeder Eintrag nennt den Befehl mit seiner Wirkung, dann jede Form mit ihrem\n"
                   "Opcode (hexadezimal), die Länge in Bytes, die Takte (T-Zustände; ein bedingter\n"
                   "Sprung, Aufruf oder Rücksprung braucht mehr, wenn seine Bedingung gilt) und die\n"
                   "Flags (Kapitel 15): \"nach dem Ergebnis\" gesetzt, fest 0 oder 1, umgekehrt, oder\n"
                   "sie bleiben, wie sie waren. r steht für eines der Register A, B, C, D, E, H, L\n"
                   "oder M (das Byte an der Adresse HL), rp für ein Registerpaar (B für BC, D für\n"
                   "DE, H für HL, dazu SP oder PSW), d8 für ein Byte, d16 für ein Wort oder eine\n"
                   "Adresse, [x] für das Byte an der Adresse x.\n";
  for (const auto& [mnemonic, forms] : mnemonics) {
    documentation << "\n";
    for (const std::string& line : EntryLines(*MeaningOf(mnemonic), forms)) documentation << line << "\n";
  }

  // The help: an overview and a section for each mnemonic, named by it, so that F1 on a mnemonic
  // in the editor (and after one typed at the prompt) opens it.
  std::ofstream help(argv[2], std::ios::binary);
  help << generated;
  std::vector<std::string> overview = {
      " DIE BEFEHLE DES 8085",
      "",
      " Zu jedem Befehl gibt es eine eigene Seite: Im Editor den",
      " Cursor auf den Befehl stellen und F1 drücken, oder im",
      " Monitor den Befehl tippen und F1 drücken (DI ist dort",
      " auch ein Befehl des Monitors und zeigt dessen Hilfe).",
      "",
  };
  std::string row;
  int column = 0;
  for (const auto& [mnemonic, forms] : mnemonics) {
    row += std::string(mnemonic) + std::string(6 - mnemonic.size(), ' ');
    if (++column == 10) {
      overview.push_back("   " + row);
      row.clear();
      column = 0;
    }
  }
  if (!row.empty()) overview.push_back("   " + row);
  for (std::string& line : overview) line.erase(line.find_last_not_of(' ') + 1);
  auto section = [&help](const std::string& name, const std::vector<std::string>& lines,
                         const std::vector<std::string>& topics) {
    // Rows 2 to the last line of text; one row more keeps the line end after the last line from
    // scrolling, and the box is tall enough for its topic list ("zurück" included).
    const std::size_t count = topics.size() + 1;
    const std::size_t bottom = std::max(2 + lines.size() + 2, 2 + count + 5);
    help << "#" << name << "\n3 2 78 " << bottom << "\n";
    for (const std::string& line : lines) help << " " << line << "\n";
    help << "#\n";
    for (const std::string& topic : topics) help << topic << "\n";
    help << "helpend\n\n";
  };
  section("8085", overview, {"Flags", "Sprache"});
  for (const auto& [mnemonic, forms] : mnemonics) {
    std::vector<std::string> lines = EntryLines(*MeaningOf(mnemonic), forms);
    lines.insert(lines.begin() + 1, "");
    section(mnemonic, lines, {"8085", "Flags"});
  }
  documentation.close();
  help.close();
  if (!documentation || !help) {
    std::cerr << "zam_reference: the reference cannot be written\n";
    return 1;
  }
  return 0;
}
