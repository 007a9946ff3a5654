// Loading Intel HEX records into the simulated memory: the command L name /H, the load that follows
// a run of the external assembler, and any text of records in memory. The data of each data record
// (type 00) is stored from its load address upwards, wrapping from FFFF to 0000; records of the
// other types (end of file, extended and start addresses, as other tools write them) are checked
// and read past, their data bytes being addresses rather than memory contents. Reading goes on to
// the end of the text and stops at the first bad line, whose number is returned; the bytes of the
// records before it stay in memory. The PC is not changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/HexFormat.h"
#include "common/MessageSink.h"
#include "common/TextLines.h"
#include "cpu/Machine.h"
#include "platform/Files.h"

namespace zam::progfiles {

// Where the record lines come from.
class HexLineSource {
 public:
  virtual ~HexLineSource() = default;
  // The next line without its line end, cut after maxLength characters (the rest of the line is
  // skipped); false at the end of the text or after a read error.
  virtual bool ReadLine(std::string& line, std::size_t maxLength) = 0;
  // The error that ended the reading, 0 when the text simply ended.
  virtual platform::FileError Error() const { return 0; }
};

// A text in memory, split as a text file is: a line ends at CR LF, a lone CR or a lone LF, and
// Ctrl-Z ends the text.
class HexTextLines : public HexLineSource {
 public:
  explicit HexTextLines(std::string_view text) : lines_(text) {}
  bool ReadLine(std::string& line, std::size_t maxLength) override { return lines_.Next(line, maxLength); }

 private:
  common::TextLines lines_;
};

// An open text file.
class HexFileLines : public HexLineSource {
 public:
  explicit HexFileLines(platform::TextReader& file) : file_(file) {}
  bool ReadLine(std::string& line, std::size_t maxLength) override { return file_.ReadLine(line, maxLength); }
  platform::FileError Error() const override { return file_.Error(); }

 private:
  platform::TextReader& file_;
};

struct HexLoadResult {
  enum class Status {
    Loaded,     // every line was a good record
    NotOpened,  // the file could not be opened (missing, not a regular file, no access)
    BadLine,    // line `lineNumber` is not a good record
    ReadError,  // reading line `lineNumber` failed with `error`
  };
  Status status = Status::Loaded;
  unsigned long lineNumber = 0;
  platform::FileError error = 0;
  unsigned long records = 0;  // good records read (stored or read past)

  bool ok() const { return status == Status::Loaded; }
};

HexLoadResult LoadHexRecords(HexLineSource& lines, cpu::SimMemory& memory);
HexLoadResult LoadHexText(std::string_view text, cpu::SimMemory& memory);
// The name as typed (no extension is added), resolved as every file name is.
HexLoadResult LoadHexFile(std::string_view name, cpu::SimMemory& memory);

// The report of a bad line: two message lines and an empty line.
void ReportHexError(common::MessageSink& sink, unsigned long lineNumber);

// The report of a load of the named file: nothing after a good load, "Datei nicht gefunden:" with
// the name when it could not be opened, the bad line's report otherwise. A read error is the bad
// line's report too (the critical-error handler has been told before, by the caller).
void ReportHexLoad(common::MessageSink& sink, std::string_view name, const HexLoadResult& result);

}  // namespace zam::progfiles
