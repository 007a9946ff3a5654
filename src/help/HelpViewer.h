// The help viewer: shows one section of the help file in a framed box, with the section's related
// topics in a small second box in the lower right corner of the first. Choosing a topic shows that
// section; "zurück" or Esc leaves. Every box it opens is closed again before it returns, so the
// screen, window, cursor and colours beneath come back through the popup stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "help/HelpFile.h"
#include "keys/KeyReader.h"
#include "platform/Screen.h"
#include "screen/Popups.h"

namespace zam::help {

// The help section for a command word typed on the command line: the word upper-cased, then the
// first matching row of the title table; a word that no row names is its own title, and the empty
// word is "Hilfe".
std::string HelpTitleFor(std::string_view word);

// Where one of the program's own files (the help file, the documentation) is: in the program's
// directory, else in ../share/zam/ beside it (the installed layout). When neither holds it, the
// name in the program's directory, so that a missing file is looked for where it belongs.
std::string LocateProgramFile(const std::string& homeDirectory, std::string_view name);

struct HelpColours {
  int text = 0;        // black
  int background = 3;  // on cyan
};

class HelpViewer {
 public:
  HelpViewer(keys::KeyReader& keys, platform::Screen& screen, screen::PopupStack& popups);

  void SetHelpFile(std::string path) { helpFile_.SetPath(std::move(path)); }
  const std::string& helpFile() const { return helpFile_.path(); }

  // Text colour = attribute mod 16, background = attribute div 16 mod 16.
  void SetHelpColours(std::uint8_t attribute);
  HelpColours helpColours() const { return colours_; }

  // On while ShowHelp runs; a second call meanwhile (F1 inside the topic list) returns at once.
  bool HelpActive() const { return active_; }

  // Shows the section `topic` (any letter case) and the sections chosen from its list until the
  // user leaves. A topic without a section shows the section NOTFOUND.
  void ShowHelp(std::string_view topic);

  // The topic list: entries at `column`, from `firstRow` on, in the current window; `selection`
  // (1..count) is highlighted first. Up and Down (and Ctrl-E, Ctrl-X) move the highlight round the
  // list, Enter or '?' takes the highlighted entry, a letter takes the last entry that begins with
  // it. Returns the entry taken, or 0 for Esc.
  int ChooseFromList(int column, int firstRow, const std::vector<std::string>& entries, int selection);

 private:
  // Shows one section; returns the head line of the next one to show, or nothing when the user
  // leaves.
  std::optional<std::string> ShowSection(const HelpSection& section);
  void ShowMissingFile();
  void UseHelpColours();
  bool Open(const HelpBox& box);
  void WriteEntry(int column, int row, const std::string& entry, bool highlighted);

  keys::KeyReader& keys_;
  platform::Screen& screen_;
  screen::PopupStack& popups_;
  HelpFile helpFile_;  // read again only when it changed
  HelpColours colours_;
  bool active_ = false;
};

}  // namespace zam::help
