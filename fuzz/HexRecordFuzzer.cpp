// The HEX record parser and the loader on any text: no crash, every record that parses is written
// back as the same line by the writer (in upper case), and a load stops at a line that does not
// parse.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "common/HexFormat.h"
#include "cpu/Machine.h"
#include "progfiles/HexLoader.h"

namespace {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string> lines = fuzz::SplitLines(text);
  for (const std::string& line : lines) {
    common::HexRecord record;
    if (!common::ParseHexRecord(line, record)) continue;
    // A good record is mark, 2 + 4 + 2 digits, its data and the checksum: the writer gives back
    // exactly those characters (whatever stood after the checksum is ignored by the reader).
    const std::size_t length = 1 + 2 * (4 + std::size_t{record.count} + 1);
    fuzz::Require(line.size() >= length, "a record parsed from a line too short for it");
    const std::string written =
        common::FormatHexRecord(record.recordType, record.loadAddress, record.data.data(), record.count);
    fuzz::Require(written.substr(1) == UpperCase(line.substr(1, length - 1)), "record does not write back the same");
    common::HexRecord again;
    fuzz::Require(common::ParseHexRecord(written, again) && again.count == record.count &&
                      again.loadAddress == record.loadAddress && again.data == record.data,
                  "written record does not read back");
  }
  static cpu::SimMemory memory;
  if (!memory.Allocated()) memory.Allocate(cpu::SimMemory::kFullSize);
  const progfiles::HexLoadResult result = progfiles::LoadHexText(text, memory);
  fuzz::Require(result.status != progfiles::HexLoadResult::Status::NotOpened, "text in memory cannot be unopened");
  fuzz::Require(result.lineNumber <= lines.size() + 1, "line number beyond the text");
  return 0;
}
