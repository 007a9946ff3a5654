// ASM and A at the monitor's prompt, on the scripted console: the messages in the command pane, the
// line assembler's popup with its titles, prompts and error lines, the key wait, and the round trip
// of a source with every instruction through ASM, L /H and the disassembler.
#include <gtest/gtest.h>

#include "assembler/AssemblerTestSupport.h"
#include "debugger/Disassembler.h"
#include "support/IntelOpcodeMap.h"
#include "support/ProgramHarness.h"

namespace {

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;
using zam::testing::SourceText;
using ByteList = std::vector<std::uint8_t>;

// The popup's inside (columns 11 to 69) on screen row `row`, trailing blanks removed.
std::string PopupRow(const ProgramRun& run, int row) {
  std::string text = run.Cells(row, 11, 69);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

ByteList MemoryOf(const ProgramRun& run, std::uint16_t address, std::size_t count) {
  ByteList bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes.push_back(run.monitor->machine().memory.Read(static_cast<std::uint16_t>(address + i)));
  return bytes;
}

TEST(AsmCommand, AnnouncesErrorsAndKeepsTheHelpTopic) {
  ProgramHarness harness;
  harness.WriteFile("GOOD.ZAM", SourceText({"ORG 2000H", "MVI A,5", "END"}));
  harness.WriteFile("BAD.ZAM", SourceText({"ORG 2100H", "FOO", "END"}));

  // (Each run in its own variable: a run's monitor must go before its console.)
  const ProgramRun good = harness.Run("asm good.zam<Enter>");
  EXPECT_EQ(good.LastAnswer(), ">asm good.zam");  // nothing shown after a clean assembly
  EXPECT_EQ(MemoryOf(good, 0x2000, 2), (ByteList{0x3E, 0x05}));
  EXPECT_EQ(harness.ReadFile("GOOD.HEX"), ":022000003E059B\r\n");
  EXPECT_EQ(good.monitor->state().helpTopic, "ASM");

  const ProgramRun bad = harness.Run("ASM BAD.ZAM<Enter>");
  const auto pane = bad.CommandPane();
  const auto prompt = std::find(pane.begin(), pane.end(), ">ASM BAD.ZAM");
  ASSERT_NE(prompt, pane.end());
  ASSERT_LT(prompt + 2, pane.end());
  EXPECT_EQ(*(prompt + 1), "Fehler beim Assemblieren,");
  EXPECT_EQ(*(prompt + 2), "Listing-Datei beachten!");
  EXPECT_EQ(bad.console->beepCount(), 1);
  EXPECT_NE(harness.ReadFile("BAD.LST").find("^ unbekannter Befehl: FOO"), std::string::npos);

  const ProgramRun missing = harness.Run("ASM NONE.ZAM<Enter>");
  const auto missingPane = missing.CommandPane();
  EXPECT_NE(std::find(missingPane.begin(), missingPane.end(), "Input-File nicht gefunden"), missingPane.end());
  // There is no listing to look at.
  EXPECT_EQ(missing.LastAnswer(), "Fehler beim Assemblieren,");
  EXPECT_EQ(std::find(missingPane.begin(), missingPane.end(), "Listing-Datei beachten!"), missingPane.end());

  const ProgramRun bare = harness.Run("ASM<Enter>");  // without a file name the line is ignored
  EXPECT_EQ(bare.LastAnswer(), ">ASM");
  EXPECT_EQ(bare.monitor->state().helpTopic, "Hilfe");
}

TEST(LineAssembler, PromptsWithTheAddressAndReportsUndefinedLabelsBeforeTheKeyWait) {
  ProgramHarness harness;
  // The keys end while the line assembler waits for the key after its report.
  const ProgramRun run = harness.Run("A 2000H<Enter>MVI A,1<Enter>JMP X<Enter>END<Enter>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(PopupRow(run, 6), "2000: MVI A,1");
  EXPECT_EQ(PopupRow(run, 7), "2002: JMP X");
  EXPECT_EQ(PopupRow(run, 8), "2005: END");
  EXPECT_EQ(PopupRow(run, 9), "Label nicht deklariert: X (2002)");
  EXPECT_EQ(run.Cells(5, 10, 20), "╔═Assembler");
  EXPECT_EQ(run.Cells(20, 10, 35), "╚═Beliebige Taste drücken═");
  EXPECT_EQ(run.screen().CellAt(12, 5).attribute, 0x1E);  // background 1, data colour 14
  EXPECT_EQ(run.console->beepCount(), 1);
  EXPECT_EQ(MemoryOf(run, 0x2000, 5), (ByteList{0x3E, 0x01, 0xC3, 0x00, 0x00}));
  EXPECT_EQ(run.monitor->state().helpTopic, "A");
}

TEST(LineAssembler, ShowsAnErrorInsideThePopupAndAsksForTheSameAddressAgain) {
  ProgramHarness harness;
  const ProgramRun run = harness.Run("A 2000H<Enter>INX Q<Enter>");
  EXPECT_EQ(PopupRow(run, 6), "2000: INX Q");
  EXPECT_EQ(PopupRow(run, 7), "Register hier nicht zugelassen");
  EXPECT_EQ(PopupRow(run, 8), "2000:");
  EXPECT_EQ(run.Cells(20, 12, 28), "Beenden mit \"END\"");
  EXPECT_EQ(run.console->beepCount(), 0);
}

TEST(LineAssembler, AfterTheKeyThePopupIsGoneAndAnExtendedKeyIsReadWhole) {
  ProgramHarness harness;
  const ProgramRun before = harness.Run("");
  const ProgramRun run = harness.Run("A 2000H<Enter>JMP X<Enter>END<Enter><F5>");
  // F5 arrives as 0 and a scan code: the scan code must not be typed at the prompt.
  EXPECT_EQ(run.LastAnswer(), ">A 2000H");
  for (int row = 5; row <= 20; ++row) EXPECT_EQ(run.Cells(row, 10, 40), before.Cells(row, 10, 40)) << "row " << row;
  EXPECT_EQ(run.monitor->state().helpTopic, "Hilfe");
}

TEST(LineAssembler, EndWithoutErrorClosesAtOnce) {
  ProgramHarness harness;
  const ProgramRun run = harness.Run("A 100<Enter>MVI A,7<Enter>END<Enter>");
  EXPECT_EQ(run.console->beepCount(), 0);
  EXPECT_EQ(run.LastAnswer(), ">A 100");
  EXPECT_EQ(run.monitor->popups().ActiveLevel(), 0);
  EXPECT_EQ(MemoryOf(run, 0x64, 2), (ByteList{0x3E, 0x07}));  // 100 without a suffix is decimal
}

TEST(LineAssembler, WithoutAValidAddressItContinuesWhereTheLastOneStopped) {
  ProgramHarness harness;
  const ProgramRun run = harness.Run("A<Enter>NOP<Enter>END<Enter>A XYZ<Enter>");
  EXPECT_EQ(PopupRow(run, 6), "Keine gültige Adresse, Beginn bei 1801");
  EXPECT_EQ(PopupRow(run, 7), "1801:");
  EXPECT_EQ(MemoryOf(run, 0x1800, 1), (ByteList{0x00}));
  const ProgramRun first = harness.Run("A<Enter>");
  EXPECT_EQ(PopupRow(first, 6), "Keine gültige Adresse, Beginn bei 1800");
}

TEST(AssemblerCommands, MemoryAndStackPanesShowTheNewCode) {
  ProgramHarness harness;
  // The memory pane from 2000, the stack pane from SP = 0000.
  harness.WriteFile("PROG.ZAM", SourceText({"ORG 0", "DW 1234H", "ORG 2000H", "MVI A,5", "END"}));
  const ProgramRun asmRun = harness.Run("DC 2000H<Enter>ASM PROG.ZAM<Enter>");
  EXPECT_EQ(asmRun.Cells(15, 41, 49), "2000 3E05");
  EXPECT_EQ(asmRun.Cells(12, 30, 38), "+00: 1234");

  const ProgramRun lineRun =
      harness.Run("DC 2000H<Enter>A 2000H<Enter>MVI B,7<Enter>END<Enter>A 0<Enter>DW 4321H<Enter>END<Enter>");
  EXPECT_EQ(lineRun.Cells(15, 41, 49), "2000 0607");
  EXPECT_EQ(lineRun.Cells(12, 30, 38), "+00: 4321");
}

TEST(AssemblerRoundTrip, EveryInstructionThroughAsmHexLoadAndDisassembly) {
  ProgramHarness harness;
  std::vector<std::string> lines = {"ORG 3000H"};
  for (std::string_view entry : zam::testing::kIntelOpcodeMap) {
    if (entry.empty()) continue;
    std::string line(entry);
    if (auto at = line.find("d16"); at != std::string::npos) line.replace(at, 3, "0BEEFH");
    if (auto at = line.find("d8"); at != std::string::npos) line.replace(at, 2, "42H");
    lines.push_back(line);
  }
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  harness.WriteFile("ALL.ZAM", source + "END\r\n");

  // Assemble, wipe the code, load it back from the HEX file alone.
  const ProgramRun run = harness.Run("ASM ALL.ZAM<Enter>F 3000H 400H 0<Enter>L ALL.HEX /H<Enter>");
  EXPECT_EQ(run.LastAnswer(), ">L ALL.HEX /H");
  const zam::cpu::SimMemory& memory = run.monitor->machine().memory;
  std::uint16_t address = 0x3000;
  const auto squeeze = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto line = zam::debugger::DisassembleInstruction(memory, address, zam::debugger::AddressField::Omitted);
    std::string expected = lines[i];
    if (auto at = expected.find("0BEEFH"); at != std::string::npos) expected.replace(at, 6, "BEEF");
    if (auto at = expected.find("42H"); at != std::string::npos) expected.replace(at, 3, "42");
    ASSERT_EQ(squeeze(line.text), squeeze(expected)) << "at " << std::hex << address;
    address = line.nextAddress;
  }
  EXPECT_EQ(memory.Read(address), 0x00);  // nothing after the last instruction came back
}

}  // namespace

namespace {

// When the heap has no room left for a symbol record, the program says so on a cleared screen and
// ends; it ends with the exit code of a memory shortage, not with the 0 of a normal end.
TEST(AsmCommand, NoRoomForSymbolsEndsTheProgram) {
  zam::testing::ProgramHarness harness;
  std::string source;
  for (int i = 0; i < 2000; ++i) source += "LABEL" + std::to_string(i) + ": NOP\r\n";
  source += "END\r\n";
  harness.WriteFile("BIG.ZAM", source);
  zam::platform::Heap heap;
  heap.limit = 0x10000 + 4000;  // the machine's memory and room for a few dozen records
  const auto run = harness.Run("ASM BIG.ZAM<Enter>", {}, heap);
  EXPECT_FALSE(run.keysRanOut);
  EXPECT_EQ(run.exitCode, 8);
  EXPECT_EQ(run.Row(1), "");
  EXPECT_EQ(run.Row(2), "Fehler in ZAM: nicht gen\xC3\xBCgend Speicherplatz");
  EXPECT_EQ(run.Row(3), "");
  EXPECT_EQ(run.Row(5), "");
  EXPECT_EQ(run.monitor->exitReport(), "\nFehler in ZAM: nicht gen\x81gend Speicherplatz\n\n\n");
  // With room enough the same source assembles.
  heap.limit = 0x10000 + 2'000'000;
  const auto fits = harness.Run("ASM BIG.ZAM<Enter>", {}, heap);
  EXPECT_TRUE(fits.keysRanOut);
  EXPECT_EQ(fits.LastAnswer(), ">ASM BIG.ZAM");
}

}  // namespace
