#include "help/HelpViewer.h"

#include <array>
#include <utility>

#include "common/Text.h"
#include "platform/Files.h"

namespace zam::help {

namespace {

struct TitleRow {
  std::string_view word;
  std::string_view title;
};

// clang-format off
constexpr std::array<TitleRow, 23> kTitles = {{
    {"EDIT", "EDITOR"},   {"WP.", "Watchpoint"}, {"Q", "Quit"},      {"D", "Disass."},
    {"A", "Assembler"},   {"E", "Enter"},        {"BP", "Breakp."},  {"P", "Print"},
    {"DC", "Dump"},       {"DI", "Dump"},        {"C", "Clear"},     {"G", "Go"},
    {"I", "Port"},        {"O", "Port"},         {"L", "Load"},      {"M", "Move"},
    {"F", "Fill"},        {"P1", "Port"},        {"P2", "Port"},     {"R", "Register"},
    {"T", "Trace"},       {"U", "Disass."},      {"W", "Write"},
}};
// clang-format on

constexpr std::string_view kNotFoundHead = "#NOTFOUND";
constexpr std::size_t kMaxTopicLength = 255;

// The keys of the topic list, as GetKey gives them.
constexpr std::uint8_t kUp = 5, kDown = 24, kEnter = 13, kEsc = 27, kQuestion = '?';

}  // namespace

std::string HelpTitleFor(std::string_view word) {
  const std::string upper = common::ToUpperAscii(word);
  for (const TitleRow& row : kTitles)
    if (upper == row.word) return std::string(row.title);
  if (upper == "WP") return "Watchpoint";
  if (upper.starts_with("UP")) return "Update";
  if (upper == "!") return "DOS-Shell";
  if (upper.empty()) return "Hilfe";
  return upper;
}

std::string LocateProgramFile(const std::string& homeDirectory, std::string_view name) {
  const std::string beside = homeDirectory + std::string(name);
  if (platform::FileExists(beside)) return beside;
  const std::string installed = homeDirectory + "../share/zam/" + std::string(name);
  if (platform::FileExists(installed)) return installed;
  return beside;
}

HelpViewer::HelpViewer(keys::KeyReader& keys, platform::Screen& screen, screen::PopupStack& popups)
    : keys_(keys), screen_(screen), popups_(popups) {}

void HelpViewer::SetHelpColours(std::uint8_t attribute) {
  colours_.text = attribute % 16;
  colours_.background = attribute / 16 % 16;
}

void HelpViewer::UseHelpColours() {
  screen_.SetTextColour(colours_.text);
  screen_.SetTextBackground(colours_.background);
}

bool HelpViewer::Open(const HelpBox& box) {
  const int before = popups_.OpenLevels();
  popups_.OpenPopup(box.left, box.top, box.right, box.bottom);
  return popups_.OpenLevels() > before;
}

void HelpViewer::ShowMissingFile() {
  if (!Open(HelpBox{24, 10, 57, 13})) return;
  UseHelpColours();
  screen_.ClearWindow();
  screen_.WriteLine(" Hilfstext nicht gefunden!");
  screen_.Write(
      " beliebige Taste dr\x81"
      "cken");
  keys_.GetKey();
  popups_.ClosePopup();
}

void HelpViewer::ShowHelp(std::string_view topic) {
  if (active_) return;
  active_ = true;
  const std::uint8_t callersPopupAttribute = popups_.popupAttribute;

  std::string name = common::ToUpperAscii(topic);
  // "helpend" ends every list; as a topic it must find nothing, and no upper-cased head line can
  // equal a lower-case name.
  if (name == "HELPEND") name = "mrgl";
  std::string headLine = ("#" + name).substr(0, kMaxTopicLength);

  for (;;) {
    // Looked at again for every section shown, so that a help file changed meanwhile is read anew.
    // Only a regular file is read, so that a help path naming a device or a pipe cannot hang here.
    const SectionIndex* sections = helpFile_.Sections();
    if (sections == nullptr) {
      ShowMissingFile();
      break;
    }
    const std::optional<HelpSection> section = sections->Find(headLine);
    if (!section) {
      // A file without its NOTFOUND section has nothing to show for the topic either.
      if (headLine == kNotFoundHead) {
        ShowMissingFile();
        break;
      }
      headLine = kNotFoundHead;
      continue;
    }
    std::optional<std::string> next = ShowSection(*section);
    if (!next) break;
    headLine = std::move(*next);
  }

  popups_.popupAttribute = callersPopupAttribute;
  active_ = false;
}

std::optional<std::string> HelpViewer::ShowSection(const HelpSection& section) {
  const HelpBox& box = section.box;
  popups_.popupAttribute = static_cast<std::uint8_t>(colours_.background * 16 + colours_.text);
  // A box that the popup stack refuses opens nothing; then nothing is written into the caller's
  // window and nothing of the caller's is closed.
  if (!Open(box)) return std::nullopt;
  UseHelpColours();
  screen_.ClearWindow();
  for (const char c : section.text) {
    if (c == '\n')
      screen_.WriteLine();
    else
      screen_.WriteChar(static_cast<std::uint8_t>(c));
  }

  const int count = static_cast<int>(section.entries.size());
  std::optional<std::string> next;
  if (Open(HelpBox{box.right - 12, box.bottom - count - 4, box.right - 1, box.bottom - 1})) {
    screen_.ClearWindow();
    screen_.SetCursorShape(platform::CursorShape::Hidden);
    screen_.Write(count == 1 ? " zur\x81"
                               "ck"
                             : " Hilfen:");
    const int selection = ChooseFromList(1, 3, section.entries, 1);
    if (selection != 0 && selection != count)
      next = ("#" + common::ToUpperAscii(section.entries[static_cast<std::size_t>(selection - 1)]))
                 .substr(0, kMaxTopicLength);
    popups_.ClosePopup();
  } else {
    // The text box is too small for its list: the text stays until a key is pressed.
    screen_.SetCursorShape(platform::CursorShape::Hidden);
    keys_.GetKey();
  }
  screen_.SetCursorShape(platform::CursorShape::Normal);
  popups_.ClosePopup();
  return next;
}

void HelpViewer::WriteEntry(int column, int row, const std::string& entry, bool highlighted) {
  // Straight into the cells, so that an entry that reaches the window's last column on its bottom
  // row cannot scroll the list.
  const platform::Rect& window = screen_.Window();
  const int room = window.Width() - column + 1;
  if (row < 1 || row > window.Height() || room <= 0) return;
  int text = colours_.text, background = colours_.background;
  if (highlighted) {
    background = colours_.text % 8;
    text = colours_.background;
  }
  screen_.PutText(window.left + column - 1, window.top + row - 1, std::string_view(entry).substr(0, room),
                  static_cast<std::uint8_t>(background * 16 + text));
}

int HelpViewer::ChooseFromList(int column, int firstRow, const std::vector<std::string>& entries, int selection) {
  const int count = static_cast<int>(entries.size());
  if (count == 0) return 0;
  auto entry = [&](int number) -> const std::string& { return entries[static_cast<std::size_t>(number - 1)]; };
  for (int i = 1; i <= count; ++i) WriteEntry(column, firstRow + i - 1, entry(i), false);
  if (selection < 1 || selection > count) selection = 1;
  int previous = 0;
  for (;;) {
    if (selection != previous) {
      if (previous != 0) WriteEntry(column, firstRow + previous - 1, entry(previous), false);
      WriteEntry(column, firstRow + selection - 1, entry(selection), true);
      previous = selection;
    }
    const std::uint8_t key = keys_.GetKey();
    switch (key) {
      case kQuestion:
      case kEnter: return selection;
      case kEsc: return 0;
      case kUp: selection = selection == 1 ? count : selection - 1; break;
      case kDown: selection = selection == count ? 1 : selection + 1; break;
      default: {
        const char upper = common::ToUpperAscii(static_cast<char>(key));
        int found = 0;
        for (int j = 1; j <= count; ++j)
          if (!entry(j).empty() && common::ToUpperAscii(entry(j)[0]) == upper) found = j;
        if (found != 0) {
          WriteEntry(column, firstRow + previous - 1, entry(previous), false);
          WriteEntry(column, firstRow + found - 1, entry(found), true);
          return found;
        }
        break;
      }
    }
  }
}

}  // namespace zam::help
