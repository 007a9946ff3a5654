// Build step: turns a UTF-8 text (the help file, the documentation) into the code page 437 text
// that the program reads, with CR LF line ends. A character that code page 437 does not have, or
// has only as the glyph of a control code, stops the build with the file, line and character
// named, so no text is shipped with a gap or a stray control code in it.
//
// Lines that begin with "%%" are notes for the developers and the tests (the examples that the
// tests run, tests/docs/) and are left out, with one exception: "%% include NAME" is replaced by
// the text of the file given on the command line as NAME=FILE (a generated part of the text).
//
//   zam_cp437 SOURCE TARGET [NAME=FILE ...]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Cp437.h"

namespace {

// Decodes one UTF-8 sequence at `at`, moving `at` past it. Nothing for a malformed sequence.
std::optional<char32_t> DecodeUtf8(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < extra; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at++]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  return value;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

class Converter {
 public:
  Converter(std::string target, std::map<std::string, std::string> includes)
      : target_(std::move(target)), includes_(std::move(includes)) {}

  // Appends the code page 437 form of `text` (read from `source`, for the messages) to the output.
  // Returns false after reporting the first fault.
  bool Convert(const std::string& source, const std::string& text) {
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte order mark is no text
    int line = 1;
    while (at < text.size()) {
      if (text.compare(at, 2, "%%") == 0) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string note = text.substr(at, end - at);
        if (note.ends_with('\r')) note.pop_back();
        at = end + 1;
        if (note.starts_with(kInclude) && !Include(source, line, note.substr(kInclude.size()))) return false;
        ++line;
        continue;
      }
      if (!ConvertLine(source, text, at, line)) return false;
      ++line;
    }
    return true;
  }

  const std::string& output() const { return out_; }

  bool Fail(const std::string& message) {
    std::cerr << message << '\n';
    std::remove(target_.c_str());  // no half-written file that a later build would take as done
    return false;
  }

 private:
  static constexpr std::string_view kInclude = "%% include ";

  bool Include(const std::string& source, int line, const std::string& name) {
    const auto file = includes_.find(name);
    std::string text;
    if (file == includes_.end())
      return Fail(source + ":" + std::to_string(line) + ": no file given for " + name + " (NAME=FILE)");
    if (!ReadFile(file->second, text)) return Fail(file->second + ": cannot be read");
    return Convert(file->second, text);
  }

  // Converts the line that starts at `at`, with its line end, and moves `at` past it.
  bool ConvertLine(const std::string& source, const std::string& text, std::size_t& at, int line) {
    while (at < text.size()) {
      const std::optional<char32_t> c = DecodeUtf8(text, at);
      if (!c) return Fail(source + ":" + std::to_string(line) + ": not UTF-8");
      if (*c == '\r') continue;  // CR LF in the source is a line end like LF
      if (*c == '\n') {
        out_ += "\r\n";
        return true;
      }
      const int byte = zam::platform::UnicodeToCp437(*c);
      // The glyphs of the codes 1..31 and 127 (arrows, card suits, ...) would be control characters
      // in the file: Ctrl-Z ends a text, Esc or a tab would not show as written.
      if (byte < 32 || byte == 127) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
        const char* why = byte < 0 ? " has no code page 437 character" : " is a control code in code page 437";
        return Fail(source + ":" + std::to_string(line) + ": " + code + why);
      }
      out_ += static_cast<char>(byte);
    }
    return true;
  }

  std::string target_;
  std::map<std::string, std::string> includes_;
  std::string out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: zam_cp437 SOURCE TARGET [NAME=FILE ...]\n";
    return 2;
  }
  const std::string source = argv[1], target = argv[2];
  std::map<std::string, std::string> includes;
  for (int i = 3; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      std::cerr << "zam_cp437: " << argument << " is not NAME=FILE\n";
      return 2;
    }
    includes[argument.substr(0, equals)] = argument.substr(equals + 1);
  }
  Converter converter(target, includes);
  std::string text;
  if (!ReadFile(source, text)) {
    converter.Fail(source + ": cannot be read");
    return 1;
  }
  if (!converter.Convert(source, text)) return 1;

  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file << converter.output();
  file.close();
  if (!file) {
    converter.Fail(target + ": cannot be written");
    return 1;
  }
  return 0;
}
