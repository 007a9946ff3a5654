// The configuration reader: key order, blanks and case, comments, colour names, number modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "monitor/Config.h"
#include "support/ProgramHarness.h"
#include "support/ReadFault.h"
#include "support/ScratchFolder.h"

using zam::monitor::ApplyConfigLine;
using zam::monitor::ColourByName;
using zam::monitor::Settings;
using zam::testing::ProgramHarness;
using zam::testing::ReadFault;
using zam::testing::ScratchFolder;

namespace {

Settings Apply(std::initializer_list<const char*> lines) {
  Settings settings;
  for (const char* line : lines) ApplyConfigLine(line, settings);
  return settings;
}

TEST(Config, ColourNamesAreExact) {
  EXPECT_EQ(ColourByName("BLACK"), 0);
  EXPECT_EQ(ColourByName("LIGHTGRAY"), 7);
  EXPECT_EQ(ColourByName("DARCGRAY"), 8);
  EXPECT_EQ(ColourByName("WHITE"), 15);
  EXPECT_EQ(ColourByName("DARKGRAY"), std::nullopt);
  EXPECT_EQ(ColourByName("white"), std::nullopt);  // the reader upper-cases lines before it asks
}

TEST(Config, BlanksCaseAndBackgroundBits) {
  const Settings s = Apply({"hintergrund : light blue"});
  EXPECT_EQ(s.colours.background, 1);  // LIGHTBLUE is 9; a background keeps the low three bits
  EXPECT_EQ(Apply({"\tDATEN:\tWHITE"}).colours.data, 15);
}

TEST(Config, LongerKeysWinOverTheKeysTheyContain) {
  const Settings s = Apply(
      {"STATUSHINTERGRUND:RED", "STATUSTEXT:GREEN", "HILFEHINTERGRUND:BROWN", "BLOCKTEXT:CYAN", "HILFETEXT:WHITE"});
  EXPECT_EQ(s.colours.editorStatusBackground, 4);
  EXPECT_EQ(s.colours.background, 1);  // untouched
  EXPECT_EQ(s.colours.editorStatusText, 2);
  EXPECT_EQ(s.colours.editorText, 14);  // TEXT: not set by STATUSTEXT:
  EXPECT_EQ(s.colours.helpBackground, 6);
  EXPECT_EQ(s.colours.editorBlockText, 3);
  EXPECT_EQ(s.colours.helpText, 15);
}

TEST(Config, UnknownColourKeepsThePreviousOne) {
  EXPECT_EQ(Apply({"FEHLER:DARKGRAY"}).colours.error, 13);
  EXPECT_EQ(Apply({"MASKE:DARCGRAY"}).colours.label, 8);
}

TEST(Config, CommentsAndUnknownLines) {
  const Settings s = Apply({";MEM:0", "FOO:BAR", "", "   "});
  EXPECT_EQ(s.memoryPaneStart, 0x1800);
  EXPECT_FALSE(s.hexOnlyMode);
}

TEST(Config, NumberModeDependsOnOrder) {
  EXPECT_EQ(Apply({"KOMPATVAL", "MEM:2000"}).memoryPaneStart, 0x2000);
  EXPECT_EQ(Apply({"MEM:2000", "KOMPATVAL"}).memoryPaneStart, 2000);
  EXPECT_EQ(Apply({"MEM:XYZ"}).memoryPaneStart, 0x1800);  // a bad number keeps the default
}

TEST(Config, NumbersPortsPcAndTasm) {
  const Settings s = Apply({"P1:1F0H", "P2:12H", "INOUT:F8H", "PC:100H", "SCHNEE", "tasm: c:\\tasm\\tasm.exe"});
  EXPECT_EQ(s.displayPort1, 0xF0);
  EXPECT_EQ(s.displayPort2, 0x12);
  EXPECT_EQ(s.portPaneStart, 0xF8);
  ASSERT_TRUE(s.programCounter.has_value());
  EXPECT_EQ(*s.programCounter, 0x100);
  EXPECT_TRUE(s.retraceWait);
  EXPECT_EQ(s.tasmPath, "C:\\TASM\\TASM.EXE");
  // A host path is kept as long as the line allows.
  EXPECT_EQ(Apply({("TASM:" + std::string(200, 'X')).c_str()}).tasmPath, std::string(200, 'X'));
}

TEST(Config, CharacterSetOfTextFiles) {
  using zam::platform::TextEncoding;
  EXPECT_EQ(Settings{}.textEncoding, TextEncoding::Cp437);
  // clang-format off
  const struct { const char* line; TextEncoding encoding; } cases[] = {
      {"ZEICHENSATZ:UTF8",      TextEncoding::Utf8},
      {"zeichensatz : utf-8",   TextEncoding::Utf8},
      {"ZEICHENSATZ:\tUTF 8",   TextEncoding::Utf8},
      {"ZEICHENSATZ:CP437",     TextEncoding::Cp437},
      {"ZEICHENSATZ:LATIN1",    TextEncoding::Cp437},  // any other value: code page 437
      {";ZEICHENSATZ:UTF8",     TextEncoding::Cp437},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(Apply({c.line}).textEncoding, c.encoding) << c.line;
  EXPECT_EQ(Apply({"ZEICHENSATZ:UTF8", "ZEICHENSATZ:437"}).textEncoding, TextEncoding::Cp437);  // the last one wins
  EXPECT_EQ(Apply({"ZEICHENSATZ:UTF8"}).colours, Settings{}.colours);  // and it sets nothing else
}

TEST(Config, ReadsFileAndHandsAttributes) {
  const ScratchFolder dir("zam-config-");
  const auto file = dir / "CONFIG.ZAM";
  {
    std::ofstream out(file, std::ios::binary);
    out << "; colours\r\nHINTERGRUND: BLACK\rTEXT: WHITE\nSTATUSTEXT:BLUE\r\nHILFEHINTERGRUND:RED\r\n"
        << "MEM:" << std::string(300, ' ') << "1234H\r\n"  // cut at 255 characters: no value left
        << "\x1AMEM:2000H\r\n";                            // after Ctrl-Z nothing counts
  }
  Settings s;
  EXPECT_EQ(zam::monitor::ReadConfig(file.string(), s).error, 0);
  EXPECT_EQ(s.colours.background, 0);
  EXPECT_EQ(s.memoryPaneStart, 0x1800);
  EXPECT_EQ(s.attributes.editorText, 0x0F);
  EXPECT_EQ(s.attributes.editorStatus, 0x71);
  EXPECT_EQ(s.attributes.editorBlock, 0x71);
  EXPECT_EQ(s.attributes.help, 0x40);

  Settings untouched;
  EXPECT_NE(zam::monitor::ReadConfig((dir / "missing.zam").string(), untouched).error, 0);
  EXPECT_EQ(untouched.colours.background, 1);
}

// CONFIG.ZAM in the folder, holding `bytes`.
std::filesystem::path ConfigFile(const ScratchFolder& dir, const std::string& bytes) {
  dir.Write("CONFIG.ZAM", bytes);
  return dir / "CONFIG.ZAM";
}

TEST(Config, ByteOrderMarkBeforeTheFirstLineOnly) {
  const ScratchFolder dir("zam-config-");
  Settings s;
  ASSERT_EQ(
      zam::monitor::ReadConfig(ConfigFile(dir, "\xEF\xBB\xBFHINTERGRUND:BLACK\r\nDATEN:WHITE\r\n").string(), s).error,
      0);
  EXPECT_EQ(s.colours.background, 0);
  EXPECT_EQ(s.colours.data, 15);
  // Anywhere else the three bytes are part of the line: MEM: then takes the bytes from the line's
  // start, and what is left is no number.
  Settings later;
  ASSERT_EQ(zam::monitor::ReadConfig(ConfigFile(dir, "DATEN:WHITE\r\n\xEF\xBB\xBFMEM:2000H\r\n").string(), later).error,
            0);
  EXPECT_EQ(later.colours.data, 15);
  EXPECT_EQ(later.memoryPaneStart, 0x1800);
}

// A directory, a device or a FIFO named CONFIG.ZAM is passed over like a missing file, at once.
TEST(Config, OnlyARegularFileIsRead) {
  const ScratchFolder dir("zam-config-");
  const auto name = dir / "CONFIG.ZAM";
  const std::function<void()> makers[] = {
      [&] { std::filesystem::create_directory(name); },
      [&] { std::filesystem::create_symlink("/dev/zero", name); },
      [&] { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); },
  };
  for (std::size_t i = 0; i < std::size(makers); ++i) {
    std::filesystem::remove_all(name);
    makers[i]();
    // Read on a thread of its own, so that a reader that hangs fails the case instead of the run.
    auto result = std::make_shared<std::promise<std::pair<int, Settings>>>();
    auto done = result->get_future();
    std::thread([result, file = name.string()] {
      Settings s;
      const int code = zam::monitor::ReadConfig(file, s).error;
      result->set_value({code, s});
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "case " << i << " hangs";
    const auto [code, settings] = done.get();
    EXPECT_NE(code, 0) << "case " << i;
    EXPECT_EQ(settings.colours.background, 1) << "case " << i;
  }
}

// A file that fails part-way (here after its first two lines) is not applied at all: neither the
// background nor the memory pane of those lines is taken.
const std::string kFailingConfig =
    "HINTERGRUND:BLACK\r\nMEM:2000H\r\n" + std::string(5000, ';') + "\r\nDATEN:WHITE\r\n";

TEST(Config, AFileThatFailsPartWayIsNotApplied) {
  const ScratchFolder dir("zam-config-");
  const auto file = ConfigFile(dir, kFailingConfig);
  const ReadFault fault(file.string(), 30);
  Settings s;
  const auto result = zam::monitor::ReadConfig(file.string(), s);
  EXPECT_EQ(result.status, zam::monitor::ConfigRead::Status::ReadFailed);
  EXPECT_EQ(result.error, EIO);
  EXPECT_EQ(s.colours.background, 1);
  EXPECT_EQ(s.colours.data, 14);
  EXPECT_EQ(s.memoryPaneStart, 0x1800);
  EXPECT_EQ(s.attributes.editorText, 0x1E);
}

// At start-up the monitor says so below its hint line, and runs with the defaults.
TEST(Config, AReadErrorIsReportedAtStartUp) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kFailingConfig);
  const ReadFault fault("CONFIG.ZAM", 30);
  const auto run = harness.Run("");
  ASSERT_TRUE(run.keysRanOut);
  const auto pane = run.CommandPane();
  EXPECT_EQ(pane[2], "Fehler beim Lesen der Datei:") << run.Text();
  EXPECT_EQ(pane[3], "CONFIG.ZAM (Voreinstellungen gelten)");
  EXPECT_EQ(pane[4], ">");
  EXPECT_EQ(run.Cells(15, 41, 44), "1800");                     // the memory pane where it always starts
  EXPECT_EQ(run.screen().CellAt(2, 5).attribute & 0xF0, 0x10);  // on blue
}

bool ReadGivesAnError(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  char byte = 0;
  const bool failed = ::read(fd, &byte, 1) < 0;
  ::close(fd);
  return failed;
}

// zam --check takes its syntax from CONFIG.ZAM: one that cannot be read stops the check with
// exit code 2 before anything runs. The read error is a real one: the program's own memory file
// read from its start, where nothing is mapped.
TEST(Config, ACheckWithAnUnreadableConfigurationDoesNotRun) {
  if (!ReadGivesAnError("/proc/self/mem")) GTEST_SKIP() << "/proc/self/mem gives no read error here";
  const ScratchFolder dir("zam-config-");
  std::filesystem::create_symlink("/proc/self/mem", dir / "CONFIG.ZAM");
  dir.Write("T.ZCT", "memory 2000H = 01\nexpect [2000H]=01\n");
  const std::string command = "cd '" + dir.path().string() + "' && '" ZAM_BINARY "' --check T.ZCT >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(dir.Read("out.txt"), "");
  EXPECT_NE(dir.Read("err.txt").find("CONFIG.ZAM"), std::string::npos) << dir.Read("err.txt");
}

TEST(Config, DefaultAttributesUseTheDataColourForText) {
  zam::monitor::ColourScheme colours;
  colours.data = 10;
  const auto attributes = zam::monitor::DefaultAttributes(colours);
  EXPECT_EQ(attributes.editorText, 0x1A);
  EXPECT_EQ(attributes.editorStatus, 0x74);
  EXPECT_EQ(attributes.editorBlock, 0x71);
  EXPECT_EQ(attributes.help, 0x30);
}

}  // namespace
