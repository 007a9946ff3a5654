#include "monitor/ProgramFileCommands.h"

#include <string>

#include "common/Numbers.h"
#include "monitor/Commands.h"
#include "monitor/FileNames.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "monitor/SymbolCommands.h"
#include "progfiles/BinaryFiles.h"
#include "progfiles/HexLoader.h"
#include "progfiles/MemoryDump.h"

namespace zam::monitor {

namespace {

using platform::TransferDirection;

void ShowFileMessage(Monitor& monitor, std::string_view text, std::string_view name) {
  monitor.ShowMessage(true, text);
  monitor.ShowMessage(false, name);
}

}  // namespace

bool LoadHexFile(Monitor& monitor, std::string_view name) {
  const progfiles::HexLoadResult result = progfiles::LoadHexFile(name, monitor.machine().memory);
  if (result.status == progfiles::HexLoadResult::Status::ReadError)
    monitor.console().deviceErrors().Report(result.error, TransferDirection::Read);
  progfiles::ReportHexLoad(monitor, name, result);
  if (result.status == progfiles::HexLoadResult::Status::NotOpened) return false;
  // Bytes of the records before a bad line stay in memory, so the panes are redrawn either way.
  const int pane = monitor.panes().CurrentPane();
  ShowMemory(monitor);
  ShowStack(monitor);
  monitor.panes().SelectPane(pane);
  return true;
}

void LoadBinaryFile(Monitor& monitor, std::string_view name, std::string_view addressText) {
  monitor.SelectCommandPane();
  const common::ParsedNumber address = ReadAddress(monitor, addressText);
  progfiles::FileResult result;
  result.status = progfiles::FileResult::Status::NotOpened;
  if (!address.error) {
    result = progfiles::LoadBinaryImage(name, monitor.machine().memory, address.value);
    if (result.status != progfiles::FileResult::Status::NotOpened) monitor.machine().registers.SetPC(address.value);
  }
  if (result.status == progfiles::FileResult::Status::NotOpened) {
    monitor.ShowMessage(true, "Fehler im angegebenen Bereich ");
  } else if (result.status == progfiles::FileResult::Status::ReadFailed) {
    monitor.console().deviceErrors().Report(result.error, TransferDirection::Read);
    monitor.SelectCommandPane();
    ShowFileMessage(monitor, "Fehler beim Lesen der Datei:", name);
  }
  ShowStack(monitor);
  ShowMemory(monitor);
  ShowRegisters(monitor);
  // A load that read the file moved PC to its address: the trace pane shows what runs next.
  if (result.status != progfiles::FileResult::Status::NotOpened) ShowInstructionAtPc(monitor);
}

void WriteBinaryFile(Monitor& monitor, std::string_view startText, std::string_view offsetText, std::string_view name) {
  monitor.SelectCommandPane();
  const common::ParsedNumber start = ReadAddress(monitor, startText);
  const common::ParsedNumber offset = ReadAddress(monitor, offsetText);
  if (start.error || offset.error) {
    monitor.ShowMessage(true, "Fehler im angegebenen Bereich");
    return;
  }
  if (name.empty()) {
    monitor.ShowMessage(true, "Dateiname fehlt");
    return;
  }
  const progfiles::FileResult result =
      progfiles::WriteBinaryImage(name, monitor.machine().memory, start.value, offset.value);
  if (result.ok()) return;
  monitor.console().deviceErrors().Report(result.error, TransferDirection::Write);
  monitor.SelectCommandPane();
  if (result.status == progfiles::FileResult::Status::BackupFailed) {
    ShowFileMessage(monitor, "Sicherungsdatei nicht m\x94glich:", platform::BackupName(name));
    monitor.ShowMessage(false, std::string(name) + " bleibt unver\x84ndert");
  } else {
    ShowFileMessage(monitor, "Datei kann nicht geschrieben werden:", name);
  }
}

void PrintMemory(Monitor& monitor, std::string_view startText, std::string_view offsetText, std::string_view name) {
  monitor.SelectCommandPane();
  const common::ParsedNumber start = ReadAddress(monitor, startText);
  const common::ParsedNumber offset = ReadAddress(monitor, offsetText);
  std::optional<progfiles::DumpRange> range;
  if (!start.error && !offset.error) range = progfiles::DumpRange{start.value, offset.value};
  // A printer that keeps the job waiting is given up at Esc (keys typed meanwhile are taken).
  platform::Console& console = monitor.console();
  auto escape = [&console] { return console.WaitForKey(0) && console.ReadKeyCode() == platform::KeyCode{27, 0}; };
  const progfiles::DumpResult result = progfiles::PrintMemoryDump(monitor.machine().memory, console.deviceErrors(),
                                                                  range, name, escape, NamesForListings(monitor));
  monitor.SelectCommandPane();
  // The range's error comes after the attempt, as the destination is opened (and its failure
  // shown by the critical-error handler) first.
  if (!range) monitor.ShowMessage(true, "Fehler in Bereich");
  if (!result.succeeded) monitor.ShowMessage(true, "Fehler an Drucker oder File ");
  // A file that could not be written is named, as every failed write is; the printer has no name.
  const bool toPrinter = name.empty() || name == "PRN";
  if (!result.succeeded && !result.backupFailed && !toPrinter) monitor.ShowMessage(false, name);
  if (result.backupFailed) {
    monitor.ShowMessage(false, "Sicherungsdatei nicht m\x94glich:");
    monitor.ShowMessage(false, platform::BackupName(name));
  }
}

// Each command refuses a file name that the word splitter cut (see FileNames.h) before it reads or
// writes anything.

void LoadHexCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  if (!FileNameIsWhole(monitor, 1, 1)) return;
  std::string shownAtPc = InstructionAtPcText(monitor);
  if (LoadHexFile(monitor, monitor.words().argument(1)))
    LoadNamesBeside(monitor, monitor.words().argument(1), WithoutSymbolFile::KeepNames);
  ShowInstructionAtPcIfChanged(monitor, shownAtPc);
}

void LoadBinaryCommand(Monitor& monitor) {
  if (!FileNameIsWhole(monitor, 1, 1)) return;
  LoadBinaryFile(monitor, monitor.words().argument(1), monitor.words().argument(2));
}

void WriteBinaryCommand(Monitor& monitor) {
  if (!FileNameIsWhole(monitor, 3, 0)) return;
  WriteBinaryFile(monitor, monitor.words().argument(1), monitor.words().argument(2), monitor.words().argument(3));
}

void PrintMemoryCommand(Monitor& monitor) {
  if (!FileNameIsWhole(monitor, 3, 0)) return;
  PrintMemory(monitor, monitor.words().argument(1), monitor.words().argument(2), monitor.words().argument(3));
}

}  // namespace zam::monitor
