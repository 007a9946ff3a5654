// L name address and W start offset name: raw memory images between the simulated memory and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "monitor/ProgramFileCommands.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

std::uint8_t Byte(const ProgramRun& run, unsigned address) {
  return run.monitor->machine().memory.Read(static_cast<std::uint16_t>(address));
}

// The command pane from the first command's echo on.
std::vector<std::string> Answer(const ProgramRun& run) {
  const auto rows = run.CommandPane();
  auto first = std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind(">", 0) == 0; });
  return {first, rows.end()};
}

std::vector<std::string> DirectoryEntries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Screen row of the command pane that holds a message, and whether its cell `length` (just past
// the visible text) still has the error colour: a trailing blank written with the message.
bool TrailingBlankInErrorColour(const ProgramRun& run, int screenRow, int length) {
  return run.screen().CellAt(41 + length, screenRow).attribute == 0x1D;
}

TEST(LoadBinary, BytesAtTheAddressAndThePcThere) {
  ProgramHarness harness;
  harness.WriteFile("prog.bin", "\x0A\x0B\x0C");
  const auto run = harness.Run("DC 2000H<Enter>L PROG.BIN 2000H<Enter>");
  EXPECT_EQ(Byte(run, 0x1FFF), 0x00);
  EXPECT_EQ(Byte(run, 0x2000), 0x0A);
  EXPECT_EQ(Byte(run, 0x2001), 0x0B);
  EXPECT_EQ(Byte(run, 0x2002), 0x0C);
  EXPECT_EQ(Byte(run, 0x2003), 0x00);
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x2000);
  EXPECT_EQ(run.console->beepCount(), 0);
  EXPECT_EQ(Answer(run)[2], ">");
  EXPECT_EQ(run.Cells(15, 41, 55), "2000 0A0B0C0000");  // memory pane redrawn
  EXPECT_EQ(run.Cells(10, 3, 13), "  PC:  2000");       // the register pane too
}

TEST(LoadBinary, FilesLongerThanTheRoomUpToFfffWrapToZero) {
  ProgramHarness harness;
  std::string twenty(0x20, '\0');
  for (std::size_t i = 0; i < twenty.size(); ++i) twenty[i] = static_cast<char>(0x80 + i);
  harness.WriteFile("WRAP.BIN", twenty);
  // More than 64 KiB, read in many pieces: the last three bytes land at 0000..0002 again.
  std::string big(0x10003, '\x11');
  big[0x10000] = '\x21';
  big[0x10001] = '\x22';
  big[0x10002] = '\x23';
  harness.WriteFile("BIG.BIN", big);
  auto run = harness.Run("L WRAP.BIN 0FFF0H<Enter>");
  EXPECT_EQ(Byte(run, 0xFFF0), 0x80);
  EXPECT_EQ(Byte(run, 0xFFFF), 0x8F);
  EXPECT_EQ(Byte(run, 0x0000), 0x90);
  EXPECT_EQ(Byte(run, 0x000F), 0x9F);
  EXPECT_EQ(Byte(run, 0x0011), 0x00);
  run = harness.Run("L BIG.BIN 0<Enter>");
  EXPECT_EQ(Byte(run, 0x0000), 0x21);
  EXPECT_EQ(Byte(run, 0x0002), 0x23);
  EXPECT_EQ(Byte(run, 0x0003), 0x11);
  EXPECT_EQ(Byte(run, 0xFFFF), 0x11);
}

