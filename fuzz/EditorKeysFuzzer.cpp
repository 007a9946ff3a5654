// The editor from ED on, on the scripted console, with any keys: typing, every control key and
// prefix, the cursor keys, F2 and F9 (the editor's shell with its function keys, its save
// questions and its assembler), over a text with long lines, tabs and trailing blanks, in code page
// 437 or as a UTF-8 file (ZEICHENSATZ:UTF8, with umlauts, characters code page 437 lacks and bytes
// that are no UTF-8). After the keys: where the editor waited for a command, the screen's text rows
// show the text as the model holds it (in a UTF-8 text a tab as blanks to the next multiple of
// eight); and where nothing was changed since the last save (or the load), the file holds the
// text line for line, so that after a save the file holds the lines the last screen showed.
// Leaving the editor ends a run (the monitor's commands are not reached).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "assembler/Assembler.h"
#include "cpu/Machine.h"
#include "editor/Editor.h"
#include "editor/EditorShell.h"
#include "help/HelpViewer.h"
#include "keys/KeyReader.h"
#include "platform/ScriptedConsole.h"
#include "platform/TextEncoding.h"
#include "screen/Popups.h"

namespace {

namespace fs = std::filesystem;
using zam::fuzz::Require;
using zam::platform::KeyCode;
using zam::platform::ScriptItem;
namespace scan = zam::platform::scan;

// The keys a byte stands for: the printable characters, the control keys the editor knows, the
// cursor keys, F2 and F9. Esc ends the run (the editor is left, or a question answered).
std::vector<KeyCode> KeyAlphabet() {
  std::vector<KeyCode> keys;
  for (int c = ' '; c <= '~'; ++c) keys.push_back({static_cast<std::uint8_t>(c), 0});
  for (int c : {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27})
    keys.push_back({static_cast<std::uint8_t>(c), 0});
  for (std::uint8_t s : {scan::kUp, scan::kDown, scan::kLeft, scan::kRight, scan::kHome, scan::kEnd, scan::kPageUp,
                         scan::kPageDown, scan::kInsert, scan::kDelete, scan::kCtrlLeft, scan::kCtrlRight,
                         scan::kCtrlHome, scan::kCtrlEnd, scan::kCtrlPageUp, scan::kCtrlPageDown, scan::kF2, scan::kF9})
    keys.push_back({0, s});
  // Letters that the prefixes take more often than the rest: the ^K and ^Q commands.
  for (char c : std::string("bkhtlncvyrwsqdfaeyx")) keys.push_back({static_cast<std::uint8_t>(c), 0});
  // Umlauts as the keyboard gives them (code page 437: ä, ö, Ü, ß).
  for (int c : {0x84, 0x94, 0x9A, 0xE1}) keys.push_back({static_cast<std::uint8_t>(c), 0});
  return keys;
}

// A fresh folder for one run (the editor's file, and the listing and HEX file of F9, go to the
// current folder): entered for the run, left and removed afterwards, so that the fuzzer finds its
// corpus where it was and nothing stays behind.
class InFolder {
 public:
  InFolder() : previous_(fs::current_path()) {
    static std::mt19937 random{std::random_device{}()};
    folder_ = fs::temp_directory_path() / ("zam-fuzz-editor-" + std::to_string(random()));
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  ~InFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path previous_;
  fs::path folder_;
};

std::string InitialText(std::uint8_t variant) {
  std::string text = "; Test\r\n        ORG 1000H\r\nSTART:  MVI A,5   \r\n\tDCR A\r\n        JNZ START\r\n";
  if (variant & 1) text += std::string(250, 'L') + "\r\n";
  if (variant & 2) text += "\r\n\r\n";
  if (variant & 4) text += "        DB 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28\r\n";
  for (int i = 0; i < (variant >> 3) % 8 * 5; ++i) text += "        NOP    ; " + std::to_string(i) + "\r\n";
  // A UTF-8 file's lines: umlauts, a tab after them, what code page 437 lacks (€, an emoji), a
  // smiley, a byte that is no UTF-8, and lines ending in LF.
  if (variant & 64) text += "; Z\xC3\xA4hler\tf\xC3\xBCr \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x98\xBA \x84\n\t\tDB 1\n";
  return text + "        HLT\r\n        END\r\n";
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the text rows of the screen must show: the line from the window's first column, a control
// character as the letter 64 above it, blanks to the window's edge.
std::string RowOf(std::string_view line, int offset) {
  std::string row;
  for (int column = offset + 1; column <= offset + zam::platform::kScreenColumns; ++column) {
    const auto c = column <= static_cast<int>(line.size())
                       ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(column - 1)])
                       : std::uint8_t{' '};
    row.push_back(static_cast<char>(c < 32 ? c + 64 : c));
  }
  return row;
}

// The same for a UTF-8 text: a tab as blanks up to the next multiple of eight columns, every other
// character in one cell, as the letter 64 above it when it is a control character and as its glyph
// (or the placeholder) otherwise; `offset` counts the columns of the screen.
std::string Utf8RowOf(zam::editor::LineView line, int offset) {
  std::string cells;
  for (const zam::platform::TextChar c : line) {
    if (c == '\t') {
      do cells.push_back(' ');
      while (cells.size() % 8 != 0);
    } else {
      cells.push_back(static_cast<char>(c < 32 ? c + 64 : zam::platform::GlyphOf(c)));
    }
  }
  std::string row;
  for (int column = offset + 1; column <= offset + zam::platform::kScreenColumns; ++column)
    row.push_back(column <= static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column - 1)] : ' ');
  return row;
}

