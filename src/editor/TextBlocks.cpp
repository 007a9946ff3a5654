// Blocks in the text model: the stretch of text between the two marks, either a stream (from the
// begin mark through the line ends to just before the end mark) or, with column blocks on, the
// rectangle of columns begin.column to end.column - 1 on the marks' lines. Marking, the validity
// test, copying, moving and deleting, the text ^K W writes and the insertion of ^K R, and the list
// operations they rest on.
#include <algorithm>

#include "common/Text.h"
#include "editor/TextModel.h"

namespace zam::editor {

namespace {

constexpr int kMaxLength = static_cast<int>(common::kMaxLineLength);

void PadTo(LineText& text, int length) {
  if (static_cast<int>(text.size()) < length) text.append(static_cast<std::size_t>(length) - text.size(), ' ');
}

// Characters [from, from + count) of a text, 1-based, as far as the text has them.
LineText Piece(const LineText& text, int from, int count) {
  if (count <= 0 || from < 1 || from > static_cast<int>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

// The text without the characters [from, from + count).
LineText Without(const LineText& text, int from, int count) {
  if (count <= 0 || from < 1 || from > static_cast<int>(text.size())) return text;
  LineText result = text;
  result.erase(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
  return result;
}

}  // namespace

void TextModel::SetMark(Mark which, bool commitWhenComplete) {
  BlockMark& mark = MarkOf(which);
  mark.column = cursor_.column;
  mark.line = cursor_.line;
  mark.set = true;
  if (commitWhenComplete && blockBegin_.set && blockEnd_.set) CommitLine();
}

void TextModel::HideBlock() {
  blockBegin_.set = false;
  blockEnd_.set = false;
  CommitLine();
}

void TextModel::MarkWord() {
  const int remembered = cursor_.column;
  if (Length() < cursor_.column) cursor_.column = Length() + 1;
  auto wordAt = [this](int column) { return column >= 1 && column <= Length() && IsWordCharacter(CharAt(column)); };
  while (cursor_.column > 0 && wordAt(cursor_.column)) --cursor_.column;
  ++cursor_.column;
  SetMark(Mark::Begin, false);
  while (cursor_.column <= Length() && wordAt(cursor_.column)) ++cursor_.column;
  SetMark(Mark::End, false);
  cursor_.column = remembered;
  CommitLine();
}

void TextModel::MarkLine() {
  modes_.columnBlocks = false;
  cursor_.column = 1;
  SetMark(Mark::Begin, false);
  Move(Movement::LineDown);
  SetMark(Mark::End, true);
}

bool TextModel::BlockValid() const {
  const BlockMark& begin = blockBegin_;
  const BlockMark& end = blockEnd_;
  if (!begin.set || !end.set || begin.line < 1 || begin.column < 1 || end.column < 1 || text_.LineCount() < end.line)
    return false;
  return begin.line < end.line || (begin.line == end.line && begin.column < end.column);
}

bool TextModel::CursorInBlock() const {
  const BlockMark& begin = blockBegin_;
  const BlockMark& end = blockEnd_;
  if (cursor_.line < begin.line || cursor_.line > end.line) return false;
  if (modes_.columnBlocks) return begin.column <= cursor_.column && cursor_.column <= end.column;
  return !(cursor_.line == begin.line && cursor_.column < begin.column) &&
         !(cursor_.line == end.line && cursor_.column >= end.column);
}

bool TextModel::CursorAtMark(const BlockMark& mark) const {
  return cursor_.line == mark.line && cursor_.column == mark.column;
}

void TextModel::LocateBlock() {
  blockBegin_.node = text_.NodeAt(blockBegin_.line);
  blockEnd_.node = text_.NodeAt(blockEnd_.line);
}

bool TextModel::DeleteBlockText() {
  // Every caller has committed the line buffer: all lines are their stored texts here.
  BlockMark& begin = blockBegin_;
  BlockMark& end = blockEnd_;
  const int width = end.column - begin.column;
  bool apart = false;
  if (begin.line == end.line || modes_.columnBlocks) {
    LineNode* node = begin.node;
    for (int line = begin.line; line <= end.line && node != nullptr; ++line, node = node->next)
      text_.ReplaceText(node, Without(node->text, begin.column, width));
  } else {
    const LineText& first = begin.node->text;
    const LineText& last = end.node->text;
    const LineText head = Piece(first, 1, begin.column - 1);
    const LineText tail = end.column >= 1 && end.column - 1 < static_cast<int>(last.size())
                              ? last.substr(static_cast<std::size_t>(end.column - 1))
                              : LineText();
    // A joined line beyond 255 characters would lose its end: the rest of the last line stays a
    // line of its own, as a join that does not fit leaves the lines apart.
    apart = head.size() + tail.size() > common::kMaxLineLength;
    const bool cursorRemoved = cursor_.line > begin.line && cursor_.line <= end.line;
    const bool cursorOnTail = apart && cursor_.line == end.line;
    text_.ReplaceText(begin.node, apart ? head : head + tail);
    if (apart) {
      text_.ReplaceText(end.node, tail);
      for (int line = begin.line + 1; line < end.line; ++line) text_.RemoveLine(begin.node->next);
      if (cursorOnTail) current_ = end.node;
      Refuse();
    } else {
      // The joined line ends where the block's last line ended.
      begin.node->end = end.node->end;
      begin.node->joinsWith = end.node->joinsWith;
      for (int line = begin.line + 1; line <= end.line; ++line) text_.RemoveLine(begin.node->next);
      end.node = begin.node;
    }
    if (cursorRemoved && !cursorOnTail) current_ = begin.node;
  }
  lineBuffer_ = current_->text;
  MarkChanged();
  return apart;
}

std::vector<LineText> TextModel::CopyBlockToList() const {
  const BlockMark& begin = blockBegin_;
  const BlockMark& end = blockEnd_;
  std::vector<LineText> list;
  if (begin.line == end.line) {
    list.push_back(Piece(begin.node->text, begin.column, end.column - begin.column));
    return list;
  }
  const LineText& first = begin.node->text;
  list.push_back(modes_.columnBlocks ? first : Piece(first, begin.column, kMaxLength));
  for (const LineNode* node = begin.node->next; node != nullptr && node != end.node; node = node->next)
    list.push_back(node->text);
  list.push_back(Piece(end.node->text, 1, end.column - 1));
  return list;
}

bool TextModel::ListFits(const std::vector<LineText>& list) const {
  std::size_t bytes = 0;
  for (const LineText& line : list) bytes += kNodeCost + line.size() + 1;
  return text_.CanTake(bytes);
}

bool TextModel::ColumnInsertFits(bool afterDeletion) const {
  const BlockMark& begin = blockBegin_;
  const BlockMark& end = blockEnd_;
  const int width = end.column - begin.column;
  if (!modes_.columnBlocks || begin.line == end.line || width <= 0) return true;
  int column = cursor_.column;
  if (afterDeletion && cursor_.line >= begin.line && cursor_.line <= end.line && column > begin.column) column -= width;
  const LineNode* node = current_;
  for (int line = cursor_.line; line <= cursor_.line + end.line - begin.line; ++line) {
    int length = node != nullptr ? static_cast<int>(node->text.size()) : 0;
    if (afterDeletion && line >= begin.line && line <= end.line)
      length -= std::clamp(length - (begin.column - 1), 0, width);
    // The rectangle would push characters of this line beyond the 255th column.
    if (std::max(length, column - 1) + width > kMaxLength) return false;
    if (node != nullptr) node = node->next;
  }
  return true;
}

bool TextModel::InsertLines(const std::vector<LineText>& list) {
  if (list.empty()) return true;
  const BlockMark& begin = blockBegin_;
  const BlockMark& end = blockEnd_;
  bool joined = true;
  if (modes_.columnBlocks && begin.line != end.line) {
    const int width = end.column - begin.column;
    int moved = 0;
    for (std::size_t i = 0; i < list.size() && static_cast<int>(i) <= end.line - begin.line; ++i) {
      PadTo(lineBuffer_, cursor_.column - 1);
      LineText piece = Piece(list[i], begin.column, width);
      PadTo(piece, width);
      lineBuffer_.insert(static_cast<std::size_t>(cursor_.column - 1), piece);
      CommitLine();
      if (i + 1 < list.size() && static_cast<int>(i + 1) <= end.line - begin.line) {
        if (current_->next == nullptr) {
          LineNode* node = current_;
          text_.InsertLineAfter(node, "");
        }
        current_ = current_->next;
        lineBuffer_ = current_->text;
        ++moved;
      }
    }
    for (; moved > 0; --moved) current_ = current_->prev;
    lineBuffer_ = current_->text;
  } else {
    PadTo(lineBuffer_, cursor_.column - 1);
    const LineText tail = lineBuffer_.substr(static_cast<std::size_t>(cursor_.column - 1));
    lineBuffer_.resize(static_cast<std::size_t>(cursor_.column - 1));
    LineNode* node = current_;
    // The line that the rest of the cursor's line ends up in ends as the cursor's line did.
    const editor::LineEnd lineEnd = current_->end;
    const std::uint64_t joinsWith = current_->joinsWith;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) text_.InsertLineAfter(node, list[i]);
    if (list.back().size() + tail.size() <= common::kMaxLineLength) {
      text_.InsertLineAfter(node, list.back() + tail);
    } else {
      // The rest of the cursor's line would not fit behind the block's last line: it stays a
      // line of its own rather than lose characters.
      text_.InsertLineAfter(node, list.back());
      text_.InsertLineAfter(node, tail);
    }
    node->end = lineEnd;
    node->joinsWith = joinsWith;
    current_->end = text_.newLineEnd();
    current_->joinsWith = 0;
    joined = JoinNextLine();
  }
  CommitLine();
  MarkChanged();
  return joined;
}

void TextModel::MarksPastRefusedJoin(int count, int column) {
  blockBegin_.line += 1;
  blockBegin_.column = 1;
  blockEnd_.line += 1;
  if (count == 1) blockEnd_.column -= column - 1;
}

void TextModel::ClampMarks() {
  for (BlockMark* mark : {&blockBegin_, &blockEnd_}) mark->column = std::max(mark->column, 1);
}

BlockOutcome TextModel::DeleteBlock() {
  if (!BlockValid()) return BlockOutcome::Refused;
  BlockMark& begin = blockBegin_;
  BlockMark& end = blockEnd_;
  const int height = end.line - begin.line;
  const bool onEndLine = !modes_.columnBlocks && height > 0 && cursor_.line == end.line && cursor_.column > end.column;
  const bool inBlock = CursorInBlock() || (!modes_.columnBlocks && CursorAtMark(end));
  CommitLine();
  LocateBlock();
  const bool apart = DeleteBlockText();
  // The lines the deletion took out: with the rest of the last line kept apart, one less.
  const int removed = apart ? height - 1 : height;
  if (inBlock) {
    cursor_.row = std::max(1, cursor_.row - (cursor_.line - begin.line));
    cursor_.line = begin.line;
    cursor_.column = begin.column;
  } else if (onEndLine) {
    // The rest of the block's last line now continues its first line, or stands apart below it.
    cursor_.row = std::max(1, cursor_.row - removed);
    cursor_.line = begin.line + (apart ? 1 : 0);
    cursor_.column -= apart ? end.column - 1 : end.column - begin.column;
  } else if (!modes_.columnBlocks && cursor_.line > end.line) {
    if (cursor_.line - end.line < cursor_.row) cursor_.row = std::max(1, cursor_.row - removed);
    cursor_.line -= removed;
  }
  begin.set = false;
  end.set = false;
  SetUpCursor();
  return BlockOutcome::Done;
}

BlockOutcome TextModel::CopyBlock() {
  if (!BlockValid() || (CursorInBlock() && !CursorAtMark(blockBegin_))) return BlockOutcome::Refused;
  BlockMark& begin = blockBegin_;
  BlockMark& end = blockEnd_;
  CommitLine();
  LocateBlock();
  const std::vector<LineText> list = CopyBlockToList();
  // A block is copied whole or not at all: half a copy would silently drop its middle lines.
  if (!ListFits(list)) return BlockOutcome::NoMemory;
  if (!ColumnInsertFits(false)) return BlockOutcome::TooLong;
  const bool joined = InsertLines(list);
  if (begin.line == end.line) {
    end.line = cursor_.line;
    end.column += cursor_.column - begin.column;
  } else {
    end.line += cursor_.line - begin.line;
    if (modes_.columnBlocks) end.column += cursor_.column - begin.column;
  }
  begin.column = cursor_.column;
  begin.line = cursor_.line;
  if (!joined) MarksPastRefusedJoin(static_cast<int>(list.size()), cursor_.column);
  ClampMarks();
  return BlockOutcome::Done;
}

BlockOutcome TextModel::MoveBlock() {
  BlockMark& begin = blockBegin_;
  BlockMark& end = blockEnd_;
  if (!BlockValid() || (CursorInBlock() && !(modes_.columnBlocks && cursor_.column == begin.column)) ||
      CursorAtMark(end))
    return BlockOutcome::Refused;
  CommitLine();
  LocateBlock();
  const int width = end.column - begin.column;
  const int height = end.line - begin.line;
  const bool sameLine = modes_.columnBlocks || height == 0;
  const bool onEndLine = !sameLine && cursor_.line == end.line;
  const std::vector<LineText> list = CopyBlockToList();
  if (!ColumnInsertFits(true)) return BlockOutcome::TooLong;
  const bool apart = DeleteBlockText();
  // The lines the deletion took out: with the rest of the last line kept apart, one less.
  const int removed = apart ? height - 1 : height;
  if (sameLine && cursor_.line >= begin.line && cursor_.line <= end.line && cursor_.column > begin.column)
    cursor_.column -= width;
  // That line now continues the first, or stands apart below it.
  if (onEndLine) cursor_.column -= apart ? end.column - 1 : end.column - begin.column;
  const int insertedAt = cursor_.column;
  const bool joined = InsertLines(list);
  if (sameLine) {
    end.column = cursor_.column + width;
  } else if (cursor_.line >= end.line) {
    const int row = cursor_.row;
    if (cursor_.line - end.line < row &&
        ((cursor_.line - begin.line < row && row > removed) || cursor_.line - removed < row))
      cursor_.row = std::max(1, row - removed);
    cursor_.line -= removed;
  }
  begin.column = cursor_.column;
  begin.line = cursor_.line;
  end.line = cursor_.line + height;
  if (!joined) MarksPastRefusedJoin(static_cast<int>(list.size()), insertedAt);
  ClampMarks();
  SetUpCursor();
  MarkChanged();
  return BlockOutcome::Done;
}

BlockFileText TextModel::BlockFile() {
  CommitLine();
  LocateBlock();
  const BlockMark& begin = blockBegin_;
  const BlockMark& end = blockEnd_;
  const int width = end.column - begin.column;
  const bool columns = modes_.columnBlocks;
  BlockFileText file;
  if (begin.line == end.line) {
    file.lines.push_back(Piece(begin.node->text, begin.column, width));
    return file;
  }
  // In a stream block the pieces of a UTF-8 file's long line, as long as they stand together, are
  // one line of the block file too.
  bool joined = false;  // the line before continues in this one
  const auto add = [&file, &joined](LineText text) {
    if (joined)
      file.lines.back() += text;
    else
      file.lines.push_back(std::move(text));
  };
  const auto continues = [columns](const LineNode* node) {
    return !columns && node->joinsWith != 0 && node->next != nullptr && node->next->id == node->joinsWith;
  };
  const LineNode* node = begin.node;
  add(columns ? Piece(node->text, begin.column, width) : Piece(node->text, begin.column, kMaxLength));
  joined = continues(node);
  for (node = node->next; node != end.node; node = node->next) {
    add(columns ? Piece(node->text, begin.column, width) : node->text);
    joined = continues(node);
  }
  if (end.column == 1) {
    // The block ends at a line end: the file gets an empty last line. (Between two pieces of a
    // line it ends inside the line, and the file without a line end.)
    if (!joined) {
      file.lines.emplace_back();
      file.lastLineEnd = true;
    }
  } else {
    add(columns ? Piece(node->text, begin.column, width) : Piece(node->text, 1, end.column - 1));
  }
  return file;
}

void TextModel::InsertBlockFile(const std::vector<LineText>& lines) {
  SetMark(Mark::Begin, false);
  if (!lines.empty()) {
    const int count = static_cast<int>(lines.size());
    blockEnd_.line = blockBegin_.line + count - 1;
    blockEnd_.column = static_cast<int>(lines.back().size()) + 1 + (count == 1 ? blockBegin_.column - 1 : 0);
    blockEnd_.set = true;
    modes_.columnBlocks = false;
    if (!InsertLines(lines)) MarksPastRefusedJoin(count, blockBegin_.column);
  }
  MarkChanged();
}

}  // namespace zam::editor
