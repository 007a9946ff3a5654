// The editor's block operations on any text, marks and cursor, without a screen: the input builds
// a few lines and then drives the text model with cursor moves, marks, both block modes, copies,
// moves, deletions, ^K R insertions, ^K W texts and the editing commands that move marks. After
// every step the model must hold: no operation throws, no set mark stands left of column 1, no
// line is longer than 255 characters, the cursor stands on its line within the window's rows, the
// list is linked both ways and charged exactly. A refused operation changes nothing; a stream
// deletion removes exactly the block's characters (keeping one line end where the two ends could
// not be joined), a copy adds exactly the block's characters, a move keeps every character, and
// the ^K W text is the block's characters.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "editor/TextModel.h"

namespace {

using zam::editor::BlockFileText;
using zam::editor::BlockMark;
using zam::editor::BlockOutcome;
using zam::editor::EditCursor;
using zam::editor::LineNode;
using zam::editor::TextModel;
using zam::fuzz::Require;

constexpr int kTextRows = 22;
constexpr std::size_t kLargeText = 4000;  // bytes of lines

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return position_ >= size_; }
  std::uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// A line of `length` characters from a pattern: letters, digits and now and then a blank, never
// one at the end (a committed line has none).
std::string MakeLine(std::uint8_t length, std::uint8_t pattern) {
  static constexpr char kAlphabet[] = "abcdefghij klmnop,qrstuvwxyz0123";
  std::string line;
  for (int i = 0; i < length; ++i) line.push_back(kAlphabet[(pattern + i * (pattern | 1)) % 32]);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::vector<std::string> Lines(const TextModel& model) {
  std::vector<std::string> lines;
  for (const LineNode* node = model.text().first(); node != nullptr; node = node->next)
    lines.push_back(zam::editor::LineToCp437(node->text));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.push_back('\n');
    text += lines[i];
  }
  return text;
}

// How often each character other than the blank and the line end occurs in a text.
using Counts = std::array<int, 256>;
Counts Visible(std::string_view text) {
  Counts counts{};
  for (char c : text)
    if (c != ' ' && c != '\n') ++counts[static_cast<unsigned char>(c)];
  return counts;
}
Counts Plus(Counts a, const Counts& b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

// Offset in the joined text of a position: its line's start plus the column, at most the line's end.
std::size_t Offset(const std::vector<std::string>& lines, int line, int column) {
  std::size_t offset = 0;
  for (int i = 1; i < line; ++i) offset += lines[static_cast<std::size_t>(i - 1)].size() + 1;
  const std::string& text = lines[static_cast<std::size_t>(line - 1)];
  return offset + std::min<std::size_t>(static_cast<std::size_t>(std::max(column, 1) - 1), text.size());
}

void CheckInvariants(const TextModel& model) {
  std::size_t charged = 0;
  int lines = 0;
  const LineNode* previous = nullptr;
  for (const LineNode* node = model.text().first(); node != nullptr; node = node->next) {
    Require(node->prev == previous, "a line's back link is wrong");
    Require(node->text.size() <= 255, "a line longer than 255 characters");
    charged += zam::editor::kNodeCost + node->text.size() + 1;
    previous = node;
    ++lines;
  }
  Require(lines > 0, "the text keeps at least one line");
  Require(charged == model.text().bytesInUse(), "the heap charge differs from the lines");
  for (const BlockMark* mark : {&model.blockBegin(), &model.blockEnd()})
    if (mark->set) Require(mark->column >= 1 && mark->line >= 1, "a set mark left of column 1 or above line 1");
  const EditCursor& cursor = model.cursor();
  Require(cursor.line >= 1 && cursor.line <= lines, "the cursor beyond the text");
  Require(cursor.column >= 1 && cursor.column <= 256, "the cursor beyond column 256");
  Require(cursor.row >= 1 && cursor.row <= kTextRows && cursor.row <= cursor.line, "the cursor's row is wrong");
  Require(model.current() == model.text().NodeAt(cursor.line), "the current line is not the cursor's line");
  Require(model.lineBuffer().size() <= 256, "the line buffer holds more than a line");
}

// The block's characters as a stream (one line, or several joined by line ends).
std::string StreamBlock(const std::vector<std::string>& lines, const TextModel& model) {
  const std::string text = Joined(lines);
  const std::size_t from = Offset(lines, model.blockBegin().line, model.blockBegin().column);
  const std::size_t to = Offset(lines, model.blockEnd().line, model.blockEnd().column);
  return from < to ? text.substr(from, to - from) : std::string();
}

// The characters of a column block: the columns begin..end-1 of each of its lines.
std::string ColumnBlock(const std::vector<std::string>& lines, const TextModel& model) {
  const int from = model.blockBegin().column;
  const int width = model.blockEnd().column - from;
  std::string block;
  for (int line = model.blockBegin().line; line <= model.blockEnd().line && width > 0; ++line) {
    const std::string& text = lines[static_cast<std::size_t>(line - 1)];
    if (from <= static_cast<int>(text.size()))
      block += text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(width));
  }
  return block;
}

enum class Operation { Delete, Copy, Move };

