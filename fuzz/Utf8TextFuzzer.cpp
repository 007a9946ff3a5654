// Any bytes as a text file of the editor under ZEICHENSATZ:UTF8, loaded, looked at line by line and
// saved without an edit. Beyond "no crash":
//  - the saved file is the loaded one, byte for byte (line ends of every kind, a last line without
//    one, Ctrl-Z, NUL, bytes that are no UTF-8, long lines, a byte order mark);
//  - every line holds at most 255 characters, each one a character of the table, a foreign code
//    point up to 10FFFF or a byte above 7F that is no UTF-8;
//  - the characters of the whole input encode back to it, in UTF-8 and in code page 437.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "editor/TextModel.h"
#include "platform/TextEncoding.h"

namespace {

using zam::fuzz::Require;
using zam::platform::TextEncoding;

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ValidCharacter(zam::platform::TextChar c) {
  if (c <= 0xFF) return true;
  if (zam::platform::IsRawByte(c)) return c - zam::platform::kRawByte >= 0x80 && c - zam::platform::kRawByte <= 0xFF;
  return c - zam::platform::kForeign >= 0x80 && c - zam::platform::kForeign <= 0x10FFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  static const fuzz::ScratchFile source("UTF8.ZAM");
  static const fuzz::ScratchFile saved("SAVED.ZAM");
  const std::string_view bytes = fuzz::AsText(data, size);
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp437})
    Require(platform::EncodeText(platform::DecodeText(bytes, encoding), encoding) == bytes,
            "the characters of the input do not encode back to it");

  source.Write(bytes);
  editor::TextModel model;
  Require(model.Load(source.path(), TextEncoding::Utf8) == editor::LoadOutcome::Loaded, "the file did not load");
  model.StartRun(22);
  model.SetUpCursor();
  // Every line looked at: to its end, beyond it, and down (each movement commits the line).
  for (const editor::LineNode* node = model.text().first(); node != nullptr; node = node->next) {
    Require(node->text.size() <= 255, "a line longer than 255 characters");
    for (const platform::TextChar c : node->text) Require(ValidCharacter(c), "a character that no file gives");
  }
  for (int line = model.text().LineCount(); line > 0; --line) {
    model.LineEnd();
    model.CursorRight();
    model.Move(editor::Movement::LineDown);
  }
  model.TextTop();
  platform::FileError error = 0;
  Require(model.text().WriteText(saved.path(), error) == editor::WriteOutcome::Written, "the text was not written");
  Require(ReadFile(saved.path()) == bytes, "saved without an edit, the file is not the one loaded");
  return 0;
}
