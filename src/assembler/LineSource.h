// Where an assembly reads its source lines from and where its listing and HEX lines go. A source is
// a text file, a text in memory (the editor's buffer, a test, a fuzz input), or the line
// assembler's prompt; an output is a file or a text in memory. The assembler itself never knows
// which.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/TextLines.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"

namespace zam::assembler {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next source line without its line end; false when the source has ended. The location
  // counter is where the line's code will go (the line assembler shows it in its prompt).
  virtual bool ReadLine(std::string& line, std::uint16_t locationCounter) = 0;
  // After ReadLine gave false: the source did not end, it could not be read any further.
  virtual bool ReadFailed() const { return false; }
  // The line read last belongs to a macro's expansion or an included file: it is no line of the
  // text itself and keeps the number of the line that led to it.
  virtual bool Nested() const { return false; }
};

// A text in memory, split like a text file: a line ends at CR LF, a lone CR or a lone LF, and
// Ctrl-Z ends the text.
class TextLineSource : public LineSource {
 public:
  explicit TextLineSource(std::string_view text) : lines_(text) {}
  bool ReadLine(std::string& line, std::uint16_t /*locationCounter*/) override { return lines_.Next(line); }

 private:
  common::TextLines lines_;
};

// An open text file, read line by line. A line longer than maxLength is cut there and the rest of
// it is skipped (so that a file without line ends cannot fill the memory).
class FileLineSource : public LineSource {
 public:
  FileLineSource(platform::TextReader& file, std::size_t maxLength) : file_(file), maxLength_(maxLength) {}
  bool ReadLine(std::string& line, std::uint16_t locationCounter) override;
  bool ReadFailed() const override { return file_.Error() != 0; }

 private:
  platform::TextReader& file_;
  std::size_t maxLength_;
};

// The lines of another source, read in a text encoding, as the lexer reads them: one code page 437
// byte for each character (platform::TextToCp437), so that a UTF-8 source and its code page 437
// form are the same lines to the assembler, and a column is a character. A byte order mark before
// the first line of a UTF-8 source is no part of it. A code page 437 source passes unchanged.
class DecodingLineSource : public LineSource {
 public:
  DecodingLineSource(LineSource& source, platform::TextEncoding encoding) : source_(source), encoding_(encoding) {}
  bool ReadLine(std::string& line, std::uint16_t locationCounter) override {
    if (!source_.ReadLine(line, locationCounter)) return false;
    if (encoding_ == platform::TextEncoding::Cp437) return true;
    if (first_ && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    first_ = false;
    line = platform::TextToCp437(line, encoding_);
    return true;
  }
  bool ReadFailed() const override { return source_.ReadFailed(); }
  bool Nested() const override { return source_.Nested(); }

 private:
  LineSource& source_;
  platform::TextEncoding encoding_;
  bool first_ = true;
};

// Where the lines of a listing or of a HEX file go.
class OutputLines {
 public:
  virtual ~OutputLines() = default;
  virtual void WriteLine(std::string_view line) = 0;
};

// Collects the lines in memory, each ended with CR LF as in the files.
class TextOutputLines : public OutputLines {
 public:
  void WriteLine(std::string_view line) override {
    text += line;
    text += "\r\n";
  }
  std::string text;
};

}  // namespace zam::assembler