void BlockOperation(TextModel& model, Operation operation) {
  model.CommitLine();
  const std::vector<std::string> before = Lines(model);
  const std::string beforeText = Joined(before);
  const bool valid = model.BlockValid();
  const bool stream = !model.modes().columnBlocks || (valid && model.blockBegin().line == model.blockEnd().line);
  std::size_t from = 0;
  std::size_t to = 0;
  std::string block;
  if (valid && stream) {
    from = Offset(before, model.blockBegin().line, model.blockBegin().column);
    to = std::max(from, Offset(before, model.blockEnd().line, model.blockEnd().column));
    block = beforeText.substr(from, to - from);
  } else if (valid) {
    block = ColumnBlock(before, model);
  }
  model.TakeRefusals();
  const BlockOutcome outcome = operation == Operation::Delete ? model.DeleteBlock()
                               : operation == Operation::Copy ? model.CopyBlock()
                                                              : model.MoveBlock();
  const bool refusedJoin = model.TakeRefusals() > 0;
  const std::string afterText = Joined(Lines(model));
  if (outcome != BlockOutcome::Done) {
    Require(afterText == beforeText, "a refused block operation changed the text");
    return;
  }
  Require(valid, "an operation on an invalid block was done");
  switch (operation) {
    case Operation::Delete:
      if (stream) {
        // The text before the block and the text after it, joined, or with one line end between
        // them where the two ends of the block's lines would not fit one line.
        const std::string expected = beforeText.substr(0, from) + (refusedJoin ? "\n" : "") + beforeText.substr(to);
        Require(afterText == expected, "a stream deletion removed other than the block");
      } else {
        Require(Plus(Visible(afterText), Visible(block)) == Visible(beforeText),
                "a column deletion removed other characters than the block's");
      }
      break;
    case Operation::Copy:
      Require(Visible(afterText) == Plus(Visible(beforeText), Visible(block)),
              "a copy added other characters than the block's");
      break;
    case Operation::Move: Require(Visible(afterText) == Visible(beforeText), "a move lost or added characters"); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  TextModel model;
  const int count = 1 + input.Next() % 8;
  LineNode* tail = nullptr;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t length = input.Next();
    model.text().InsertLineAfter(tail, MakeLine(length, input.Next()));
  }
  model.StartRun(kTextRows);
  model.SetUpCursor();
  try {
    // A text that has grown large is only moved about and cut: every copy doubles it at most.
    for (int steps = 0; !input.AtEnd() && steps < 64; ++steps) {
      const bool large = model.text().bytesInUse() > kLargeText;
      const std::uint8_t operation = input.Next();
      switch (operation % 24) {
        case 0: {
          const int lines = model.text().LineCount();
          const int line = 1 + input.Next() % (lines + 1);
          const int column = 1 + input.Next();
          model.MoveCursorTo(EditCursor{std::min(column, 256), 1 + input.Next() % kTextRows, line});
          break;
        }
        case 1: model.SetMark(TextModel::Mark::Begin, input.Next() & 1); break;
        case 2: model.SetMark(TextModel::Mark::End, input.Next() & 1); break;
        case 3: model.ToggleColumnBlocks(); break;
        case 4: BlockOperation(model, Operation::Delete); break;
        case 5:
          if (!large) BlockOperation(model, Operation::Copy);
          break;
        case 6: BlockOperation(model, Operation::Move); break;
        case 7: model.MarkWord(); break;
        case 8: model.MarkLine(); break;
        case 9: model.HideBlock(); break;
        case 10: model.InsertChar(static_cast<std::uint8_t>('A' + input.Next() % 26)); break;
        case 11: model.DeleteLine(); break;
        case 12: model.SplitLine(); break;
        case 13: model.Backspace(); break;
        case 14: model.DeleteChar(); break;
        case 15: model.DeleteWord(); break;
        case 16: model.DeleteToLineEnd(); break;
        case 17: model.NewLine(); break;
        case 18: model.LineEnd(); break;
        case 19: model.Move(zam::editor::Movement::LineDown); break;
        case 20: model.Move(zam::editor::Movement::LineUp); break;
        case 21: {
          std::vector<zam::editor::LineText> lines;
          for (int n = input.Next() % 4; n > 0; --n) {
            const std::uint8_t length = input.Next();
            lines.push_back(zam::editor::LineFromCp437(MakeLine(length, input.Next())));
          }
          if (!large) model.InsertBlockFile(lines);
          break;
        }
        case 22:
          if (model.BlockValid()) {
            const bool stream = !model.modes().columnBlocks || model.blockBegin().line == model.blockEnd().line;
            model.CommitLine();
            const std::vector<std::string> before = Lines(model);
            const BlockFileText file = model.BlockFile();
            Require(Lines(model) == before, "^K W changed the text");
            // Read back, the file's lines joined by line ends are the block (its last line end,
            // where it has one, ends the file's last line).
            std::vector<std::string> written;
            for (const zam::editor::LineText& line : file.lines) written.push_back(zam::editor::LineToCp437(line));
            if (stream) Require(Joined(written) == StreamBlock(before, model), "^K W wrote other than the block");
          }
          break;
        default: model.CursorRight(); break;
      }
      model.TakeRefusals();
      CheckInvariants(model);
    }
  } catch (...) {
    Require(false, "an operation of the text model threw");
  }
  return 0;
}
