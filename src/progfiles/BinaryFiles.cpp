#include "progfiles/BinaryFiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Numbers.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "platform/Files.h"

namespace zam::progfiles {

namespace {

using platform::TransferDirection;

// Streams the file into memory from address on; returns the read error, 0 at the end of the file.
platform::FileError StreamIntoMemory(platform::ByteReader& reader, cpu::SimMemory& memory, std::uint16_t address) {
  std::array<std::uint8_t, 4096> buffer{};
  while (const std::size_t count = reader.Read(buffer.data(), buffer.size()))
    for (std::size_t i = 0; i < count; ++i) memory.Write(address++, buffer[i]);
  return reader.Error();
}

void ShowFileMessage(monitor::Monitor& monitor, std::string_view text, std::string_view name) {
  monitor.ShowMessage(true, text);
  monitor.ShowMessage(false, name);
}

}  // namespace

void LoadBinaryFile(monitor::Monitor& monitor, std::string_view name, std::string_view addressText) {
  monitor.SelectCommandPane();
  const common::ParsedNumber address = common::ParseNumber(addressText, monitor.state().hexOnlyMode);
  platform::ByteReader reader;
  // Only regular files: a device could deliver bytes without end.
  const bool opened = platform::FileExists(name) && reader.Open(name) == 0;
  if (address.error || !opened) {
    monitor.ShowMessage(true, "Fehler im angegebenen Bereich ");
  } else {
    monitor.machine().registers.SetPC(address.value);
    if (const platform::FileError error = StreamIntoMemory(reader, monitor.machine().memory, address.value)) {
      monitor.console().deviceErrors().Report(error, TransferDirection::Read);
      monitor.SelectCommandPane();
      ShowFileMessage(monitor, "Fehler beim Lesen der Datei:", name);
    }
    reader.Close();
  }
  monitor::ShowStack(monitor);
  monitor::ShowMemory(monitor);
  monitor::ShowRegisters(monitor);
}

void WriteBinaryFile(monitor::Monitor& monitor, std::string_view startText, std::string_view offsetText,
                     std::string_view name) {
  monitor.SelectCommandPane();
  const common::ParsedNumber start = common::ParseNumber(startText, monitor.state().hexOnlyMode);
  const common::ParsedNumber offset = common::ParseNumber(offsetText, monitor.state().hexOnlyMode);
  if (start.error || offset.error) {
    monitor.ShowMessage(true, "Fehler im angegebenen Bereich");
    return;
  }
  if (name.empty()) {
    monitor.ShowMessage(true, "Dateiname fehlt");
    return;
  }
  // A stretch whose end wraps below its start writes nothing: the file is created empty.
  const auto end = static_cast<std::uint16_t>(start.value + offset.value);
  std::vector<std::uint8_t> bytes;
  if (end >= start.value)
    for (unsigned address = start.value; address <= end; ++address)
      bytes.push_back(monitor.machine().memory.Read(static_cast<std::uint16_t>(address)));
  // Written beside the old file and put in its place only when whole; the old file becomes the
  // backup at that moment, and when it cannot, it stays as it is.
  platform::FileReplacement file;
  platform::FileError error = file.Open(name, platform::Backup::Keep);
  if (error == 0) {
    file.Write(bytes.data(), bytes.size());
    error = file.Commit();
  }
  if (error == 0) return;
  monitor.console().deviceErrors().Report(error, TransferDirection::Write);
  monitor.SelectCommandPane();
  if (file.BackupFailed()) {
    ShowFileMessage(monitor, "Sicherungsdatei nicht m\x94glich:", platform::BackupName(name));
    monitor.ShowMessage(false, std::string(name) + " bleibt unver\x84ndert");
  } else {
    ShowFileMessage(monitor, "Datei kann nicht geschrieben werden:", name);
  }
}

void LoadBinaryCommand(monitor::Monitor& monitor) {
  LoadBinaryFile(monitor, monitor.words().argument(1), monitor.words().argument(2));
}

void WriteBinaryCommand(monitor::Monitor& monitor) {
  WriteBinaryFile(monitor, monitor.words().argument(1), monitor.words().argument(2), monitor.words().argument(3));
}

}  // namespace zam::progfiles
