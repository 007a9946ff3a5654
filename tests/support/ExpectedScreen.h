// An expected screen written out by hand in a test: the monitor frame as its layout describes it,
// and text put at screen positions. Compared with the program's screen cell by cell.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/Screen.h"

namespace zam::testing {

class ExpectedScreen {
 public:
  ExpectedScreen() { rows_.fill(std::string(80, ' ')); }

  // The monitor frame, row by row from the layout: verticals, tees and the pane titles.
  void Frame() {
    for (int row = 1; row <= 25; ++row) rows_[static_cast<std::size_t>(row - 1)] = FrameRow(row);
  }
  // Puts code page 437 text at (column, row), both from 1.
  void Put(int column, int row, std::string_view text) {
    rows_[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(column - 1), text.size(), text);
  }
  char At(int column, int row) const { return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]; }

  static std::string FrameRow(int row) {
    std::string line(80, ' ');
    auto horizontal = [&](int from, int to) {
      for (int c = from; c <= to; ++c) line[static_cast<std::size_t>(c - 1)] = '\xCD';
    };
    auto at = [&](int column, char c) { line[static_cast<std::size_t>(column - 1)] = c; };
    if (row == 1) {
      horizontal(2, 79); at(1, '\xC9'); at(80, '\xBB');
    } else if (row == 2 || row == 3) {
      at(1, '\xBA'); at(80, '\xBA');
    } else if (row == 4) {
      horizontal(2, 79); at(1, '\xCC'); at(28, '\xCB'); at(40, '\xCB'); at(80, '\xB9');
      line.replace(3, 12, "[ Register ]");
      line.replace(29, 9, "[ Stack ]");
    } else if (row <= 12) {
      at(1, '\xBA'); at(28, '\xBA'); at(40, '\xBA'); at(80, '\xBA');
    } else if (row == 13) {
      horizontal(2, 79); at(1, '\xCC'); at(28, '\xCA'); at(40, '\xCE'); at(80, '\xB9');
      line.replace(42, 12, "[ Speicher ]");
    } else if (row == 19 || row == 23) {
      at(1, '\xBA'); at(40, '\xCC'); horizontal(41, 79); at(80, '\xB9');
      line.replace(42, 12, row == 19 ? "[ In/Out 1 ]" : "[ In/Out 2 ]");
    } else if (row <= 24) {
      at(1, '\xBA'); at(40, '\xBA'); at(80, '\xBA');
    } else {
      horizontal(2, 79); at(1, '\xC8'); at(40, '\xCA'); at(80, '\xBC');
    }
    return line;
  }

 private:
  std::array<std::string, 25> rows_;
};

}  // namespace zam::testing
