// Searching the text model: the match tests on one line, the step to the next match over the
// stored lines (forward or backward, crossing line ends, never wrapping around), and the
// replacement of a match in the line buffer.
#include <algorithm>

#include "editor/TextModel.h"

namespace zam::editor {

namespace {

// Letter case counts for the ASCII letters only.
constexpr platform::TextChar UpperAscii(platform::TextChar c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool SameAt(LineView pattern, LineView text, std::size_t at, bool ignoreCase) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    platform::TextChar a = pattern[i];
    platform::TextChar b = text[at + i];
    if (ignoreCase) {
      a = UpperAscii(a);
      b = UpperAscii(b);
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace

int FindForward(LineView pattern, LineView text, int start, bool ignoreCase) {
  const int last = static_cast<int>(text.size()) - static_cast<int>(pattern.size()) + 1;
  if (pattern.empty() || last < start) return 0;
  for (int position = std::max(start, 1); position <= last; ++position)
    if (SameAt(pattern, text, static_cast<std::size_t>(position - 1), ignoreCase)) return position;
  return 0;
}

int FindBackward(LineView pattern, LineView text, int limit, bool ignoreCase) {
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

bool TextModel::IsWholeWord(const SearchSettings& search, LineView text, int position) {
  if (position == 0) return false;
  if (!search.wholeWords) return true;
  auto wordAt = [&](int column) {
    return column >= 1 && column <= static_cast<int>(text.size()) &&
           IsWordCharacter(text[static_cast<std::size_t>(column - 1)]);
  };
  return !wordAt(position - 1) && !wordAt(position + static_cast<int>(search.searchText.size()));
}

bool TextModel::FindNext(const SearchSettings& search) {
  CommitLine();
  // The search text is typed: one code page 437 byte for each character.
  const LineText pattern = LineFromCp437(search.searchText);
  LineNode* node = current_;
  int q = cursor_.column;
  int line = cursor_.line;
  int row = cursor_.row;
  if (search.backwards) --q;
  bool found = false;
  while (!found && node != nullptr) {
    if (!search.backwards) {
      q = FindForward(pattern, node->text, q, search.ignoreCase);
      found = IsWholeWord(search, node->text, q);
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
      found = IsWholeWord(search, node->text, q);
      if (q == 0) {
        node = node->prev;
        q = static_cast<int>(common::kMaxLineLength);  // from the previous line's last column on
        --line;
        if (row > 1) --row;
      } else if (!found) {
        --q;
      }
    }
  }
  if (!found) return false;
  cursor_.column = q;
  // Otherwise the cursor keeps its row and the window follows the match.
  if (row < textRows_) cursor_.row = row;
  current_ = node;
  cursor_.line = line;
  lineBuffer_ = node->text;
  return true;
}

bool TextModel::ReplaceAtCursor(int searchLength, LineView replacement) {
  // A line that would lose characters beyond the 255th keeps this match as it is.
  if (Length() - searchLength + static_cast<int>(replacement.size()) > static_cast<int>(common::kMaxLineLength))
    return false;
  lineBuffer_.replace(static_cast<std::size_t>(cursor_.column - 1), static_cast<std::size_t>(searchLength),
                      replacement);
  MarkChanged();
  return true;
}

}  // namespace zam::editor
