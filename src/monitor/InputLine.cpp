#include "monitor/InputLine.h"

#include <algorithm>

#include "common/Text.h"
#include "platform/Cp437.h"

namespace zam::monitor {

using platform::CursorShape;
namespace scan = platform::scan;

void CommandHistory::Store(std::string_view line) {
  Entry& entry = entries_[static_cast<std::size_t>(writeIndex_)];
  entry.line = std::string(line);
  entry.inUse = true;
  writeIndex_ = (writeIndex_ + 1) % kEntries;
}

std::string CommandHistory::Browse(int& index, int step) const {
  const int start = index;
  do {
    index = (index + step + kEntries) % kEntries;
  } while (!entries_[static_cast<std::size_t>(index)].inUse && index != start);
  const Entry& entry = entries_[static_cast<std::size_t>(index)];
  return entry.inUse ? entry.line : std::string();
}

namespace {

// State of one ReadInputLine call. The line may be longer than what is left of the window's row:
// it then runs on over the following rows, and the window scrolls up one row whenever the line (or
// the cursor behind its end) needs a row below the window. Every character is put straight into its
// cell, so that drawing never wraps or scrolls by itself; the cursor is then set on the cell of the
// edit position.
class LineEditor {
 public:
  LineEditor(platform::Console& console, CommandHistory* history, const HelpRequest& help)
      : console_(console),
        screen_(console.screen()),
        history_(history),
        help_(help),
        width_(screen_.Window().Width()),
        height_(screen_.Window().Height()),
        startColumn_(screen_.WhereX()),
        startRow_(screen_.WhereY()),
        browseIndex_(history != nullptr ? history->writeIndex() : 0) {}

  std::string Run() {
    screen_.SetCursorShape(CursorShape::Normal);
    for (;;) {
      const platform::KeyCode key = console_.ReadKeyCode();
      if (key.byte == 13) {
        Finish();
        if (history_ != nullptr && !line_.empty()) history_->Store(line_);
        return line_;
      }
      if (key.IsExtended())
        HandleExtended(key.scanCode);
      else
        HandleByte(key.byte);
    }
  }

 private:
  int Length() const { return static_cast<int>(line_.size()); }
  char At(int position) const { return line_[static_cast<std::size_t>(position - 1)]; }
  // Cells from the window's first column of the start row to the cell of `position`.
  int Offset(int position) const { return startColumn_ - 1 + position - 1; }
  int ColumnOf(int position) const { return Offset(position) % width_ + 1; }
  int RowOf(int position) const { return startRow_ + Offset(position) / width_; }

  // Scrolls the window until the row of `position` is its last row or above. The start row moves
  // up with the text; on a window too small for the line it may leave the window.
  void MakeRoomFor(int position) {
    while (RowOf(position) > height_) {
      screen_.GotoXY(1, height_);
      screen_.WriteChar('\n');
      --startRow_;
    }
  }

  // Writes the line from `position` to its end, and blanks what was shown beyond the end before.
  void DrawFrom(int position) {
    const int shownUpTo = std::max(shownLength_, Length());
    MakeRoomFor(shownUpTo);
    const platform::Rect window = screen_.Window();
    const std::uint8_t attribute = screen_.TextAttribute();
    for (int p = std::max(position, 1); p <= shownUpTo; ++p) {
      const int row = RowOf(p);
      if (row < 1) continue;
      const auto character = static_cast<std::uint8_t>(p <= Length() ? At(p) : ' ');
      screen_.SetCell(window.left + ColumnOf(p) - 1, window.top + row - 1, platform::Cell{character, attribute});
    }
    shownLength_ = Length();
  }
  void DrawAll() { DrawFrom(1); }

  void PlaceCursor() {
    MakeRoomFor(position_);
    screen_.GotoXY(ColumnOf(position_), std::max(RowOf(position_), 1));
  }

  // Enter: the output that follows starts on the row after the line's last character.
  void Finish() {
    screen_.GotoXY(1, std::clamp(RowOf(std::max(Length(), 1)), 1, height_));
    screen_.WriteLine();
  }

  void HandleByte(std::uint8_t key) {
    if (key >= 32) {
      TypeCharacter(static_cast<char>(key));
    } else if (key == 27) {
      line_.clear();
      position_ = 1;
      DrawAll();
    } else if (key == 8) {
      if (position_ == 1) return;
      --position_;
      line_.erase(static_cast<std::size_t>(position_ - 1), 1);
      DrawFrom(position_);
    }
    PlaceCursor();
  }

