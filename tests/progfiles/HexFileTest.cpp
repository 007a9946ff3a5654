// Intel HEX: the record line written and read, L name /H on the whole program, and files exchanged
// with an independent Intel HEX tool (srec_cat from srecord) when it is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/HexFormat.h"
#include "progfiles/HexLoader.h"
#include "support/ProgramHarness.h"

using zam::common::FormatHexRecord;
using zam::common::HexRecord;
using zam::common::ParseHexRecord;
using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

std::uint8_t Byte(const ProgramRun& run, unsigned address) {
  return run.monitor->machine().memory.Read(static_cast<std::uint16_t>(address));
}

std::vector<std::string> Rows(const ProgramRun& run) { return run.CommandPane(); }

// The rows of the command pane from the first command's echo on: [0] is the command line.
std::vector<std::string> Answer(const ProgramRun& run) {
  const auto rows = run.CommandPane();
  auto first = std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind(">", 0) == 0; });
  return {first, rows.end()};
}

TEST(HexRecordLine, WrittenAsTheFormatDefines) {
  // Checksums worked by hand, and the classic example record of the format's description.
  const std::uint8_t twoBytes[] = {0x3E, 0x05};
  EXPECT_EQ(FormatHexRecord(0, 0x0100, twoBytes, 2), ":020100003E05BA");
  EXPECT_EQ(FormatHexRecord(1, 0x0000, nullptr, 0), ":00000001FF");
  const std::uint8_t sixteen[] = {0x21, 0x46, 0x01, 0x36, 0x01, 0x21, 0x47, 0x01,
                                  0x36, 0x00, 0x7E, 0xFE, 0x09, 0xD2, 0x19, 0x01};
  EXPECT_EQ(FormatHexRecord(0, 0x0100, sixteen, 16), ":10010000214601360121470136007EFE09D2190140");
  const std::uint8_t ff[] = {0xFF};
  EXPECT_EQ(FormatHexRecord(0, 0xFFFF, ff, 1), ":01FFFF00FF02");  // 01+FF+FF+00+FF = 0x2FE
}

TEST(HexRecordLine, ReadBack) {
  struct Case {
    const char* line;
    bool ok;
    unsigned count, address, type;
    std::vector<std::uint8_t> data;
  };
  const Case cases[] = {
      {":020100003E05BA", true, 2, 0x0100, 0, {0x3E, 0x05}},
      {":020100003e05ba", true, 2, 0x0100, 0, {0x3E, 0x05}},  // lower case
      {":00000001FF", true, 0, 0, 1, {}},
      {":00000001FF   ; comment", true, 0, 0, 1, {}},         // rest of the line ignored
      {"X020100003E05BA", true, 2, 0x0100, 0, {0x3E, 0x05}},  // the mark is not looked at
      {":020000040000FA", true, 2, 0, 4, {0x00, 0x00}},
      {":020100003E05BB", false, 0, 0, 0, {}},  // checksum one too high
      {":020100003E05B9", false, 0, 0, 0, {}},  // one too low
      {":020100003E05", false, 0, 0, 0, {}},    // no checksum
      {":020100003E05B", false, 0, 0, 0, {}},   // half a checksum
      {":020100003E", false, 0, 0, 0, {}},      // a data byte missing
      {":02010G003E05BA", false, 0, 0, 0, {}},  // not hexadecimal
      {":02 0100003E05BA", false, 0, 0, 0, {}},
      {":0201", false, 0, 0, 0, {}},
      {":", false, 0, 0, 0, {}},
      {"", false, 0, 0, 0, {}},  // an empty line
  };
  for (const Case& c : cases) {
    HexRecord record;
    ASSERT_EQ(ParseHexRecord(c.line, record), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(record.count, c.count) << c.line;
    EXPECT_EQ(record.loadAddress, c.address) << c.line;
    EXPECT_EQ(record.recordType, c.type) << c.line;
    EXPECT_EQ(std::vector<std::uint8_t>(record.data.begin(), record.data.begin() + record.count), c.data) << c.line;
    EXPECT_EQ(record.checksumSum, 0) << c.line;
  }
}

TEST(HexRecordLine, AnyCountUpTo255RoundTrips) {
  std::vector<std::uint8_t> bytes(255);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (std::size_t count : {0u, 1u, 16u, 32u, 33u, 200u, 255u}) {
    const std::string line = FormatHexRecord(0, 0xABCD, bytes.data(), count);
    EXPECT_EQ(line.size(), 11 + 2 * count);
    HexRecord record;
    ASSERT_TRUE(ParseHexRecord(line, record)) << count;
    EXPECT_EQ(record.count, count);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<long>(count), record.data.begin())) << count;
  }
}

