// Find (^Q F), replace (^Q A) and their repetition (Ctrl-L) over the stored lines, from the cursor
// forward or backward, with the options U (ignore case), W (whole words), B (backwards),
// G (global: the whole text) and N (no questions), and the small prompt input they use on row 1.
#include <algorithm>
#include <chrono>
#include <thread>

#include "editor/Editor.h"

namespace zam::editor {

namespace {

constexpr std::size_t kPromptLength = 32;
constexpr int kMaxLength = static_cast<int>(kMaxLineLength);

std::uint8_t Upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

bool SameAt(std::string_view pattern, std::string_view text, std::size_t at, bool ignoreCase) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    auto a = static_cast<std::uint8_t>(pattern[i]);
    auto b = static_cast<std::uint8_t>(text[at + i]);
    if (ignoreCase) {
      a = Upper(a);
      b = Upper(b);
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace

int FindForward(std::string_view pattern, std::string_view text, int start, bool ignoreCase) {
  const int last = static_cast<int>(text.size()) - static_cast<int>(pattern.size()) + 1;
  if (pattern.empty() || last < start) return 0;
  for (int position = std::max(start, 1); position <= last; ++position)
    if (SameAt(pattern, text, static_cast<std::size_t>(position - 1), ignoreCase)) return position;
  return 0;
}

int FindBackward(std::string_view pattern, std::string_view text, int limit, bool ignoreCase) {
  if (limit <= 0) return 0;
  const int length = static_cast<int>(pattern.size());
  int found = 0;
  for (int position = FindForward(pattern, text, 1, ignoreCase); position != 0;
       position = FindForward(pattern, text, position + 1, ignoreCase)) {
    if (position + length - 1 > limit) break;
    found = position;
  }
  return found;
}

bool Editor::IsWholeWord(std::string_view text, int position) const {
  if (position == 0) return false;
  if (!search.wholeWords) return true;
  auto wordAt = [&](int column) {
    return column >= 1 && column <= static_cast<int>(text.size()) &&
           IsWordChar(static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 1)]));
  };
  return !wordAt(position - 1) && !wordAt(position + static_cast<int>(search.searchText.size()));
}

void Editor::RowOneText(std::string_view text) {
  screen_.GotoXY(1, 1);
  screen_.Write(text);
  screen_.ClearToEndOfLine();
}

