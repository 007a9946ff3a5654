#include "monitor/InputLine.h"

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

bool IsWordChar(char c) {
  return c == '!' || c == '$' || c == '.' || c == '/' || (c >= '0' && c <= ':') || c == '=' || c == '?' ||
         (c >= 'A' && c <= 'Z') || c == '\\' || c == '_' || (c >= 'a' && c <= 'z');
}

namespace {

// State of one ReadInputLine call.
class LineEditor {
 public:
  LineEditor(platform::Console& console, CommandHistory* history, const HelpRequest& help)
      : console_(console),
        screen_(console.screen()),
        history_(history),
        help_(help),
        startColumn_(screen_.WhereX()),
        startRow_(screen_.WhereY()),
        browseIndex_(history != nullptr ? history->writeIndex() : 0) {}

  std::string Run() {
    screen_.SetCursorShape(CursorShape::Normal);
    for (;;) {
      const platform::KeyCode key = console_.ReadKeyCode();
      if (key.byte == 13) {
        screen_.WriteLine();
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
  std::size_t Length() const { return line_.size(); }
  void PlaceCursor() { screen_.GotoXY(startColumn_ + position_ - 1, startRow_); }
  void DrawFromStart() {
    screen_.GotoXY(startColumn_, startRow_);
    screen_.Write(line_);
  }
  void BlankDisplayedLine() {
    screen_.GotoXY(startColumn_, startRow_);
    screen_.Write(std::string(Length(), ' '));
  }

  void HandleByte(std::uint8_t key) {
    if (key >= 32) {
      TypeCharacter(static_cast<char>(key));
    } else if (key == 27) {
      BlankDisplayedLine();
      line_.clear();
      position_ = 1;
    } else if (key == 8) {
      if (position_ == 1) return;
      --position_;
      BlankDisplayedLine();
      line_.erase(static_cast<std::size_t>(position_ - 1), 1);
      DrawFromStart();
    }
    PlaceCursor();
  }

  void TypeCharacter(char c) {
    const auto index = static_cast<std::size_t>(position_ - 1);
    if (Length() < static_cast<std::size_t>(position_)) {
      if (Length() >= kMaxLineLength) return;  // a full line takes nothing more at its end
      line_.push_back(c);
    } else if (insert_) {
      line_.insert(index, 1, c);
      if (Length() > kMaxLineLength) line_.pop_back();
    } else {
      line_[index] = c;
    }
    ++position_;
    DrawFromStart();
  }

  void HandleExtended(std::uint8_t code) {
    switch (code) {
      case scan::kF1: AskForHelp(); break;
      case scan::kHome: position_ = 1; break;
      case scan::kEnd: position_ = static_cast<int>(Length()) + 1; break;
      case scan::kLeft:
        if (screen_.WhereX() > startColumn_) --position_;
        break;
      case scan::kRight:
        if (screen_.WhereX() < startColumn_ + static_cast<int>(Length())) ++position_;
        break;
      case scan::kInsert:
        insert_ = !insert_;
        screen_.SetCursorShape(insert_ ? CursorShape::Block : CursorShape::Normal);
        break;
      case scan::kDelete:
        if (static_cast<std::size_t>(position_) <= Length()) line_.erase(static_cast<std::size_t>(position_ - 1), 1);
        PlaceCursor();
        screen_.ClearToEndOfLine();
        if (static_cast<std::size_t>(position_) <= Length())
          screen_.Write(line_.substr(static_cast<std::size_t>(position_ - 1)));
        break;
      case scan::kCtrlLeft:
        if (position_ == 1) break;
        --position_;
        while (position_ > 1 && line_[static_cast<std::size_t>(position_ - 2)] != ' ') --position_;
        break;
      case scan::kCtrlRight:
        ++position_;
        while (static_cast<std::size_t>(position_) <= Length() && line_[static_cast<std::size_t>(position_ - 2)] != ' ')
          ++position_;
        if (static_cast<std::size_t>(position_) > Length() + 1) position_ = static_cast<int>(Length()) + 1;
        break;
      case scan::kUp:
      case scan::kDown:
        if (history_ == nullptr) break;
        BlankDisplayedLine();
        line_ = history_->Browse(browseIndex_, code == scan::kUp ? -1 : +1);
        position_ = static_cast<int>(Length()) + 1;
        DrawFromStart();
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
  const int startColumn_;
  const int startRow_;
  int browseIndex_;
  std::string line_;
  int position_ = 1;
  bool insert_ = false;
};

}  // namespace

std::string ReadInputLine(platform::Console& console, CommandHistory* history, const HelpRequest& help) {
  return LineEditor(console, history, help).Run();
}

CommandWords SplitCommandLine(std::string_view line) {
  CommandWords words;
  std::size_t i = 0;
  for (auto& word : words.word) {
    while (i < line.size() && !IsWordChar(line[i])) ++i;
    while (i < line.size() && IsWordChar(line[i])) {
      char c = line[i++];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      word.push_back(c);
    }
  }
  return words;
}

}  // namespace zam::monitor