TEST(LoadBinary, BadAddressOrUnreadableFile) {
  const char* commands[] = {
      "L PROG.BIN",      // no address
      "L PROG.BIN XYZ",  // not a number
      "L MISSING.BIN 100H",
      "L SUB 100H",        // a directory
      "L /DEV/ZERO 100H",  // a device: bytes without end
      "L",
  };
  for (const char* command : commands) {
    ProgramHarness harness;
    harness.WriteFile("PROG.BIN", "\x0A\x0B");
    std::filesystem::create_directory(harness.directory() / "sub");
    const auto run = harness.Run(std::string("R PC 1234H<Enter>") + command + "<Enter>");
    const auto answer = Answer(run);
    EXPECT_EQ(answer[2], "Fehler im angegebenen Bereich") << command;
    EXPECT_TRUE(TrailingBlankInErrorColour(run, 9, 29)) << command;
    EXPECT_EQ(answer[3], ">") << command;
    EXPECT_EQ(run.console->beepCount(), 1) << command;
    EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1234) << command;
    EXPECT_EQ(Byte(run, 0x0100), 0) << command;
  }
}

TEST(LoadBinary, PanesRedrawnAfterAFailedLoadToo) {
  // Memory and registers changed behind the panes' back; a failed load still redraws them.
  ProgramHarness harness;
  const auto run = harness.Run("");
  zam::cpu::Machine& machine = run.monitor->machine();
  struct Case {
    const char* address;
    std::uint8_t byte;
    std::uint16_t pc;
    const char *memoryRow, *stackRow, *pcRow;
  };
  const Case cases[] = {
      {"100H", 0xAB, 0x4321, "1800 AB", "+00: ABAB", "  PC:  4321"},  // no such file
      {"XYZ", 0x5C, 0x0123, "1800 5C", "+00: 5C5C", "  PC:  0123"},   // and a bad address
  };
  for (const Case& c : cases) {
    machine.memory.Write(0x1800, c.byte);
    machine.memory.Write(0x0000, c.byte);
    machine.memory.Write(0x0001, c.byte);
    machine.registers.SetPC(c.pc);
    zam::monitor::LoadBinaryFile(*run.monitor, "MISSING.BIN", c.address);
    EXPECT_EQ(run.Cells(15, 41, 47), c.memoryRow) << c.address;
    EXPECT_EQ(run.Cells(12, 30, 38), c.stackRow) << c.address;  // the word at SP 0000
    EXPECT_EQ(run.Cells(10, 3, 13), c.pcRow) << c.address;
  }
}