  void TypeCharacter(char c) {
    const auto index = static_cast<std::size_t>(position_ - 1);
    if (Length() < position_) {
      if (line_.size() >= common::kMaxLineLength) return;  // a full line takes nothing more at its end
      line_.push_back(c);
    } else if (insert_) {
      line_.insert(index, 1, c);
      if (line_.size() > common::kMaxLineLength) line_.pop_back();
    } else {
      line_[index] = c;
    }
    DrawFrom(position_);
    ++position_;
  }

  void HandleExtended(std::uint8_t code) {
    switch (code) {
      case scan::kF1: AskForHelp(); break;
      case scan::kHome: position_ = 1; break;
      case scan::kEnd: position_ = Length() + 1; break;
      case scan::kLeft:
        if (position_ > 1) --position_;
        break;
      case scan::kRight:
        if (position_ <= Length()) ++position_;
        break;
      case scan::kInsert:
        insert_ = !insert_;
        screen_.SetCursorShape(insert_ ? CursorShape::Block : CursorShape::Normal);
        break;
      case scan::kDelete:
        if (position_ <= Length()) {
          line_.erase(static_cast<std::size_t>(position_ - 1), 1);
          DrawFrom(position_);
        }
        break;
      case scan::kCtrlLeft:
        if (position_ == 1) break;
        --position_;
        while (position_ > 1 && At(position_ - 1) != ' ') --position_;
        break;
      case scan::kCtrlRight:
        ++position_;
        while (position_ <= Length() && At(position_ - 1) != ' ') ++position_;
        position_ = std::min(position_, Length() + 1);
        break;
      case scan::kUp:
      case scan::kDown:
        if (history_ == nullptr) break;
        line_ = history_->Browse(browseIndex_, code == scan::kUp ? -1 : +1);
        position_ = Length() + 1;
        DrawAll();
        break;
      default: break;
    }
    PlaceCursor();
  }

  void AskForHelp() {
    if (!help_) return;
    const platform::Rect window = screen_.Window();
    const int column = screen_.WhereX(), row = screen_.WhereY();
    const std::uint8_t attribute = screen_.TextAttribute();
    std::string word;
    if (position_ != 1) {
      word = line_.substr(0, 10);
      word.erase(0, word.find_first_not_of(' ') == std::string::npos ? word.size() : word.find_first_not_of(' '));
      word = word.substr(0, word.find(' '));
    }
    help_(word);
    screen_.OpenWindow(window);
    screen_.GotoXY(column, row);
    screen_.SetTextAttribute(attribute);
  }

  platform::Console& console_;
  platform::Screen& screen_;
  CommandHistory* history_;
  const HelpRequest& help_;
  const int width_;
  const int height_;
  const int startColumn_;
  int startRow_;
  int browseIndex_;
  std::string line_;
  int shownLength_ = 0;  // characters of the line on the screen now
  int position_ = 1;
  bool insert_ = false;
};

}  // namespace

std::string ReadInputLine(platform::Console& console, CommandHistory* history, const HelpRequest& help) {
  return LineEditor(console, history, help).Run();
}

bool IsCommandWordChar(char c, platform::TextEncoding names) {
  return common::IsCommandWordChar(c) ||
         (names == platform::TextEncoding::Utf8 && platform::IsCp437Letter(static_cast<std::uint8_t>(c)));
}

CommandWords SplitCommandLine(std::string_view line, platform::TextEncoding names, const WordJoiner& joiner) {
  const auto upper = [names](char c) {
    if (names == platform::TextEncoding::Cp437) return common::ToUpperAscii(c);
    return static_cast<char>(platform::Cp437UpperCase(static_cast<std::uint8_t>(c)));
  };
  CommandWords words;
  std::size_t i = 0;
  for (auto& word : words.word) {
    while (i < line.size() && !IsCommandWordChar(line[i], names)) ++i;
    if (const std::size_t joined = joiner && &word != &words.word[0] && i < line.size() ? joiner(line.substr(i)) : 0) {
      word = common::ToUpperAscii(line.substr(i, joined));
      i += joined;
      continue;
    }
    while (i < line.size() && IsCommandWordChar(line[i], names)) word.push_back(upper(line[i++]));
  }
  return words;
}

}  // namespace zam::monitor
