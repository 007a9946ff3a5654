// The instruction reference that the build writes into the help file (a section for each mnemonic)
// and into the manual (appendix A), read back from the built files and held against tables that
// are not the program's: the opcode map as Intel publishes it (forms and lengths), Intel's timing
// table (clock cycles, written out below) and the flags that Intel's manual gives for each group.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "help/HelpFile.h"
#include "platform/Cp437.h"
#include "support/IntelOpcodeMap.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBuiltAsUtf8(const char* name) {
  std::ifstream in(fs::path(ZAM_BINARY).parent_path() / name, std::ios::binary);
  std::string text;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    const auto byte = static_cast<std::uint8_t>(*it);
    if (byte != '\r') text += byte < 0x80 ? std::string(1, *it) : zam::platform::Cp437ToUtf8(byte);
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One mnemonic's entry as the reference shows it.
struct Entry {
  std::map<int, std::string> forms;  // opcode -> form
  int bytes = 0;
  int cycles = 0, cyclesWithM = 0, cyclesTaken = 0;  // 0: not given
  std::string flags;                                 // the flags line(s), joined
};

// Reads the entry lines: the title, the forms ("80 ADD B"), the length and cycles, the flags.
Entry ParseEntry(const std::vector<std::string>& lines) {
  static const std::regex form(R"(([0-9A-F]{2}) ([A-Z]+(?: [A-Za-z0-9]+(?:,[A-Za-z0-9]+)?)?))");
  static const std::regex length(
      R"((\d) Bytes?, (\d+) Takte(?: \(mit M: (\d+)\)| \((\d+), wenn die Bedingung gilt\))?)");
  Entry entry;
  bool inFlags = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch match;
    if (line.find_first_not_of(' ') != std::string::npos &&
        line.substr(line.find_first_not_of(' ')).rfind("Flags", 0) == 0)
      inFlags = true;
    if (inFlags) {
      entry.flags += line + " ";
    } else if (std::regex_search(line, match, length)) {
      entry.bytes = std::stoi(match[1]);
      entry.cycles = std::stoi(match[2]);
      if (match[3].matched) entry.cyclesWithM = std::stoi(match[3]);
      if (match[4].matched) entry.cyclesTaken = std::stoi(match[4]);
    } else if (line.rfind("    ", 0) == 0 || line.rfind("   ", 0) == 0) {
      for (std::sregex_iterator it(line.begin(), line.end(), form), end; it != end; ++it)
        entry.forms[std::stoi((*it)[1], nullptr, 16)] = (*it)[2];
    }
  }
  return entry;
}

std::string MnemonicOf(std::string_view form) { return std::string(form.substr(0, form.find(' '))); }

// The mnemonics of Intel's map, each with the opcodes of its forms.
std::map<std::string, std::vector<int>> MapMnemonics() {
  std::map<std::string, std::vector<int>> mnemonics;
  for (int opcode = 0; opcode < 256; ++opcode)
    if (!zam::testing::kIntelOpcodeMap[opcode].empty())
      mnemonics[MnemonicOf(zam::testing::kIntelOpcodeMap[opcode])].push_back(opcode);
  return mnemonics;
}

