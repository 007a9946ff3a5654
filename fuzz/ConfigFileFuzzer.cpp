// CONFIG.ZAM as a whole file, read from the disk as the program reads it at start-up. Beyond "no
// crash":
//  - every colour is a colour number 0..15, every background one of the first eight;
//  - the handed attributes are the ones those colours give;
//  - the file gives what its lines give when the text is split in memory (common::TextLines: the
//    same line ends, the cut at 255 characters, Ctrl-Z as the end) and applied one by one, with a
//    byte order mark skipped before the first line only: the disk reader and the memory reader
//    agree;
//  - a read that fails part-way (a fault after some byte before the end of the text) is reported
//    as a read failure with its error and leaves every setting as it was; a fault behind a Ctrl-Z
//    is never met, and the file is applied as without it.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/Text.h"
#include "common/TextLines.h"
#include "monitor/Config.h"
#include "platform/Files.h"

namespace {

using zam::monitor::ConfigRead;
using zam::monitor::Settings;

Settings AppliedInMemory(std::string_view text) {
  Settings settings;
  zam::common::TextLines lines(text);
  std::string line;
  bool first = true;
  while (lines.Next(line, zam::common::kMaxLineLength)) {
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    first = false;
    zam::monitor::ApplyConfigLine(line, settings);
  }
  settings.attributes = zam::monitor::ConfiguredAttributes(settings.colours);
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  static const fuzz::ScratchFile file("CONFIG.ZAM");
  const std::string_view text = fuzz::AsText(data, size);
  file.Write(text);

  Settings settings;
  const ConfigRead read = monitor::ReadConfig(file.path(), settings);
  fuzz::Require(read.status == ConfigRead::Status::Applied && read.error == 0, "a whole file not applied");
  const monitor::ColourScheme& c = settings.colours;
  for (const int colour : {c.data, c.label, c.error, c.editorText, c.editorStatusText, c.editorBlockText, c.helpText})
    fuzz::Require(colour >= 0 && colour <= 15, "a colour number out of range");
  for (const int colour : {c.background, c.editorStatusBackground, c.editorBlockBackground, c.helpBackground})
    fuzz::Require(colour >= 0 && colour <= 7, "a background out of range");
  fuzz::Require(settings.attributes == monitor::ConfiguredAttributes(c), "attributes that the colours do not give");
  fuzz::Require(settings == AppliedInMemory(text), "the file and its lines in memory give different settings");

  if (size == 0) return 0;
  // A fault after `good` bytes, somewhere before the end.
  const std::size_t good = (data[0] | static_cast<std::size_t>(data[size - 1]) << 8) % size;
  fuzz::Require(platform::InjectReadFault(file.path(), good, EIO) == 0, "the fault could not be set");
  Settings faulted;
  faulted.tasmPath = "unchanged";
  const Settings before = faulted;
  const ConfigRead failed = monitor::ReadConfig(file.path(), faulted);
  platform::ClearReadFaults();
  if (text.substr(0, good).find('\x1A') != std::string_view::npos) {
    Settings expected;
    expected.tasmPath = "unchanged";
    monitor::ReadConfig(file.path(), expected);
    fuzz::Require(failed.status == ConfigRead::Status::Applied && faulted == expected,
                  "a fault behind the end of the text changed the result");
  } else {
    fuzz::Require(failed.status == ConfigRead::Status::ReadFailed && failed.error == EIO, "a failed read not reported");
    fuzz::Require(faulted == before, "a file that failed part-way was applied in part");
  }
  return 0;
}
