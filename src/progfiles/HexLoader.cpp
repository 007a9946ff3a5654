/*
 * Runs lines from a string or an open file through one loop that parses a record, stores it, and
 * only then reads the next. LoadHexText and LoadHexFile just choose the line source;
 * LoadHexRecords counts lines and decides when to stop. The two report functions turn the outcome
 * into messages afterwards and touch no memory.
 */
#include "progfiles/HexLoader.h"

namespace zam::progfiles {

namespace {

constexpr std::uint8_t kDataRecord = 0x00;

void StoreRecord(cpu::SimMemory& memory, const common::HexRecord& record) {
  if (record.recordType != kDataRecord) return;
  // The 16-bit address wraps by itself on increment: four data bytes loaded at FFFE land in FFFE,
  // FFFF, 0000 and 0001.
  std::uint16_t address = record.loadAddress;
  for (std::size_t i = 0; i < record.count; ++i) memory.Write(address++, record.data[i]);
}

}  // namespace

HexLoadResult LoadHexRecords(HexLineSource& lines, cpu::SimMemory& memory) {
  HexLoadResult result;
  std::string line;
  common::HexRecord record;
  for (;;) {
    if (!lines.ReadLine(line, common::kMaxRecordLineLength)) {
      if (lines.Error() != 0) {
        result.status = HexLoadResult::Status::ReadError;
        result.error = lines.Error();
        ++result.lineNumber;
      }
      return result;
    }
    ++result.lineNumber;
    if (!common::ParseHexRecord(line, record)) {
      result.status = HexLoadResult::Status::BadLine;
      return result;
    }
    StoreRecord(memory, record);
    ++result.records;
  }
}

HexLoadResult LoadHexText(std::string_view text, cpu::SimMemory& memory) {
  HexTextLines lines(text);
  return LoadHexRecords(lines, memory);
}

HexLoadResult LoadHexFile(std::string_view name, cpu::SimMemory& memory) {
  platform::TextReader reader;
  // Only regular files: a device or a pipe could feed lines without end.
  if (const platform::FileError error = reader.Open(name)) {
    HexLoadResult result;
    result.status = HexLoadResult::Status::NotOpened;
    result.error = error;
    return result;
  }
  // The line source keeps only a reference to the reader, so the reader has to outlive it.
  HexFileLines lines(reader);
  return LoadHexRecords(lines, memory);
}

void ReportHexError(common::MessageSink& sink, unsigned long lineNumber) {
  sink.ShowMessage(true, "Fehler bei Lesen von Hex-Datei");
  sink.ShowMessage(false, "in Zeile: " + std::to_string(lineNumber));
  sink.WriteLine({});
}

void ReportHexLoad(common::MessageSink& sink, std::string_view name, const HexLoadResult& result) {
  switch (result.status) {
    case HexLoadResult::Status::Loaded: return;
    case HexLoadResult::Status::NotOpened:
      sink.ShowMessage(true, "Datei nicht gefunden:");
      sink.ShowMessage(false, name);
      return;
    case HexLoadResult::Status::BadLine:
    case HexLoadResult::Status::ReadError: ReportHexError(sink, result.lineNumber); return;
  }
}

}  // namespace zam::progfiles