TEST(WriteBinary, StretchFromStartToStartPlusOffset) {
  struct Case {
    const char* command;
    std::string expected;
  };
  const Case cases[] = {
      {"W 100H 0 X.BIN", std::string("\x01")},
      {"W 100H 0FH X.BIN", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10")},
      {"W 0FFFEH 1 X.BIN", std::string("\xEE\xFF")},      // up to FFFF
      {"W 0FFFEH 2 X.BIN", std::string("\xEE\xFF\xC9")},  // round the top of memory: FFFE, FFFF, 0000
      {"W 0FFF0H 20H X.BIN",
       std::string(14, '\0') + "\xEE\xFF\xC9" + std::string(7, '\0') + "\xC9" + std::string(7, '\0') + "\xC9"},
      {"W 0 0FFFFH X.BIN", std::string()},  // 0000 + FFFF = FFFF: all 64 KiB (checked below)
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(
        "E 100H<Enter>1 2 3 4 5 6 7 8 9 A B C D E F 10 11<Enter><Enter>"
        "E 0FFFEH<Enter>EE FF<Enter><Enter>" +
        std::string(c.command) + "<Enter>");
    ASSERT_TRUE(std::filesystem::exists(harness.directory() / "X.BIN")) << c.command;
    const std::string written = harness.ReadFile("X.BIN");
    if (std::string(c.command) == "W 0 0FFFFH X.BIN") {
      ASSERT_EQ(written.size(), 0x10000u);
      EXPECT_EQ(static_cast<std::uint8_t>(written[0x0000]), 0xC9);
      EXPECT_EQ(static_cast<std::uint8_t>(written[0x0101]), 0x02);
      EXPECT_EQ(static_cast<std::uint8_t>(written[0xFFFF]), 0xFF);
    } else {
      EXPECT_EQ(written, c.expected) << c.command;
    }
    EXPECT_EQ(run.console->beepCount(), 0) << c.command;
    EXPECT_EQ(run.LastAnswer(), std::string(">") + c.command) << c.command;
  }
}

TEST(WriteBinary, AStretchRoundTheTopOfMemoryLoadsBackTheSame) {
  ProgramHarness harness;
  auto run = harness.Run("RAND<Enter>W 0FFF0H 20H X.BIN<Enter>");
  const zam::cpu::SimMemory written = run.monitor->machine().memory;
  ASSERT_EQ(harness.ReadFile("X.BIN").size(), 0x21u);
  run = harness.Run("L X.BIN 0FFF0H<Enter>");  // a fresh machine
  for (unsigned address = 0xFFF0; address <= 0x10010; ++address) {
    const auto a = static_cast<std::uint16_t>(address);
    EXPECT_EQ(run.monitor->machine().memory.Read(a), written.Read(a)) << std::hex << a;
  }
  EXPECT_EQ(Byte(run, 0xFFEF), 0);  // and nothing beyond it
  EXPECT_EQ(Byte(run, 0x0011), 0);
}

TEST(WriteBinary, AnExistingFileIsKeptAsBak) {
  // The file as it stands on the disk is the one written anew, whatever letter case the name was
  // typed in; an older backup is replaced, and keeps its own spelling as any existing file does.
  struct Case {
    const char* command;
    const char* file;    // the existing file, as the disk names it
    const char* backup;  // an older backup there, or null
    const char* folder;  // where the files lie
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"W 100H 1 X.BIN", "X.BIN", "X.BAK", "", {"X.BAK", "X.BIN"}},
      {"W 100H 1 x.bin", "x.bin", nullptr, "", {"X.BAK", "x.bin"}},
      {"W 100H 1 C:SRC\\TEST.ZAM", "test.zam", "test.bak", "src", {"test.bak", "test.zam"}},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const std::filesystem::path folder = harness.directory() / c.folder;
    std::filesystem::create_directories(folder);
    const std::string prefix = *c.folder != '\0' ? std::string(c.folder) + "/" : std::string();
    harness.WriteFile(prefix + c.file, "old image");
    if (c.backup != nullptr) harness.WriteFile(prefix + c.backup, "older backup");
    const auto run = harness.Run("E 100H<Enter>41 42<Enter><Enter>" + std::string(c.command) + "<Enter>");
    EXPECT_EQ(DirectoryEntries(folder), c.entries) << c.command;
    EXPECT_EQ(harness.ReadFile(prefix + c.entries[1]), "AB") << c.command;
    EXPECT_EQ(harness.ReadFile(prefix + c.entries[0]), "old image") << c.command;
  }
}

TEST(WriteBinary, BadNumbersWriteNothing) {
  for (const char* command : {"W XYZ 0 X.BIN", "W 100H XYZ X.BIN", "W 100H", "W"}) {
    ProgramHarness harness;
    harness.WriteFile("X.BIN", "kept");
    const auto run = harness.Run(std::string(command) + "<Enter>");
    const auto answer = Answer(run);
    EXPECT_EQ(answer[1], "Fehler im angegebenen Bereich") << command;
    EXPECT_FALSE(TrailingBlankInErrorColour(run, 8, 29)) << command;  // no trailing blank here
    EXPECT_EQ(run.console->beepCount(), 1) << command;
    EXPECT_EQ(harness.ReadFile("X.BIN"), "kept") << command;
    EXPECT_EQ(DirectoryEntries(harness.directory()), std::vector<std::string>{"X.BIN"}) << command;
  }
}