// Intel's timing table (T-states), by mnemonic: the figure, the figure with M where it differs, and
// the figure of a conditional whose condition holds.
struct Timing {
  int cycles, withM, taken;
};
const std::map<std::string, Timing>& IntelTimings() {
  static const std::map<std::string, Timing> timings = [] {
    std::map<std::string, Timing> t;
    for (const char* m : {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"}) t[m] = {4, 7, 0};
    for (const char* m : {"ADI", "ACI", "SUI", "SBI", "ANI", "XRI", "ORI", "CPI", "LDAX", "STAX"}) t[m] = {7, 0, 0};
    for (const char* m : {"INR", "DCR"}) t[m] = {4, 10, 0};
    for (const char* m : {"JNZ", "JZ", "JNC", "JC", "JPO", "JPE", "JP", "JM"}) t[m] = {7, 0, 10};
    for (const char* m : {"CNZ", "CZ", "CNC", "CC", "CPO", "CPE", "CP", "CM"}) t[m] = {9, 0, 18};
    for (const char* m : {"RNZ", "RZ", "RNC", "RC", "RPO", "RPE", "RP", "RM"}) t[m] = {6, 0, 12};
    for (const char* m :
         {"RLC", "RRC", "RAL", "RAR", "CMA", "CMC", "STC", "DAA", "XCHG", "EI", "DI", "NOP", "RIM", "SIM"})
      t[m] = {4, 0, 0};
    for (const char* m : {"INX", "DCX", "PCHL", "SPHL"}) t[m] = {6, 0, 0};
    for (const char* m : {"LXI", "DAD", "JMP", "RET", "POP", "IN", "OUT"}) t[m] = {10, 0, 0};
    t["MOV"] = {4, 7, 0};
    t["MVI"] = {7, 10, 0};
    t["LDA"] = t["STA"] = {13, 0, 0};
    t["LHLD"] = t["SHLD"] = t["XTHL"] = {16, 0, 0};
    t["CALL"] = {18, 0, 0};
    t["RST"] = t["PUSH"] = {12, 0, 0};
    t["HLT"] = {5, 0, 0};
    return t;
  }();
  return timings;
}

// The flags of each group as Intel's manual gives them, in the reference's words.
const std::map<std::string, std::string>& IntelFlags() {
  static const std::map<std::string, std::string> flags = [] {
    std::map<std::string, std::string> f;
    for (const char* m : {"ADD", "ADC", "SUB", "SBB", "CMP", "ADI", "ACI", "SUI", "SBI", "CPI", "DAA"})
      f[m] = "Flags: S Z AC P CY nach dem Ergebnis";
    for (const char* m : {"INR", "DCR"}) f[m] = "Flags: S Z AC P nach dem Ergebnis, die übrigen unverändert";
    for (const char* m : {"ANA", "ANI"}) f[m] = "Flags: S Z P nach dem Ergebnis, CY wird 0, AC wird 1";
    for (const char* m : {"XRA", "XRI", "ORA", "ORI"}) f[m] = "Flags: S Z P nach dem Ergebnis, AC und CY werden 0";
    for (const char* m : {"DAD", "RLC", "RRC", "RAL", "RAR"})
      f[m] = "Flags: CY nach dem Ergebnis, die übrigen unverändert";
    f["STC"] = "Flags: CY wird 1, die übrigen unverändert";
    f["CMC"] = "Flags: CY wird umgekehrt, die übrigen unverändert";
    for (const char* m : {"MOV", "MVI", "LXI", "LDA", "STA", "CMA", "JMP", "CALL", "RET", "INX", "XCHG", "IN", "HLT"})
      f[m] = "Flags: unverändert";
    return f;
  }();
  return flags;
}

void CheckEntry(const std::string& where, const std::string& mnemonic, const std::vector<int>& opcodes,
                const Entry& entry) {
  SCOPED_TRACE(where + " " + mnemonic);
  // Every form of Intel's map, with its opcode, and no other.
  std::map<int, std::string> expected;
  for (int opcode : opcodes) {
    std::string form(zam::testing::kIntelOpcodeMap[opcode]);
    expected[opcode] = form;
  }
  EXPECT_EQ(entry.forms, expected);
  const std::string first(zam::testing::kIntelOpcodeMap[opcodes.front()]);
  const int bytes = first.find("d16") != std::string::npos ? 3 : first.find("d8") != std::string::npos ? 2 : 1;
  EXPECT_EQ(entry.bytes, bytes);
  const Timing timing = IntelTimings().at(mnemonic);
  EXPECT_EQ(entry.cycles, timing.cycles);
  EXPECT_EQ(entry.cyclesWithM, timing.withM);
  EXPECT_EQ(entry.cyclesTaken, timing.taken);
  // The flags line, its continuation lines joined, blanks collapsed.
  std::string flagsLine;
  for (const char c : entry.flags)
    if (c != ' ' || (!flagsLine.empty() && flagsLine.back() != ' ')) flagsLine += c;
  flagsLine.erase(flagsLine.find_last_not_of(' ') + 1);
  if (const auto flags = IntelFlags().find(mnemonic); flags != IntelFlags().end()) {
    EXPECT_EQ(flagsLine, flags->second);
  }
  if (mnemonic == "POP") {
    EXPECT_NE(flagsLine.find("Flags (POP PSW): S Z AC P CY nach dem Ergebnis"), std::string::npos) << flagsLine;
    EXPECT_NE(flagsLine.find("Flags (sonst): unverändert"), std::string::npos) << flagsLine;
  }
}

TEST(InstructionReference, TheHelpHasASectionForEveryMnemonicOfTheOpcodeMap) {
  const std::string help = ReadBuiltAsUtf8("ZAM.HLP");
  const auto mnemonics = MapMnemonics();
  ASSERT_EQ(mnemonics.size(), 80u);
  for (const auto& [mnemonic, opcodes] : mnemonics) {
    const std::string head = "\n#" + mnemonic + "\n";
    const std::size_t at = help.find(head);
    ASSERT_NE(at, std::string::npos) << "no section #" << mnemonic;
    const std::size_t textStart = help.find('\n', at + head.size()) + 1;
    const std::string text = help.substr(textStart, help.find("\n#", textStart) - textStart);
    CheckEntry("ZAM.HLP", mnemonic, opcodes, ParseEntry(Lines(text)));
  }
  // The overview names every mnemonic.
  const std::size_t overview = help.find("\n#8085\n");
  ASSERT_NE(overview, std::string::npos);
  const std::string list = help.substr(overview, help.find("\n#\n", overview) - overview);
  std::set<std::string> listed;
  std::istringstream words(list);
  for (std::string word; words >> word;) listed.insert(word);
  for (const auto& [mnemonic, opcodes] : mnemonics) EXPECT_TRUE(listed.count(mnemonic)) << mnemonic;
}

TEST(InstructionReference, TheManualHasAnEntryForEveryMnemonicInItsAppendix) {
  const std::string manual = ReadBuiltAsUtf8("ZAM.DOC");
  const std::size_t appendix = manual.find("\nAnhang A. Die Befehle des 8085\n");
  ASSERT_NE(appendix, std::string::npos);
  const std::vector<std::string> lines = Lines(manual.substr(appendix));
  const auto mnemonics = MapMnemonics();
  std::set<std::string> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // An entry: its title line at the margin ("ADD r  -  Addieren") and its indented lines.
    const std::size_t dash = lines[i].find("  -  ");
    if (dash == std::string::npos || lines[i].empty() || lines[i][0] == ' ') continue;
    std::vector<std::string> entry = {lines[i]};
    for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("   ", 0) == 0; ++j) entry.push_back(lines[j]);
    const std::string mnemonic = MnemonicOf(lines[i]);
    ASSERT_TRUE(mnemonics.count(mnemonic)) << lines[i];
    EXPECT_TRUE(seen.insert(mnemonic).second) << mnemonic << " twice";
    CheckEntry("ZAM.DOC", mnemonic, mnemonics.at(mnemonic), ParseEntry(entry));
  }
  EXPECT_EQ(seen.size(), 80u);
}

}  // namespace
