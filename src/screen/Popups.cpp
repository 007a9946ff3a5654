/*
 * Draws nested framed boxes on the text screen and takes them off again. Each level has a record
 * with the cells its frame covers and the window, cursor and attribute that were in force when
 * another level took over. `open_` is the highest level that exists and `active_` the one shown on
 * top, so levels between them are hidden. Opening and closing both work at the top of the stack
 * and first bring `active_` up to `open_`.
 */
#include "screen/Popups.h"

#include <utility>

namespace zam::screen {

namespace {
constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr std::uint8_t kHorizontal = 205, kVertical = 186;

// Screen coordinates count from 1 and cells lie row by row: (1, 1) gives 0 and (1, 2) gives
// kScreenColumns.
std::size_t CellIndex(int column, int row) {
  return static_cast<std::size_t>((row - 1) * platform::kScreenColumns + (column - 1));
}
}  // namespace

void PopupStack::SaveStateInto(PopupRecord& record) const {
  record.cursorColumn = screen_.WhereX();
  record.cursorRow = screen_.WhereY();
  record.window = screen_.Window();
  record.textAttribute = screen_.TextAttribute();
}

void PopupStack::OpenPopup(int left, int top, int right, int bottom) {
  // A difference of 3 leaves an inside of two columns or rows: a frame from 1 to 4 has its window
  // from 2 to 3.
  if (right - left < 3 || bottom - top < 3 || left < 1 || top < 1 || right > platform::kScreenColumns ||
      bottom > platform::kScreenRows)
    return;
  if (!initialised_) {
    // Level 0 has no frame on the screen and an empty under-image, so it must never be passed to
    // ExchangeUnderImage.
    records_[0] = std::make_unique<PopupRecord>();
    *records_[0] = PopupRecord{0, 0, 81, 26, 1, 1, {}, {}, 0x07};
    SaveStateInto(*records_[0]);
    initialised_ = true;
  }
  if (open_ >= kLevels - 1) return;  // the stack is full: nothing more can be opened
  // Hidden levels have to come back first: otherwise the new record would replace that of an
  // existing level, and its under-image would lack the popups below it.
  if (active_ != open_) ActivatePopup(open_);
  SaveStateInto(*records_[static_cast<std::size_t>(active_)]);

  ++active_;
  auto record = std::make_unique<PopupRecord>();
  record->left = left;
  record->top = top;
  record->right = right;
  record->bottom = bottom;
  // The cells must be read before the frame is drawn, in the same row order in which they are
  // later put back.
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) record->underImage.push_back(screen_.CellAt(column, row));
  records_[static_cast<std::size_t>(active_)] = std::move(record);

  auto put = [&](int column, int row, std::uint8_t character) {
    screen_.SetCell(column, row, platform::Cell{character, popupAttribute});
  };
  put(left, top, kTopLeft);
  put(right, top, kTopRight);
  put(left, bottom, kBottomLeft);
  put(right, bottom, kBottomRight);
  for (int column = left + 1; column < right; ++column) {
    put(column, top, kHorizontal);
    put(column, bottom, kHorizontal);
  }
  for (int row = top + 1; row < bottom; ++row) {
    put(left, row, kVertical);
    put(right, row, kVertical);
  }
  screen_.OpenWindow(left + 1, top + 1, right - 1, bottom - 1);
  screen_.ClearWindow();
  open_ = active_;
}

void PopupStack::PopupTitle(TitlePosition position, std::string_view text) {
  if (!initialised_ || active_ == 0) return;
  const PopupRecord& record = *records_[static_cast<std::size_t>(active_)];
  const int row = position == TitlePosition::Top ? record.top : record.bottom;
  // The title may fill columns left + 2 to right - 2, which keeps the corners and one line cell
  // beside each. For left 10 and right 70 that is 57 cells, 12 to 68; longer text is cut.
  const int room = record.right - record.left - 3;
  int column = record.left + 2;
  for (std::size_t i = 0; i < text.size() && static_cast<int>(i) < room; ++i, ++column)
    screen_.SetCell(column, row, platform::Cell{static_cast<std::uint8_t>(text[i]), popupAttribute});
}

void PopupStack::OpenInside(int level) {
  const PopupRecord& record = *records_[static_cast<std::size_t>(level)];
  if (level == 0)
    screen_.OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  else
    screen_.OpenWindow(record.left + 1, record.top + 1, record.right - 1, record.bottom - 1);
}

void PopupStack::ClosePopup() {
  if (!initialised_ || active_ == 0) return;
  // Only while a popup is on view does its under-image hold what lies beneath it; for a hidden one
  // it holds the popup's own cells.
  if (active_ != open_) ActivatePopup(open_);
  {
    PopupRecord& record = *records_[static_cast<std::size_t>(active_)];
    std::size_t i = 0;
    for (int row = record.top; row <= record.bottom; ++row)
      for (int column = record.left; column <= record.right; ++column)
        screen_.SetCell(column, row, record.underImage[i++]);
  }
  records_[static_cast<std::size_t>(active_)].reset();
  --active_;

  const PopupRecord& below = *records_[static_cast<std::size_t>(active_)];
  if (active_ == 0)
    screen_.OpenWindow(below.window);
  else
    OpenInside(active_);
  screen_.SetTextAttribute(below.textAttribute);
  screen_.GotoXY(below.cursorColumn, below.cursorRow);
  open_ = active_;
}

// The same call hides and shows, as a second swap undoes the first. With overlapping popups this
// works only if they are hidden and shown in opposite orders.
void PopupStack::ExchangeUnderImage(PopupRecord& record, platform::CellBuffer& cells) {
  std::size_t i = 0;
  for (int row = record.top; row <= record.bottom; ++row)
    for (int column = record.left; column <= record.right; ++column)
      std::swap(cells[CellIndex(column, row)], record.underImage[i++]);
}

void PopupStack::ActivatePopup(int level) {
  if (!initialised_ || level < 0 || level > open_) return;
  SaveStateInto(*records_[static_cast<std::size_t>(active_)]);
  platform::CellBuffer cells = screen_.Cells();
  // Each exchange swaps what the screen shows in a popup's rectangle with what its under-image
  // holds: a popup on view is taken off (its under-image gets its own cells), a hidden one is put
  // back. Hide from the top down to just above the wanted level, then show the wanted level and
  // those below it that are hidden, from the bottom up.
  if (level < active_) {
    // From level 3 to level 1 this swaps 3, then 2; the way back swaps 2, then 3. Level 0 is never
    // reached.
    for (int l = active_; l > level; --l) ExchangeUnderImage(*records_[static_cast<std::size_t>(l)], cells);
  } else {
    for (int l = active_ + 1; l <= level; ++l) ExchangeUnderImage(*records_[static_cast<std::size_t>(l)], cells);
  }
  active_ = level;
  screen_.Cells() = cells;
  screen_.Touch();
  OpenInside(level);
  const PopupRecord& record = *records_[static_cast<std::size_t>(level)];
  // Level 0 may have had a smaller window than the full screen that OpenInside sets, so its saved
  // window replaces that.
  if (level == 0) screen_.OpenWindow(record.window);
  screen_.GotoXY(record.cursorColumn, record.cursorRow);
}

}  // namespace zam::screen
