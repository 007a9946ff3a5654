// The critical-error handler: device-level failures of file and printer operations shown in the
// popup (15, 10, 65, 14) until a key is pressed; afterwards the command reports its own failure
// and the monitor goes on.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/DeviceErrors.h"
#include "platform/ScriptedConsole.h"
#include "screen/CriticalError.h"
#include "support/ProgramHarness.h"

using zam::platform::CriticalErrorCode;
using zam::platform::DeviceKind;
using zam::platform::TransferDirection;
using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

constexpr const char* kHeadline = "ACHTUNG - kritischer Hardwarefehler:";

// The popup as the dump at its key wait shows it: the box rows 10..14, columns 15..65.
std::string BoxRow(const std::string& dump, int row) {
  std::size_t start = 0;
  for (int i = 1; i < row; ++i) start = dump.find('\n', start) + 1;
  return dump.substr(start, dump.find('\n', start) - start);
}

// The text between the box's side lines on a row of the dump, trailing blanks removed.
std::string BoxText(const std::string& dump, int row) {
  const std::string line = BoxRow(dump, row);
  const std::string side = "\u2551";
  const std::size_t left = line.find(side);
  const std::size_t right = line.rfind(side);
  if (left == std::string::npos || right <= left) return "(no box)";
  std::string text = line.substr(left + side.size(), right - left - side.size());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(CriticalErrorHandler, MessageForEveryCode) {
  struct Case {
    int code;
    const char* message;  // as the user reads it
  };
  const Case cases[] = {
      {0, "Ger\u00e4t ist schreibgesch\u00fctzt"},
      {1, "Unbekannte Einheit"},
      {2, " Laufwerk nicht bereit"},
      {3, "Unbekanntes Kommando"},
      {4, "CRC (bzw. ECC)-Fehler in den Daten"},
      {5, "Falsche Anforderungsblockl\u00e4nge"},
      {6, "Seek-Fehler"},
      {7, "Unbekanntes Format"},
      {8, "Sektor nicht gefunden"},
      {9, "Kein Papier im Drucker"},
      {10, "Schreibfehler (z.B. Drucker nicht eingeschaltet)"},
      {11, "Lesefehler"},
      {12, "Allgemeiner nicht n\u00e4her spezifizierter Fehler"},
      {13, "Allgemeiner nicht n\u00e4her spezifizierter Fehler"},
      {255, "Allgemeiner nicht n\u00e4her spezifizierter Fehler"},
      {0x109, "Kein Papier im Drucker"},  // only the low 8 bits count
      {0x100, "Ger\u00e4t ist schreibgesch\u00fctzt"},
  };
  for (const Case& c : cases) {
    zam::platform::ScriptedConsole console(zam::platform::ScriptedConsole::Parse("<Dump>x"));
    zam::screen::PopupStack popups(console.screen());
    zam::screen::ShowCriticalError(console, popups, c.code);
    ASSERT_EQ(console.dumps().size(), 1u) << c.code;
    EXPECT_EQ(BoxText(console.dumps()[0], 11), kHeadline) << c.code;
    EXPECT_EQ(BoxText(console.dumps()[0], 12), c.message) << c.code;
  }
}

TEST(CriticalErrorTable, HostErrorsToTheNearestCode) {
  struct Case {
    int error;
    TransferDirection direction;
    DeviceKind device;
    int code;
  };
  const Case cases[] = {
      {EROFS, TransferDirection::Write, DeviceKind::Disk, 0},
      {ENODEV, TransferDirection::Read, DeviceKind::Disk, 1},
      {ENXIO, TransferDirection::Write, DeviceKind::Disk, 2},
      {EIO, TransferDirection::Write, DeviceKind::Disk, 10},
      {EIO, TransferDirection::Read, DeviceKind::Disk, 11},
      {ENOSPC, TransferDirection::Write, DeviceKind::Disk, 10},
      {EDQUOT, TransferDirection::Write, DeviceKind::Disk, 10},
      {EFBIG, TransferDirection::Write, DeviceKind::Disk, 10},  // past the file-size limit
      {EPERM, TransferDirection::Write, DeviceKind::Disk, 12},
      {ENXIO, TransferDirection::Write, DeviceKind::Printer, 10},
      {EPIPE, TransferDirection::Write, DeviceKind::Printer, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(CriticalErrorCode(c.error, c.direction, c.device), c.code) << c.error;
}

TEST(CriticalErrorHandler, OnlyDeviceFailuresReachIt) {
  zam::platform::DeviceErrors errors;
  std::vector<int> codes;
  EXPECT_FALSE(errors.Report(EIO, TransferDirection::Read));  // nothing installed yet
  errors.Install([&](int code) { codes.push_back(code); });
  EXPECT_FALSE(errors.Report(ENOENT, TransferDirection::Write));
  EXPECT_FALSE(errors.Report(EISDIR, TransferDirection::Write));
  EXPECT_FALSE(errors.Report(0, TransferDirection::Write, DeviceKind::Printer));
  EXPECT_TRUE(errors.Report(EROFS, TransferDirection::Write));
  EXPECT_TRUE(errors.Report(ENOENT, TransferDirection::Write, DeviceKind::Printer));  // the printer: always
  EXPECT_EQ(codes, (std::vector<int>{0, 10}));
}

TEST(CriticalErrorHandler, PopupOverTheScreenUntilAKeyThenAllAsBefore) {
  zam::platform::ScriptedConsole console(zam::platform::ScriptedConsole::Parse("<Dump>x"));
  console.SetDumpAttributes(true);
  zam::screen::PopupStack popups(console.screen());
  zam::platform::Screen& screen = console.screen();
  screen.OpenWindow(41, 5, 79, 12);
  screen.SetTextAttribute(0x17);
  screen.ClearWindow();
  screen.Write("half a line");
  const zam::platform::CellBuffer before = screen.Cells();
  {
    const zam::screen::CriticalErrorHandler handler(console, popups);
    EXPECT_TRUE(console.deviceErrors().Report(EIO, TransferDirection::Write));
  }
  EXPECT_FALSE(console.deviceErrors().Installed());  // the handler is removed with its object
  ASSERT_EQ(console.dumps().size(), 1u);
  const std::string& dump = console.dumps()[0];
  // The box from column 15 to 65, rows 10 to 14, over the blank screen; the window inside it.
  std::string horizontal;
  for (int i = 0; i < 49; ++i) horizontal += "\u2550";
  const std::string margin(14, ' ');
  const auto inside = [&](const std::string& text, std::size_t glyphs) {
    return margin + "\u2551" + text + std::string(49 - glyphs, ' ') + "\u2551";
  };
  EXPECT_EQ(BoxRow(dump, 9), "");
  EXPECT_EQ(BoxRow(dump, 10), margin + "\u2554" + horizontal + "\u2557");
  EXPECT_EQ(BoxRow(dump, 11), inside(kHeadline, 36));
  EXPECT_EQ(BoxRow(dump, 12), inside("Schreibfehler (z.B. Drucker nicht eingeschaltet)", 48));
  EXPECT_EQ(BoxRow(dump, 13), inside("Beliebige Taste dr\u00fccken", 23));
  EXPECT_EQ(BoxRow(dump, 14), margin + "\u255a" + horizontal + "\u255d");
  // The attribute rows follow the text: the headline in high intensity, the rest in the text
  // colour that was in force.
  const auto attribute = [&](int column, int row) { return BoxRow(dump, 25 + row).substr((column - 1) * 2, 2); };
  EXPECT_EQ(attribute(16, 11), "1F");
  EXPECT_EQ(attribute(16, 12), "17");
  EXPECT_EQ(attribute(16, 13), "17");
  // Everything restored: cells, window, cursor, attribute.
  EXPECT_TRUE(screen.Cells() == before);
  EXPECT_EQ(screen.Window(), (zam::platform::Rect{41, 5, 79, 12}));
  EXPECT_EQ(screen.WhereX(), 12);
  EXPECT_EQ(screen.WhereY(), 1);
  EXPECT_EQ(screen.TextAttribute(), 0x17);
  EXPECT_FALSE(console.KeysLeft());
}

// --- from the prompt ----------------------------------------------------------------------------

TEST(CriticalErrorFromThePrompt, WriteIntoAReadOnlyPlace) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ProgramHarness harness;
  const auto run = harness.Run("W 100H 0 /dev/full<Enter><Dump>x<Dump>VER<Enter>");
  ASSERT_GE(run.console->dumps().size(), 2u);
  const std::string& popup = run.console->dumps()[0];
  EXPECT_NE(BoxRow(popup, 11).find(kHeadline), std::string::npos) << popup;
  EXPECT_NE(BoxRow(popup, 12).find("Schreibfehler (z.B. Drucker nicht eingeschaltet)"), std::string::npos) << popup;
  const auto rows = run.CommandPane();
  EXPECT_EQ(rows[3], "Datei kann nicht geschrieben werden:");
  EXPECT_EQ(rows[4], "/DEV/FULL");
  EXPECT_EQ(run.LastAnswer(), "ZAM - Version 1.60e");
  EXPECT_EQ(run.console->dumps()[1].find(kHeadline), std::string::npos);
}

TEST(CriticalErrorFromThePrompt, EveryKindOfFailure) {
  struct Case {
    const char* keys;  // the command; the popup's key follows
    const char* message;
    std::vector<std::string> answer;  // the command pane after the command line
  };
  const Case cases[] = {
      {"W 100H 0 /dev/full",
       "Schreibfehler (z.B. Drucker nicht eingeschaltet)",
       {"Datei kann nicht geschrieben werden:", "/DEV/FULL", ">"}},  // disk full
      {"P 100H 4 /dev/full",
       "Schreibfehler (z.B. Drucker nicht eingeschaltet)",
       {"Fehler an Drucker oder File", "/DEV/FULL", ">"}},  // the file that could not be written is named
      {"L /proc/self/mem /H",
       "Lesefehler",
       {"Fehler bei Lesen von Hex-Datei", "in Zeile: 1", "", ">"}},  // an I/O error while reading
      {"L /proc/self/mem 100H", "Lesefehler", {"Fehler beim Lesen der Datei:", "/PROC/SELF/MEM", ">"}},
      {"P 100H 4",
       "Schreibfehler (z.B. Drucker nicht eingeschaltet)",
       {"Fehler an Drucker oder File", ">"}},  // no print spooler on PATH
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", harness.directory().c_str(), 1);  // no lp, no lpr
    const auto run = harness.Run(std::string(c.keys) + "<Enter><Dump>x");
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(run.console->dumps().size(), 1u) << c.keys;  // the popup, waiting for its key
    const std::string& popup = run.console->dumps()[0];
    EXPECT_NE(BoxRow(popup, 11).find(kHeadline), std::string::npos) << c.keys << "\n" << popup;
    EXPECT_NE(BoxRow(popup, 12).find(std::string("\u2551") + c.message), std::string::npos) << c.keys << "\n" << popup;
    const auto rows = run.CommandPane();
    for (std::size_t i = 0; i < c.answer.size(); ++i) EXPECT_EQ(rows[3 + i], c.answer[i]) << c.keys;
    EXPECT_EQ(run.Text().find(kHeadline), std::string::npos) << c.keys;
  }
}

}  // namespace
