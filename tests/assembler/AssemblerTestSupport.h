// A small fixture for assembler tests: a fresh temporary directory as the current directory (the
// listing and the HEX file land there), a 64 KiB memory filled with a marker byte, and helpers that
// assemble a source text and read back the listing, its error lines and the HEX file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/Assembler.h"
#include "assembler/ListingLines.h"
#include "common/MessageSink.h"
#include "cpu/Machine.h"
#include "support/ScratchFolder.h"

namespace zam::testing {

inline constexpr std::uint8_t kUntouched = 0x5A;  // what memory holds where nothing was stored

// Joins lines with CR LF, the way the program's own text files end their lines.
inline std::string SourceText(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// Splits a text file at CR LF; a trailing line end gives no empty last line.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Keeps every line a core reports, messages and output lines alike, in order.
class CollectedLines : public common::MessageSink {
 public:
  void ShowMessage(bool /*beep*/, std::string_view text) override { lines.emplace_back(text); }
  void WriteLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// The line assembler's prompt in a test: hands out the given lines and notes each one with the
// address its prompt would show ("2000: MVI A"), in order with what the assembler reports.
class TypedLines : public assembler::LineSource {
 public:
  TypedLines(std::vector<std::string> lines, std::vector<std::string>& log) : lines_(std::move(lines)), log_(log) {}
  bool ReadLine(std::string& line, std::uint16_t address) override {
    if (next_ == lines_.size()) return false;
    line = lines_[next_++];
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string prompt;
    for (int shift = 12; shift >= 0; shift -= 4) prompt.push_back(kDigits[(address >> shift) & 0xF]);
    log_.push_back(prompt + ": " + line);
    return true;
  }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string>& log_;
  std::size_t next_ = 0;
};

class AssemblyFixture : public ::testing::Test {
 protected:
  AssemblyFixture() {
    memory.Allocate(cpu::SimMemory::kFullSize);
    for (int address = 0; address < 0x10000; ++address) memory.Write(static_cast<std::uint16_t>(address), kUntouched);
  }
  const std::filesystem::path& directory() const { return folder_.path(); }

  void WriteFile(const std::string& name, std::string_view bytes) const {
    std::filesystem::create_directories((folder_ / name).parent_path());
    folder_.Write(name, bytes);
  }
  std::string ReadFile(const std::string& name) const { return folder_.Read(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }

  // Assembles the named source file as ASM does.
  assembler::AssemblyResult AssembleFile(std::string_view name) {
    return assembler.AssembleFile(memory, name, messages);
  }
  // Writes the text as PROG.ZAM and assembles it.
  void AssembleText(std::string_view text) {
    WriteFile("PROG.ZAM", text);
    AssembleFile("PROG.ZAM");
  }
  void Assemble(std::initializer_list<std::string_view> lines) { AssembleText(SourceText(lines)); }

  std::vector<std::string> Listing() const { return SplitLines(ReadFile("PROG.LST")); }
  std::vector<std::string> Hex() const { return SplitLines(ReadFile("PROG.HEX")); }
  // The listing's error lines ("* column, line: ... ^ message").
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : Listing())
      if (assembler::ParseErrorLine(line)) errors.push_back(line);
    return errors;
  }
  // The error lines reduced to "column,line:message" for compact expectations.
  std::vector<std::string> ErrorSummary() const {
    std::vector<std::string> summary;
    for (const std::string& line : Listing())
      if (const auto error = assembler::ParseErrorLine(line))
        summary.push_back(std::to_string(error->column) + "," + std::to_string(error->lineNumber) + ":" +
                          error->message);
    return summary;
  }

  std::vector<std::uint8_t> MemoryAt(std::uint16_t address, std::size_t count) const {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(memory.Read(static_cast<std::uint16_t>(address + i)));
    return bytes;
  }

  cpu::SimMemory memory;
  assembler::Assembler assembler;
  CollectedLines messages;  // what the assembler reported outside the listing

 private:
  ScratchFolder folder_{"zam-asm-", ScratchFolder::Cwd::Enter};
};

}  // namespace zam::testing