// --- L name /H ---------------------------------------------------------------------------------

TEST(LoadHex, OwnOutputLoadsBackWithTheClosingRecord) {
  ProgramHarness harness;
  std::vector<std::uint8_t> program(40);
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<std::uint8_t>(0xA0 + i);
  std::string file;
  for (std::size_t at = 0; at < program.size(); at += 16) {
    const std::size_t count = std::min<std::size_t>(16, program.size() - at);
    file += FormatHexRecord(0, static_cast<std::uint16_t>(0x2000 + at), program.data() + at, count) + "\r\n";
  }
  file += FormatHexRecord(1, 0, nullptr, 0) + "\r\n";
  harness.WriteFile("PROG.HEX", file);
  const auto run = harness.Run("DC 2000H<Enter>L PROG.HEX /H<Enter>");
  for (std::size_t i = 0; i < program.size(); ++i) EXPECT_EQ(Byte(run, 0x2000 + static_cast<unsigned>(i)), program[i]);
  EXPECT_EQ(Byte(run, 0x2028), 0x00);
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0);  // the PC is not changed
  EXPECT_EQ(run.console->beepCount(), 0);
  EXPECT_EQ(Rows(run)[3], ">L PROG.HEX /H");
  EXPECT_EQ(Rows(run)[4], ">");  // nothing reported
  // The memory pane shows what was loaded.
  EXPECT_EQ(run.Cells(15, 41, 77), "2000 A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");
}

TEST(LoadHex, LinesOfEveryKindThatLoad) {
  struct Case {
    const char* file;
    unsigned address;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {":020100003E05BA\r\n:00000001FF\r\n", 0x0100, {0x3E, 0x05}},          // another tool's end record
      {":020100003e05ba\n", 0x0100, {0x3E, 0x05}},                           // lower case, LF only
      {":02FFFF001234BA\r\n", 0xFFFF, {0x12, 0x34}},                         // wraps to 0000
      {":020100003E05BA", 0x0100, {0x3E, 0x05}},                             // no final line end
      {":020100003E05BA\r\n\x1A:02020000AAAAA8\r\n", 0x0100, {0x3E, 0x05}},  // Ctrl-Z ends the text
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    harness.WriteFile("prog.hex", c.file);
    const auto run = harness.Run("l prog.hex /h<Enter>");
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(Byte(run, c.address + static_cast<unsigned>(i)), c.bytes[i]) << c.file;
    EXPECT_EQ(Byte(run, 0x0202), 0) << c.file;
    EXPECT_EQ(run.console->beepCount(), 0) << c.file;
    EXPECT_EQ(run.LastAnswer(), ">l prog.hex /h") << c.file;
  }
}