void Editor::WaitForEsc() {
  while (ReadKey() != 27) {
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
    } else if (key == 27) {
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
  RowOneText("Options: ");
  ReadPromptText(search.optionsText);
  search.ignoreCase = search.wholeWords = search.backwards = search.global = search.noAsk = false;
  for (char c : search.optionsText) {
    switch (Upper(static_cast<std::uint8_t>(c))) {
      case 'B': search.backwards = true; break;
      case 'G': search.global = true; break;
      case 'N': search.noAsk = true; break;
      case 'U': search.ignoreCase = true; break;
      case 'W': search.wholeWords = true; break;
      default: break;
    }
  }
}

bool Editor::FindNext() {
  CommitLine();
  const std::string& pattern = search.searchText;
  LineNode* node = state_.current;
  int q = cursor_.column;
  int line = cursor_.line;
  int row = cursor_.row;
  if (search.backwards) --q;
  bool found = false;
  while (!found && node != nullptr) {
    if (!search.backwards) {
      q = FindForward(pattern, node->text, q, search.ignoreCase);
      found = IsWholeWord(node->text, q);
      if (q == 0) {
        q = 1;
        node = node->next;
        ++line;
        ++row;
      } else if (!found) {
        ++q;
      }
    } else {
      q = FindBackward(pattern, node->text, q, search.ignoreCase);
      found = IsWholeWord(node->text, q);
      if (q == 0) {
        node = node->prev;
        q = 255;
        --line;
        if (row > 1) --row;
      } else if (!found) {
        --q;
      }
    }
  }
  if (!found) return false;
  cursor_.column = q;
  if (row < state_.textRows) cursor_.row = row;
  state_.current = node;
  cursor_.line = line;
  state_.lineBuffer = node->text;
  if (screenUpdates) RedrawWindow(TopLine(), 1);
  return true;
}

void Editor::Find(bool prompt) {
  SetHelpTopic("Suchen");
  bool cancelled = false;
  if (prompt) {
    RowOneText("Suchen: ");
    ReadPromptText(search.searchText);
    if (search.searchText.empty()) {
      cancelled = true;
    } else {
      search.searchDone = true;
      ReadSearchOptions();
    }
  }
  if (!cancelled) {
    const bool found = FindNext();
    if (found && !search.backwards) cursor_.column += static_cast<int>(search.searchText.size());
    if (!found) {
      RowOneText("Suchstring nicht gefunden <ESC> ");
      WaitForEsc();
    }
  }
  RestoreRowOne();
  SetHelpTopic("Editor");
}

std::uint8_t Editor::AskReplace() {
  // The cursor changes place a few times a second, between the question and the match, so that
  // both blink. Blinking ends after a while of no key (the wait goes on without it), so that a
  // script that ends here does not spin.
  using Clock = std::chrono::steady_clock;
  constexpr auto kPeriod = std::chrono::milliseconds(250);
  constexpr auto kBlinkFor = std::chrono::seconds(10);
  const int matchColumn = cursor_.column - state_.horizontalOffset;
  const int matchRow = cursor_.row + state_.firstRowOffset;
  const auto start = Clock::now();
  auto switched = start;
  bool atQuestion = true;
  screen_.GotoXY(17, 1);
  for (;;) {
    if (keys_.KeyWaiting() || Clock::now() - start > kBlinkFor) {
      const std::uint8_t key = Upper(ReadKey());
      if (key == 'J' || key == 'N' || key == 21) {
        screen_.GotoXY(matchColumn, matchRow);
        return key;
      }
      continue;
    }
    if (Clock::now() - switched >= kPeriod) {
      switched = Clock::now();
      atQuestion = !atQuestion;
      if (atQuestion)
        screen_.GotoXY(17, 1);
      else
        screen_.GotoXY(matchColumn, matchRow);
      keys_.console().Present();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Editor::Replace(bool prompt) {
  SetHelpTopic("Suchen");
  bool tooLong = false;
  auto finish = [&] {
    screenUpdates = true;
    RestoreRowOne();
    SetHelpTopic("Editor");
    if (tooLong) {
      pendingMessage = " Zeile zu lang: nicht alle Stellen ersetzt";
      messagePending = true;
    }
  };
  if (prompt) {
    RowOneText("Suchen: ");
    ReadPromptText(search.searchText);
    if (search.searchText.empty()) return finish();
    RowOneText("Ersetzen durch: ");
    ReadPromptText(search.replaceText);
    search.searchDone = true;
    ReadSearchOptions();
  }
  const int searchLength = static_cast<int>(search.searchText.size());
  const int replaceLength = static_cast<int>(search.replaceText.size());
  if (search.global) {
    if (search.backwards)
      TextEnd();
    else
      TextTop();
  }
  bool found = FindNext();
  screenUpdates = true;
  if (!found) {
    RowOneText("Suchstring nicht gefunden <ESC> ");
    WaitForEsc();
  }
  while (found) {
    ScrollToCursor();
    std::uint8_t answer = 'J';
    if (!search.noAsk) {
      RowOneText("Ersetzen (j/n)? ");
      answer = AskReplace();
      if (answer == 21) return finish();
    } else if (screenUpdates && heldKey_ == 0 && keys_.KeyWaiting()) {
      // A key pressed during the sweep turns the redraws off for the rest of it. The key itself
      // is the user's next command: it is kept, not thrown away.
      heldKey_ = keys_.GetKey();
      screenUpdates = false;
    }
    bool replaced = false;
    if (answer == 'J') {
      if (Length() - searchLength + replaceLength > kMaxLength) {
        // The line would lose characters beyond the 255th: this match stays as it is.
        tooLong = true;
      } else {
        state_.lineBuffer.replace(static_cast<std::size_t>(cursor_.column - 1), static_cast<std::size_t>(searchLength),
                                  search.replaceText);
        replaced = true;
        textModified = true;
        if (screenUpdates) DrawLine(state_.lineBuffer, state_.horizontalOffset + 1, cursor_.row, cursor_.line);
      }
    }
    if (!search.backwards) cursor_.column += replaced ? replaceLength : searchLength;
    found = search.global && FindNext();
  }
  if (search.global) {
    if (search.backwards)
      TextTop();
    else
      TextEnd();
  }
  finish();
}

void Editor::RepeatLastSearch() {
  if (!search.searchDone || search.searchText.empty()) return;
  if (search.lastKind == SearchSettings::Kind::Find)
    Find(false);
  else
    Replace(false);
}

}  // namespace zam::editor