TEST(WriteBinary, FilesThatCannotBeWrittenAreReportedAndZamGoesOn) {
  struct Case {
    const char* command;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"W 100H 0 NODIR\\X.BIN", "Datei kann nicht geschrieben werden:", "NODIR\\X.BIN"},
      {"W 100H 0 SUB", "Datei kann nicht geschrieben werden:", "SUB"},  // a directory
      {"W 100H 0", "Dateiname fehlt", ""},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    std::filesystem::create_directory(harness.directory() / "sub");
    const auto run = harness.Run(std::string(c.command) + "<Enter>VER<Enter>");
    const auto answer = Answer(run);
    EXPECT_EQ(answer[1], c.first) << c.command;
    if (*c.second != '\0') {
      EXPECT_EQ(answer[2], c.second) << c.command;
    }
    EXPECT_EQ(run.console->beepCount(), 1) << c.command;
    EXPECT_EQ(run.LastAnswer(), "ZAM - Version 1.60e") << c.command;
    EXPECT_EQ(DirectoryEntries(harness.directory()), std::vector<std::string>{"sub"}) << c.command;
    EXPECT_TRUE(std::filesystem::is_empty(harness.directory() / "sub")) << c.command;
  }
}

TEST(WriteBinary, ABackupThatCannotBeMadeLeavesTheOldFileUntouched) {
  // X.BAK is a directory, so the old X.BIN cannot become its backup: X.BIN keeps its bytes, nothing
  // else appears, and the user is told which backup failed.
  ProgramHarness harness;
  harness.WriteFile("X.BIN", "old image");
  std::filesystem::create_directory(harness.directory() / "X.BAK");
  const auto run = harness.Run("E 100H<Enter>41 42<Enter><Enter>W 100H 1 X.BIN<Enter>VER<Enter>");
  EXPECT_EQ(harness.ReadFile("X.BIN"), "old image");
  EXPECT_EQ(DirectoryEntries(harness.directory()), (std::vector<std::string>{"X.BAK", "X.BIN"}));
  EXPECT_TRUE(std::filesystem::is_empty(harness.directory() / "X.BAK"));
  const auto answer = Answer(run);
  const auto command = std::find(answer.begin(), answer.end(), ">W 100H 1 X.BIN");
  ASSERT_NE(command, answer.end());
  ASSERT_GE(answer.end() - command, 4);
  EXPECT_EQ(command[1], "Sicherungsdatei nicht möglich:");
  EXPECT_EQ(command[2], "X.BAK");
  EXPECT_EQ(command[3], "X.BIN bleibt unverändert");
  EXPECT_EQ(run.console->beepCount(), 1);
  EXPECT_EQ(run.LastAnswer(), "ZAM - Version 1.60e");
}

TEST(WriteBinary, AReadOnlyDirectoryKeepsTheOldFile) {
  // Without write access to the directory neither the backup nor a new file can be made, even
  // though X.BIN itself is writable.
  ProgramHarness harness;
  std::filesystem::create_directory(harness.directory() / "ro");
  harness.WriteFile("ro/X.BIN", "old image");
  std::filesystem::permissions(harness.directory() / "ro",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool rootIgnoresIt = std::filesystem::exists(harness.directory() / "ro" / "probe") ||
                             std::ofstream(harness.directory() / "ro" / "probe").good();
  if (rootIgnoresIt) {
    std::filesystem::permissions(harness.directory() / "ro", std::filesystem::perms::owner_all);
    GTEST_SKIP() << "a read-only directory is writable here (running as root)";
  }
  const auto run = harness.Run("W 100H 1 RO\\X.BIN<Enter>");
  std::filesystem::permissions(harness.directory() / "ro", std::filesystem::perms::owner_all);
  EXPECT_EQ(harness.ReadFile("ro/X.BIN"), "old image");
  EXPECT_EQ(DirectoryEntries(harness.directory() / "ro"), std::vector<std::string>{"X.BIN"});
  const auto answer = Answer(run);
  EXPECT_EQ(answer[1], "Datei kann nicht geschrieben werden:");
  EXPECT_EQ(answer[2], "RO\\X.BIN");
}

}  // namespace