TEST(LoadHex, TextInMemoryLoadsWithoutAMonitorOrAFile) {
  using Status = zam::progfiles::HexLoadResult::Status;
  struct Case {
    const char* text;
    Status status;
    unsigned long lineNumber;  // the bad line, or the lines read
    std::uint8_t at0100, atFFFF, at0000;
  };
  const Case cases[] = {
      {":020100003E05BA\r\n:00000001FF\r\n", Status::Loaded, 2, 0x3E, 0, 0},
      {":02FFFF001234BA\r:020100003e05ba\n", Status::Loaded, 2, 0x3E, 0x12, 0x34},        // lone CR, LF, lower case
      {":020100003E05BA\r\n\x1A:02FFFF001234BA\r\n", Status::Loaded, 1, 0x3E, 0, 0},      // Ctrl-Z ends the text
      {":02FFFF001234BA\r\n\r\n:020100003E05BA\r\n", Status::BadLine, 2, 0, 0x12, 0x34},  // empty line
      {":02FFFF001234BB", Status::BadLine, 1, 0, 0, 0},                                   // checksum
      {"", Status::Loaded, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    zam::cpu::SimMemory memory;
    ASSERT_TRUE(memory.Allocate(zam::cpu::SimMemory::kFullSize));
    const auto result = zam::progfiles::LoadHexText(c.text, memory);
    EXPECT_EQ(result.status, c.status) << c.text;
    EXPECT_EQ(result.lineNumber, c.lineNumber) << c.text;
    EXPECT_EQ(memory.Read(0x0100), c.at0100) << c.text;
    EXPECT_EQ(memory.Read(0xFFFF), c.atFFFF) << c.text;
    EXPECT_EQ(memory.Read(0x0000), c.at0000) << c.text;
  }
}

TEST(LoadHex, RecordsOtherThanDataStoreNothing) {
  // Extended and start address records as other tools write them: their data bytes are addresses,
  // and the RET bytes at 0000 and the memory at 0000..0003 stay as they were.
  ProgramHarness harness;
  harness.WriteFile("OTHER.HEX",
                    ":020000040000FA\r\n:020000021000EC\r\n:020100003E05BA\r\n:0400000300003800C1\r\n"
                    ":0400000500000100F6\r\n:00000001FF\r\n");
  const auto run = harness.Run("L OTHER.HEX /H<Enter>");
  EXPECT_EQ(Byte(run, 0x0000), 0xC9);
  EXPECT_EQ(Byte(run, 0x0001), 0x00);
  EXPECT_EQ(Byte(run, 0x0002), 0x00);
  EXPECT_EQ(Byte(run, 0x0100), 0x3E);
  EXPECT_EQ(Byte(run, 0x0101), 0x05);
  EXPECT_EQ(run.console->beepCount(), 0);
}

TEST(LoadHex, BadLineStopsTheLoadWithItsNumber) {
  struct Case {
    const char* secondLine;
  };
  const Case cases[] = {
      {":020110001122BB"},  // checksum one too high (BA is right)
      {""},                 // an empty line inside the file
      {":02011000112"},     // cut short
      {":0201100011ZZBA"},  // not hexadecimal
      {"garbage"},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    harness.WriteFile("PROG.HEX", std::string(":020100003E05BA\r\n") + c.secondLine + "\r\n:02012000AABB78\r\n");
    const auto run = harness.Run("L PROG.HEX /H<Enter>");
    const auto answer = Answer(run);
    EXPECT_EQ(answer[1], "Fehler bei Lesen von Hex-Datei") << c.secondLine;
    EXPECT_EQ(answer[2], "in Zeile: 2") << c.secondLine;
    EXPECT_EQ(answer[3], "") << c.secondLine;
    EXPECT_EQ(answer[4], ">") << c.secondLine;
    EXPECT_EQ(run.console->beepCount(), 1) << c.secondLine;
    EXPECT_EQ(Byte(run, 0x0100), 0x3E) << c.secondLine;  // the line before stays
    EXPECT_EQ(Byte(run, 0x0110), 0x00) << c.secondLine;  // the bad line stores nothing
    EXPECT_EQ(Byte(run, 0x0120), 0x00) << c.secondLine;  // nor any line after it
  }
}

TEST(LoadHex, ErrorLinesAreInTheErrorColour) {
  ProgramHarness harness;
  harness.WriteFile("PROG.HEX", ":020100003E05BB\r\n");
  const auto run = harness.Run("L PROG.HEX /H<Enter>");
  // Screen row 8 is the command pane's row after the command: "Fehler bei ..." in FEHLER on
  // HINTERGRUND (light magenta 13 on blue 1), the line number likewise.
  EXPECT_EQ(run.Cells(8, 41, 70), "Fehler bei Lesen von Hex-Datei");
  EXPECT_EQ(run.screen().CellAt(41, 8).attribute, 0x1D);
  EXPECT_EQ(run.Cells(9, 41, 51), "in Zeile: 1");
  EXPECT_EQ(run.screen().CellAt(41, 9).attribute, 0x1D);
}

TEST(LoadHex, FilesThatCannotBeReadAreNotFound) {
  struct Case {
    const char* command;
    const char* name;
  };
  const Case cases[] = {
      {"L PROG.HEX /H", "PROG.HEX"},    // no such file
      {"L SUB /H", "SUB"},              // a directory
      {"L /DEV/ZERO /H", "/DEV/ZERO"},  // a device, which would give lines without end
      {"L NODIR\\P.HEX /H", "NODIR\\P.HEX"},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    std::filesystem::create_directory(harness.directory() / "sub");
    const auto run = harness.Run(std::string(c.command) + "<Enter>");
    const auto answer = Answer(run);
    EXPECT_EQ(answer[1], "Datei nicht gefunden:") << c.command;
    EXPECT_EQ(answer[2], c.name) << c.command;
    EXPECT_EQ(answer[3], ">") << c.command;
    EXPECT_EQ(run.console->beepCount(), 1) << c.command;
  }
}

TEST(LoadHex, LongLinesAreCutAndReportedAsBad) {
  // A record of 255 bytes is the longest line; more text after its checksum is ignored, but a
  // line that claims more data than it holds is bad.
  ProgramHarness harness;
  std::vector<std::uint8_t> bytes(255, 0x5A);
  harness.WriteFile("BIG.HEX", FormatHexRecord(0, 0x3000, bytes.data(), bytes.size()) + std::string(2000, ' ') +
                                   "\r\n:FF400000" + std::string(100, 'A') + "\r\n");
  const auto run = harness.Run("L BIG.HEX /H<Enter>");
  EXPECT_EQ(Byte(run, 0x3000), 0x5A);
  EXPECT_EQ(Byte(run, 0x30FE), 0x5A);
  EXPECT_EQ(Byte(run, 0x30FF), 0x00);
  EXPECT_EQ(Answer(run)[2], "in Zeile: 2");
}

// --- another tool on the same files -------------------------------------------------------------

bool HaveSrecCat() { return std::system("command -v srec_cat >/dev/null 2>&1") == 0; }

TEST(HexInterchange, SrecCatReadsWhatZamWrites) {
  if (!HaveSrecCat()) GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed; interchange not checked";
  ProgramHarness harness;
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
  std::string file;
  for (std::size_t at = 0; at < bytes.size(); at += 16)
    file += FormatHexRecord(0, static_cast<std::uint16_t>(0x1234 + at), bytes.data() + at,
                            std::min<std::size_t>(16, bytes.size() - at)) +
            "\r\n";
  file += FormatHexRecord(1, 0, nullptr, 0) + "\r\n";
  harness.WriteFile("zam.hex", file);
  // srec_cat checks every checksum and fails on a bad one; the image is shifted down to 0.
  ASSERT_EQ(std::system("srec_cat zam.hex -intel -offset -0x1234 -o image.bin -binary 2>srec.err"), 0)
      << harness.ReadFile("srec.err");
  const std::string image = harness.ReadFile("image.bin");
  EXPECT_EQ(image, std::string(bytes.begin(), bytes.end()));
}

TEST(HexInterchange, ZamLoadsWhatSrecCatWrites) {
  if (!HaveSrecCat()) GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed; interchange not checked";
  ProgramHarness harness;
  std::string image(200, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 13 + 5) & 0xFF);
  harness.WriteFile("image.bin", image);
  // srec_cat writes an extended address record first and 32 data bytes per record.
  ASSERT_EQ(std::system("srec_cat image.bin -binary -offset 0x2000 -o other.hex -intel 2>srec.err"), 0)
      << harness.ReadFile("srec.err");
  const auto run = harness.Run("L OTHER.HEX /H<Enter>");
  for (std::size_t i = 0; i < image.size(); ++i)
    ASSERT_EQ(Byte(run, 0x2000 + static_cast<unsigned>(i)), static_cast<std::uint8_t>(image[i])) << i;
  EXPECT_EQ(Byte(run, 0x0000), 0xC9);
  EXPECT_EQ(run.console->beepCount(), 0);
}

}  // namespace
