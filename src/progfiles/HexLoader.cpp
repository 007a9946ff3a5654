#include "progfiles/HexLoader.h"

#include <string>

#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "platform/Files.h"

namespace zam::progfiles {

namespace {

constexpr std::uint8_t kDataRecord = 0x00;

void StoreRecord(cpu::SimMemory& memory, const HexRecord& record) {
  if (record.recordType != kDataRecord) return;
  std::uint16_t address = record.loadAddress;
  for (std::size_t i = 0; i < record.count; ++i) memory.Write(address++, record.data[i]);
}

// Reads the records one line after another; returns false after reporting a bad line.
bool ReadRecords(monitor::Monitor& monitor, platform::TextReader& reader) {
  unsigned long lineNumber = 0;
  std::string line;
  HexRecord record;
  for (;;) {
    const bool gotLine = reader.ReadLine(line, kMaxRecordLineLength);
    if (!gotLine) {
      if (reader.Error() == 0) return true;
      monitor.console().deviceErrors().Report(reader.Error(), platform::TransferDirection::Read);
      ReportHexError(monitor, lineNumber + 1);
      return false;
    }
    ++lineNumber;
    if (!ParseHexRecord(line, record)) {
      ReportHexError(monitor, lineNumber);
      return false;
    }
    StoreRecord(monitor.machine().memory, record);
  }
}

}  // namespace

void ReportHexError(monitor::Monitor& monitor, unsigned long lineNumber) {
  platform::Screen& screen = monitor.screen();
  screen.SetTextColour(monitor.state().colours.error);
  monitor.ShowMessage(true, "Fehler bei Lesen von Hex-Datei");
  monitor.ShowMessage(false, "in Zeile: " + std::to_string(lineNumber));
  screen.SetTextColour(monitor.state().colours.label);
  screen.WriteLine();
}

void LoadHexFile(monitor::Monitor& monitor, std::string_view name) {
  platform::TextReader reader;
  // Only regular files: a device or a pipe could feed lines without end.
  if (!platform::FileExists(name) || reader.Open(name) != 0) {
    monitor.ShowMessage(true, "Datei nicht gefunden:");
    monitor.ShowMessage(false, name);
    return;
  }
  ReadRecords(monitor, reader);
  reader.Close();
  // Bytes of the records before a bad line stay in memory, so the panes are redrawn either way.
  const int pane = monitor.panes().CurrentPane();
  monitor::ShowMemory(monitor);
  monitor::ShowStack(monitor);
  monitor.panes().SelectPane(pane);
}

void LoadHexCommand(monitor::Monitor& monitor) {
  monitor.SelectCommandPane();
  LoadHexFile(monitor, monitor.words().argument(1));
}

}  // namespace zam::progfiles
