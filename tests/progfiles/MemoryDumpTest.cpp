// P start offset [file]: the listing of memory, one instruction per line, into a file or through
// the print spooler. The printer is a stand-in `lp` that the tests put first on PATH.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "progfiles/MemoryDump.h"
#include "support/EnvironmentVariable.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

using zam::testing::EnvironmentVariable;

namespace {

// The example of the listing's description: MVI A,05 and LXI H,2000 at 0100.
constexpr const char* kStoreExample = "E 100H<Enter>3E 05 21 00 20<Enter><Enter>";
constexpr const char* kExampleLines =
    "0100: 3E 05      MVI  A,05\r\n"
    "0102: 21 00 20   LXI  H,2000\r\n";

std::string OldPath() { return std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"; }

// A print spooler that keeps what it is fed in PRINTED in the current directory, and exits with
// the given status.
void InstallSpooler(const ProgramHarness& harness, int exitStatus = 0) {
  std::filesystem::create_directory(harness.directory() / "spool");
  harness.WriteFile("spool/lp", "#!/bin/sh\ncat >> PRINTED\nexit " + std::to_string(exitStatus) + "\n");
  std::filesystem::permissions(harness.directory() / "spool/lp", std::filesystem::perms::owner_all);
}

TEST(DumpLine, BytesPaddedToSeventeenColumnsThenTheDisassembly) {
  zam::cpu::SimMemory memory;
  ASSERT_TRUE(memory.Allocate(zam::cpu::SimMemory::kFullSize));
  const std::uint8_t bytes[] = {0x00, 0x3E, 0x05, 0xC3, 0x34, 0x12, 0x08};
  for (std::size_t i = 0; i < sizeof bytes; ++i) memory.Write(static_cast<std::uint16_t>(0x0200 + i), bytes[i]);
  struct Case {
    std::uint16_t address;
    const char* text;
    std::uint16_t length;
  };
  const Case cases[] = {
      {0x0200, "0200: 00         NOP  ", 1},  // the disassembler's mnemonic field as it stands
      {0x0201, "0201: 3E 05      MVI  A,05", 2},
      {0x0203, "0203: C3 34 12   JMP  1234", 3},
      {0x0206, "0206: 08         ---- ", 1},  // undefined opcodes count as one byte
  };
  for (const Case& c : cases) {
    const auto line = zam::progfiles::FormatDumpLine(memory, c.address);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.length, c.length);
  }
}

TEST(PrintMemory, ExampleIntoAFileKeepsTheOlderOneAsBak) {
  ProgramHarness harness;
  harness.WriteFile("LIST.TXT", "older listing");
  const auto run = harness.Run(std::string(kStoreExample) + "P 100H 4 LIST.TXT<Enter>");
  EXPECT_EQ(harness.ReadFile("LIST.TXT"), std::string(kExampleLines) + "\r\n\r\n");
  EXPECT_EQ(harness.ReadFile("LIST.BAK"), "older listing");
  EXPECT_EQ(run.console->beepCount(), 0);
  EXPECT_EQ(run.LastAnswer(), ">P 100H 4 LIST.TXT");
}

TEST(PrintMemory, TheFileIsWrittenUnderTheNameItHasOnTheDisk) {
  // Typed in either case, the name finds list.txt; that file gets the listing, not a second one
  // named LIST.TXT beside the backup.
  ProgramHarness harness;
  harness.WriteFile("list.txt", "older listing");
  harness.Run(std::string(kStoreExample) + "P 100H 4 list.txt<Enter>");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(harness.directory()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LIST.BAK", "list.txt"}));
  EXPECT_EQ(harness.ReadFile("list.txt"), std::string(kExampleLines) + "\r\n\r\n");
  EXPECT_EQ(harness.ReadFile("LIST.BAK"), "older listing");
}

TEST(PrintMemory, RangesAndTheirLastLine) {
  struct Case {
    const char* range;
    std::string lines;
  };
  const Case cases[] = {
      {"100H 0", "0100: 3E 05      MVI  A,05\r\n"},  // exactly the instruction at start
      {"100H 2", kExampleLines},                     // an instruction starting at the end is whole
      {"101H 0", "0101: 05         DCR  B\r\n"},
      // Up to FFFF: the instruction at FFFE is printed whole (its third byte at 0000), and the
      // dump ends there instead of going round again.
      {"0FFFCH 3", "FFFC: 00         NOP  \r\nFFFD: 00         NOP  \r\nFFFE: 21 34 12   LXI  H,1234\r\n"},
      {"0FFFEH 0", "FFFE: 21 34 12   LXI  H,1234\r\n"},
      // The end wraps below the start: one line all the same.
      {"0FFFEH 10H", "FFFE: 21 34 12   LXI  H,1234\r\n"},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(kStoreExample) + "E 0FFFEH<Enter>21 34 12<Enter><Enter>P " + c.range +
                                 " OUT.TXT<Enter>");
    EXPECT_EQ(harness.ReadFile("OUT.TXT"), c.lines + "\r\n\r\n") << c.range;
    EXPECT_EQ(run.console->beepCount(), 0) << c.range;
  }
}

TEST(PrintMemory, WholeMemoryEndsAtFfff) {
  ProgramHarness harness;
  const auto run = harness.Run("P 0FFF0H 0FH OUT.TXT<Enter>VER<Enter>");
  const std::string out = harness.ReadFile("OUT.TXT");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 16 + 2);
  const std::string last = "FFFF: 00         NOP  \r\n\r\n\r\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  EXPECT_EQ(run.LastAnswer(), "ZAM - Version 1.60e");
}