void CheckScreen(const zam::editor::Editor& editor, const zam::platform::Screen& screen) {
  const zam::editor::TextModel& model = editor.model();
  const zam::editor::LineNode* node = model.TopLine();
  const bool utf8 = model.text().encoding() == zam::platform::TextEncoding::Utf8;
  for (int row = 2; row <= 24 && node != nullptr; ++row, node = node->next) {
    const zam::editor::LineView text = node == model.current() ? model.lineBuffer() : node->text;
    const std::string expected = utf8 ? Utf8RowOf(text, editor.horizontalOffset())
                                      : RowOf(zam::editor::LineToCp437(text), editor.horizontalOffset());
    std::string shown;
    for (int column = 1; column <= zam::platform::kScreenColumns; ++column)
      shown.push_back(static_cast<char>(screen.CellAt(column, row).character));
    Require(shown == expected, "a text row shows other than the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  if (size < 1) return 0;
  static const std::vector<KeyCode> alphabet = KeyAlphabet();
  static assembler::Assembler assembler;
  static cpu::SimMemory memory = [] {
    cpu::SimMemory m;
    m.Allocate(cpu::SimMemory::kFullSize);
    return m;
  }();
  const InFolder inFolder;
  const std::string original = InitialText(data[0]);
  std::ofstream("PROG.ZAM", std::ios::binary) << original;

  std::vector<ScriptItem> items;
  for (std::size_t i = 1; i < size && items.size() < 400; ++i)
    items.push_back({ScriptItem::Kind::Key, alphabet[data[i] % alphabet.size()], 0});
  platform::ScriptedConsole console(items);
  keys::KeyReader keys(console);
  keys.InitKeyHooks();
  screen::PopupStack popups(console.screen());
  help::HelpViewer help(keys, console.screen(), popups);
  editor::Editor editor(keys, console.screen());
  const bool utf8 = (data[0] & 64) != 0;
  if (utf8) editor.SetTextEncoding(platform::TextEncoding::Utf8);
  std::string helpTopic = "Editor";
  bool protectedText = false;
  editor::EditorShell shell(editor, keys, console.screen(), help, assembler, memory, helpTopic, protectedText);
  shell.SetLineReader([&console] { return console.ReadConsoleLine(); });
  console.screen().OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  bool waitingForCommand = false;
  try {
    shell.EditFile("PROG.ZAM");
  } catch (const platform::InputExhausted&) {
    waitingForCommand = editor.BetweenCommands();
  }
  for (const editor::LineNode* node = editor.text().first(); node != nullptr; node = node->next)
    Require(node->text.size() <= 255, "a line longer than 255 characters");
  if (waitingForCommand) CheckScreen(editor, console.screen());
  const std::string file = ReadFile("PROG.ZAM");
  if (!editor.textUnsaved() && !editor.textModified() && editor.fileName() == "PROG.ZAM" && file != original) {
    // Saved, and nothing changed since: the file holds the text, line for line, as the screen
    // shows it (a line's trailing blanks show as nothing, and a line the cursor passed over may
    // lose them without a change of the text).
    std::vector<std::string> text;
    for (const editor::LineNode* node = editor.text().first(); node != nullptr; node = node->next)
      text.push_back(zam::editor::LineToCp437(node->text));
    std::vector<std::string> saved = fuzz::SplitLines(file);
    if (utf8)
      for (std::string& line : saved) line = platform::TextToCp437(line, platform::TextEncoding::Utf8);
    for (std::vector<std::string>* lines : {&text, &saved})
      for (std::string& line : *lines) line.erase(line.find_last_not_of(' ') + 1);
    Require(saved == text, "the saved file is not the text");
  }
  return 0;
}
