// The help file reader and the viewer on any help file and any keys. The input: one byte with the
// number of key bytes (0..31), the key bytes (each one key of the topic list: Up, Down, Enter, '?',
// F1, Esc, Ctrl-E, Ctrl-X, a letter or a digit), one byte that picks the topic, then the help file.
// Beyond "no crash":
//  - the section index finds a section exactly when a search from the file's first line finds a
//    line of that head-line form with more of the file after it;
//  - every section has 1..10 entries, the last "zurück", each at most 10 characters without a
//    line end; its text holds no '#', no CR and no Ctrl-Z; its box numbers are within -9999..9999;
//  - the viewer, whatever the keys, returns having closed every box it opened: the screen beneath,
//    the window, the cursor, the colours and the popup attribute are as they were, and HelpActive
//    is off again;
//  - F1 inside the viewer (a second ShowHelp) returns at once and changes nothing on the screen.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/Text.h"
#include "help/HelpFile.h"
#include "help/HelpViewer.h"
#include "keys/KeyReader.h"
#include "platform/ScriptedConsole.h"
#include "screen/Popups.h"

namespace {

using zam::fuzz::Require;

// The lines of the text up to a Ctrl-Z, each with the position behind its line end.
std::vector<std::pair<std::string, std::size_t>> LinesWithEnds(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    std::size_t next = end;
    if (next < text.size()) next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    lines.emplace_back(std::string(text.substr(at, end - at)), next);
    at = next;
  }
  return lines;
}

// Whether a search from the first line finds the head line with more of the file after it.
bool SearchFinds(const std::vector<std::pair<std::string, std::size_t>>& lines, std::size_t textSize,
                 const std::string& headLine) {
  for (const auto& [line, next] : lines) {
    if (line.empty() || line[0] != '#' || zam::common::ToUpperAscii(line) != headLine) continue;
    return next < textSize;
  }
  return false;
}

void RequireSectionShape(const zam::help::HelpSection& section) {
  Require(!section.entries.empty() && section.entries.size() <= zam::help::kMaxEntries, "a list of 0 or over 10");
  Require(section.entries.back() == zam::help::kBackEntry, "a list that does not end with its way back");
  for (const std::string& entry : section.entries)
    Require(entry.size() <= zam::help::kEntryLength && entry.find_first_of("\r\n") == std::string::npos,
            "an entry too long or with a line end");
  Require(section.text.find_first_of("#\r\x1A") == std::string::npos, "a text with '#', CR or Ctrl-Z");
  for (const int number : {section.box.left, section.box.top, section.box.right, section.box.bottom})
    Require(number >= -9999 && number <= 9999, "a box number out of range");
}

constexpr const char* kKeys[] = {"<Up>", "<Down>", "<Enter>", "?", "<F1>", "<Esc>", "<C-E>", "<C-X>"};

std::string KeyName(std::uint8_t byte) {
  const unsigned choice = byte % 44;
  if (choice < 8) return kKeys[choice];
  if (choice < 34) return std::string(1, static_cast<char>((byte & 0x80 ? 'A' : 'a') + (choice - 8)));
  return std::string(1, static_cast<char>('0' + (choice - 34)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  if (size < 2) return 0;
  const std::size_t keyCount = std::min<std::size_t>(data[0] % 32, size - 2);
  const std::uint8_t topicChoice = data[1 + keyCount];
  const std::string_view file = fuzz::AsText(data + 2 + keyCount, size - 2 - keyCount);

  // The reader against a search from the top.
  const auto lines = LinesWithEnds(file);
  const std::size_t textSize = std::min(file.find('\x1A'), file.size());
  std::vector<std::string> headLines = {"#NOTFOUND", "#HILFE"};
  for (const auto& [line, next] : lines)
    if (!line.empty() && line[0] == '#') headLines.push_back(common::ToUpperAscii(line));
  const help::SectionIndex index{std::string(file)};
  for (const std::string& headLine : headLines) {
    const std::optional<help::HelpSection> section = index.Find(headLine);
    Require(section.has_value() == SearchFinds(lines, textSize, headLine), "the index and a search disagree");
    if (section) RequireSectionShape(*section);
  }

  // The viewer on that file, from a screen with something on it.
  static const fuzz::ScratchFile helpFile("ZAM.HLP");
  helpFile.Write(file);
  std::string script;
  for (std::size_t i = 0; i < keyCount; ++i) script += KeyName(data[1 + i]);
  for (int i = 0; i < 16; ++i) script += "<Esc>";
  platform::ScriptedConsole console(platform::ScriptedConsole::Parse(script));
  keys::KeyReader keys(console);
  keys.InitKeyHooks();
  screen::PopupStack popups(console.screen());
  help::HelpViewer viewer(keys, console.screen(), popups);
  viewer.SetHelpFile(helpFile.path());
  viewer.SetHelpColours(0x30);
  platform::Screen& screen = console.screen();
  keys.SetFunctionKeyHook(1, [&] {
    const platform::CellBuffer shown = screen.Cells();
    viewer.ShowHelp("Hilfe");
    Require(screen.Cells() == shown && viewer.HelpActive(), "a second viewer inside the first did something");
  });
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      screen.SetCell(column, row, platform::Cell{static_cast<std::uint8_t>('a' + (row + column) % 26), 0x17});
  screen.OpenWindow(41, 5, 79, 12);
  screen.GotoXY(4, 3);
  screen.SetTextAttribute(0x1E);
  screen.SetCursorShape(platform::CursorShape::Normal);
  popups.popupAttribute = 0x0F;
  const platform::CellBuffer before = screen.Cells();

  const std::string topic = headLines.size() > 2 ? headLines[topicChoice % headLines.size()].substr(1)
                                                 : std::string(1, static_cast<char>(topicChoice));
  try {
    viewer.ShowHelp(topic);
  } catch (const platform::InputExhausted&) {
    Require(false, "the viewer read every key and did not end");
  }
  Require(screen.Cells() == before, "the screen beneath did not come back");
  Require(screen.Window() == (platform::Rect{41, 5, 79, 12}) && screen.WhereX() == 4 && screen.WhereY() == 3,
          "the window or the cursor did not come back");
  Require(screen.TextAttribute() == 0x1E && screen.cursorShape() == platform::CursorShape::Normal,
          "the colours or the cursor shape did not come back");
  Require(popups.OpenLevels() == 0 && popups.popupAttribute == 0x0F && !viewer.HelpActive(),
          "a box left open, the popup attribute changed, or the viewer still active");
  return 0;
}