TEST(PrintMemory, BadRangeStillGivesTheTwoEmptyLines) {
  ProgramHarness harness;
  const auto run = harness.Run("P XYZ 0 LIST.TXT<Enter>");
  EXPECT_EQ(harness.ReadFile("LIST.TXT"), "\r\n\r\n");
  EXPECT_EQ(run.LastAnswer(), "Fehler in Bereich");
  EXPECT_EQ(run.console->beepCount(), 1);
}

TEST(PrintMemory, WithoutAFileNameToThePrintSpooler) {
  ProgramHarness harness;
  InstallSpooler(harness);
  const EnvironmentVariable path("PATH", (harness.directory() / "spool").string() + ":" + OldPath());
  auto run = harness.Run(std::string(kStoreExample) + "P 100H 4<Enter>");
  EXPECT_EQ(harness.ReadFile("PRINTED"), std::string(kExampleLines) + "\r\n\r\n");
  EXPECT_EQ(run.console->beepCount(), 0);
  EXPECT_EQ(run.LastAnswer(), ">P 100H 4");
  // "P XYZ": the range is reported, the printer still gets its two empty lines.
  std::filesystem::remove(harness.directory() / "PRINTED");
  run = harness.Run("P XYZ<Enter>");
  EXPECT_EQ(run.LastAnswer(), "Fehler in Bereich");
  EXPECT_EQ(harness.ReadFile("PRINTED"), "\r\n\r\n");
  // The name PRN is the printer as well, and gets no backup.
  std::filesystem::remove(harness.directory() / "PRINTED");
  run = harness.Run(std::string(kStoreExample) + "P 100H 0 PRN<Enter>");
  EXPECT_EQ(harness.ReadFile("PRINTED"), "0100: 3E 05      MVI  A,05\r\n\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(harness.directory() / "PRN"));
}

TEST(PrintMemory, SpoolerThatFailsIsAPrinterFault) {
  // One that reads the job and ends with an error, and one that ends without reading it (the
  // pipe breaks under the writer, which must not end ZAM).
  for (const char* body : {"cat >> PRINTED\nexit 1\n", "exit 0\n"}) {
    ProgramHarness harness;
    std::filesystem::create_directory(harness.directory() / "spool");
    harness.WriteFile("spool/lp", std::string("#!/bin/sh\n") + body);
    std::filesystem::permissions(harness.directory() / "spool/lp", std::filesystem::perms::owner_all);
    const EnvironmentVariable path("PATH", (harness.directory() / "spool").string() + ":" + OldPath());
    // Enough lines that the pipe is written again after the spooler has gone.
    const auto run = harness.Run("P 0 0FFFFH<Enter><Dump>xVER<Enter>");
    ASSERT_EQ(run.console->dumps().size(), 1u) << body;
    EXPECT_NE(run.console->dumps()[0].find("Schreibfehler (z.B. Drucker nicht eingeschaltet)"), std::string::npos)
        << body;
    const auto rows = run.CommandPane();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Fehler an Drucker oder File"), rows.end()) << body;
    EXPECT_EQ(run.LastAnswer(), "ZAM - Version 1.60e") << body;
  }
}

TEST(PrintMemory, NothingWrittenOutsideTheNamedFile) {
  ProgramHarness harness;
  std::filesystem::create_directory(harness.directory() / "sub");
  const std::pair<const char*, const char*> cases[] = {{"P 100H 4 NODIR\\L.TXT", "NODIR\\L.TXT"},
                                                       {"P 100H 4 SUB", "SUB"}};
  for (const auto& [command, name] : cases) {
    const auto run = harness.Run(std::string(command) + "<Enter>VER<Enter>");
    const auto rows = run.CommandPane();
    EXPECT_EQ(rows[3], "Fehler an Drucker oder File") << command;
    EXPECT_EQ(rows[4], name) << command;  // the file that could not be written is named
    EXPECT_EQ(run.screen().CellAt(41 + 27, 8).attribute, 0x1D) << command;  // the trailing blank
    EXPECT_EQ(run.LastAnswer(), "ZAM - Version 1.60e") << command;
  }
  EXPECT_TRUE(std::filesystem::is_empty(harness.directory() / "sub"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(harness.directory()), {}), 1);
}

TEST(PrintMemory, ABackupThatCannotBeMadeLeavesTheOldFileUntouched) {
  ProgramHarness harness;
  harness.WriteFile("LIST.TXT", "older listing");
  std::filesystem::create_directory(harness.directory() / "LIST.BAK");
  const auto run = harness.Run(std::string(kStoreExample) + "P 100H 4 LIST.TXT<Enter>");
  EXPECT_EQ(harness.ReadFile("LIST.TXT"), "older listing");
  EXPECT_TRUE(std::filesystem::is_empty(harness.directory() / "LIST.BAK"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(harness.directory()), {}), 2);
  const auto rows = run.CommandPane();
  const auto command = std::find(rows.begin(), rows.end(), ">P 100H 4 LIST.TXT");
  ASSERT_NE(command, rows.end());
  ASSERT_GE(rows.end() - command, 4);
  EXPECT_EQ(command[1], "Fehler an Drucker oder File");
  EXPECT_EQ(command[2], "Sicherungsdatei nicht möglich:");
  EXPECT_EQ(command[3], "LIST.BAK");
  EXPECT_EQ(run.console->beepCount(), 1);
}

}  // namespace
