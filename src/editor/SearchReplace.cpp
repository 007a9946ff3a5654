// Find (^Q F), replace (^Q A) and their repetition (Ctrl-L): the questions on row 1 (the search
// text, the replacement, the options and, at each match, whether to replace it), around the
// model's search over the stored lines.
#include <algorithm>

#include "common/Text.h"
#include "editor/Editor.h"

namespace zam::editor {

namespace {

constexpr std::size_t kPromptLength = 32;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlU = 21;

std::uint8_t Upper(std::uint8_t key) { return static_cast<std::uint8_t>(common::ToUpperAscii(static_cast<char>(key))); }

}  // namespace

void Editor::WaitForEsc() {
  view_.DrawText(model_, true);
  while (ReadKey() != kEsc) {
  }
}

void Editor::ReadPromptText(std::string& text) {
  // A function key has run its routine inside the key reader (F1 its help) and arrives here as
  // 10, which is ignored like the other control keys: the key typed after it belongs to the text.
  text.clear();
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key >= 32) {
      text.push_back(static_cast<char>(key));
      screen_.WriteChar(key);
    } else if (key == kEsc) {
      text.clear();
      return;
    } else if (key == 8) {
      if (!text.empty()) {
        text.pop_back();
        screen_.Write("\b \b");
      }
    } else if (key == 13) {
      return;
    }
    if (text.size() >= kPromptLength) return;
  }
}

void Editor::ReadSearchOptions() {
  SetHelpTopic("Suchen");
  view_.RowOneText("Options: ");
  ReadPromptText(search_.optionsText);
  search_.ignoreCase = search_.wholeWords = search_.backwards = search_.global = search_.noAsk = false;
  for (char c : search_.optionsText) {
    switch (common::ToUpperAscii(c)) {
      case 'B': search_.backwards = true; break;
      case 'G': search_.global = true; break;
      case 'N': search_.noAsk = true; break;
      case 'U': search_.ignoreCase = true; break;
      case 'W': search_.wholeWords = true; break;
      default: break;
    }
  }
}

void Editor::Find(bool prompt) {
  SetHelpTopic("Suchen");
  bool cancelled = false;
  if (prompt) {
    view_.RowOneText("Suchen: ");
    ReadPromptText(search_.searchText);
    if (search_.searchText.empty()) {
      cancelled = true;
    } else {
      search_.searchDone = true;
      ReadSearchOptions();
    }
  }
  if (!cancelled) {
    const bool found = model_.FindNext(search_);
    if (found && !search_.backwards) model_.SkipColumns(static_cast<int>(search_.searchText.size()));
    if (!found) {
      view_.RowOneText("Suchstring nicht gefunden <ESC> ");
      WaitForEsc();
    }
  }
  RestoreRowOne();
  SetHelpTopic("Editor");
}

std::uint8_t Editor::AskReplace() {
  // The cursor changes place a few times a second, between the question and the match, so that
  // both blink, until the answer comes: the console's wait takes a key as soon as it is typed.
  constexpr int kBlinkMilliseconds = 250;
  view_.DrawText(model_, true);
  const int matchColumn = view_.CursorColumn(model_) - view_.horizontalOffset();
  const int matchRow = model_.cursor().row + view_.firstRowOffset();
  bool atQuestion = true;
  screen_.GotoXY(17, 1);
  for (;;) {
    if (keys_.KeyWaiting() || keys_.console().WaitForKey(kBlinkMilliseconds)) {
      const std::uint8_t key = Upper(ReadKey());
      if (key == 'J' || key == 'N' || key == kCtrlU) {
        screen_.GotoXY(matchColumn, matchRow);
        return key;
      }
      continue;
    }
    atQuestion = !atQuestion;
    if (atQuestion)
      screen_.GotoXY(17, 1);
    else
      screen_.GotoXY(matchColumn, matchRow);
  }
}

void Editor::Replace(bool prompt) {
  SetHelpTopic("Suchen");
  bool tooLong = false;
  auto finish = [&] {
    RestoreRowOne();
    SetHelpTopic("Editor");
    if (tooLong) ShowMessage(" Zeile zu lang: nicht alle Stellen ersetzt");
  };
  if (prompt) {
    view_.RowOneText("Suchen: ");
    ReadPromptText(search_.searchText);
    if (search_.searchText.empty()) return finish();
    view_.RowOneText("Ersetzen durch: ");
    ReadPromptText(search_.replaceText);
    search_.searchDone = true;
    ReadSearchOptions();
  }
  const int searchLength = static_cast<int>(search_.searchText.size());
  const int replaceLength = static_cast<int>(search_.replaceText.size());
  if (search_.global) {
    if (search_.backwards)
      TextEnd();
    else
      TextTop();
  }
  bool found = model_.FindNext(search_);
  if (!found) {
    view_.RowOneText("Suchstring nicht gefunden <ESC> ");
    WaitForEsc();
  }
  // Without questions nothing is drawn during the sweep; a key pressed meanwhile waits for the
  // loop, so that its command (a save, for one) finds the whole text replaced.
  while (found) {
    ScrollToCursor();
    std::uint8_t answer = 'J';
    if (!search_.noAsk) {
      view_.RowOneText("Ersetzen (j/n)? ");
      answer = AskReplace();
      if (answer == kCtrlU) return finish();
    }
    bool replaced = false;
    if (answer == 'J') {
      replaced = model_.ReplaceAtCursor(searchLength, LineFromCp437(search_.replaceText));
      if (!replaced) tooLong = true;
    }
    if (!search_.backwards) model_.SkipColumns(replaced ? replaceLength : searchLength);
    found = search_.global && model_.FindNext(search_);
  }
  if (search_.global) {
    if (search_.backwards)
      TextTop();
    else
      TextEnd();
  }
  finish();
}

void Editor::RepeatLastSearch() {
  if (!search_.searchDone || search_.searchText.empty()) return;
  if (search_.lastKind == SearchSettings::Kind::Find)
    Find(false);
  else
    Replace(false);
}

}  // namespace zam::editor
