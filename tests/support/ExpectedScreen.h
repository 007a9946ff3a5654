// An expected screen written out by hand in a test: the monitor frame as its layout describes it,
// and text put at screen positions. Compared with the program's screen cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Screen.h"

namespace zam::testing {

class ExpectedScreen {
 public:
  ExpectedScreen() {
    rows_.fill(std::string(80, ' '));
    attributes_.fill(std::string(80, '\x17'));
  }

  // The monitor frame, row by row from the layout: verticals, tees and the pane titles.
  void Frame() {
    for (int row = 1; row <= 25; ++row) rows_[static_cast<std::size_t>(row - 1)] = FrameRow(row);
  }
  // Puts code page 437 text at (column, row), both from 1.
  void Put(int column, int row, std::string_view text) {
    rows_[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(column - 1), text.size(), text);
  }
  // Puts text in the data colour (yellow on blue); everything else is light grey on blue.
  void PutData(int column, int row, std::string_view text) {
    Put(column, row, text);
    attributes_[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(column - 1), text.size(),
                                                           text.size(), '\x1E');
  }
  char At(int column, int row) const {
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  std::uint8_t AttributeAt(int column, int row) const {
    return static_cast<std::uint8_t>(
        attributes_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]);
  }

  static std::string FrameRow(int row) {
    std::string line(80, ' ');
    auto horizontal = [&](int from, int to) {
      for (int c = from; c <= to; ++c) line[static_cast<std::size_t>(c - 1)] = '\xCD';
    };
    auto at = [&](int column, char c) { line[static_cast<std::size_t>(column - 1)] = c; };
    if (row == 1) {
      horizontal(2, 79);
      at(1, '\xC9');
      at(80, '\xBB');
    } else if (row == 2 || row == 3) {
      at(1, '\xBA');
      at(80, '\xBA');
    } else if (row == 4) {
      horizontal(2, 79);
      at(1, '\xCC');
      at(28, '\xCB');
      at(40, '\xCB');
      at(80, '\xB9');
      line.replace(3, 12, "[ Register ]");
      line.replace(29, 9, "[ Stack ]");
    } else if (row <= 12) {
      at(1, '\xBA');
      at(28, '\xBA');
      at(40, '\xBA');
      at(80, '\xBA');
    } else if (row == 13) {
      horizontal(2, 79);
      at(1, '\xCC');
      at(28, '\xCA');
      at(40, '\xCE');
      at(80, '\xB9');
      line.replace(42, 12, "[ Speicher ]");
    } else if (row == 19 || row == 23) {
      at(1, '\xBA');
      at(40, '\xCC');
      horizontal(41, 79);
      at(80, '\xB9');
      line.replace(42, 12, row == 19 ? "[ In/Out 1 ]" : "[ In/Out 2 ]");
    } else if (row <= 24) {
      at(1, '\xBA');
      at(40, '\xBA');
      at(80, '\xBA');
    } else {
      horizontal(2, 79);
      at(1, '\xC8');
      at(40, '\xCA');
      at(80, '\xBC');
    }
    return line;
  }

 private:
  std::array<std::string, 25> rows_;
  std::array<std::string, 25> attributes_;
};

// The monitor screen right after start-up with the default colours and the machine as start-up
// leaves it: registers 0, memory 0 except RET (C9) at the restart and interrupt entries, ports 0.
inline ExpectedScreen MonitorStartUpScreen() {
  ExpectedScreen e;
  e.Frame();
  e.Put(3, 2, "8 0 8 5 - S i m u l a t o r");
  e.Put(55, 3, "Version 1.60e - M\x84rz '91");  // ends in column 78
  // Registers (pane 1 from column 2, row 5): labels, values in the data colour, the x of the flag
  // byte in the label colour.
  // clang-format off
  const char* labels[7] = {"RegA:", "RegB:        RegC:", "RegD:        RegE:", "RegH:        RegL:",
                           "  SP:", "  PC:", " PSW:"};
  // clang-format on
  for (int i = 0; i < 7; ++i) e.Put(3, 5 + i, labels[i]);
  for (int row = 5; row <= 8; ++row) e.PutData(10, row, "00");
  for (int row = 6; row <= 8; ++row) e.PutData(24, row, "00");
  e.PutData(10, 9, "0000");
  e.PutData(10, 10, "0000");
  for (int bit = 0; bit < 8; ++bit) {
    const bool noFlag = bit == 2 || bit == 4 || bit == 6;  // bits 5, 3 and 1, from the left
    if (noFlag)
      e.Put(10 + bit, 11, "x");
    else
      e.PutData(10 + bit, 11, "0");
  }
  e.Put(10, 12, "SZ A P C");
  // Stack (pane 7 from column 29): +00 at the bottom; the words at 0000 and 0008 are 00C9.
  const char* offsets[8] = {"+0E:", "+0C:", "+0A:", "+08:", "+06:", "+04:", "+02:", "+00:"};
  for (int i = 0; i < 8; ++i) {
    e.Put(30, 5 + i, offsets[i]);
    e.PutData(35, 5 + i, i == 3 || i == 7 ? "00C9" : "0000");
  }
  // Command pane (column 41, row 5): the hint line in the data colour, an empty line, the prompt.
  e.PutData(41, 5, "  <Q> = Ende           <F1> = Hilfe");
  e.Put(41, 7, ">");
  // Trace pane (column 2, row 14): the instruction at PC 0000, a RET.
  e.Put(2, 14, "0000: RET");
  // Memory pane (column 41, row 14): heads, then 1800 to 1830, all bytes 00.
  e.Put(46, 14, " 0 1 2 3 4 5 6 7 8 9 A B C D E F");
  const char* addresses[4] = {"1800", "1810", "1820", "1830"};
  for (int i = 0; i < 4; ++i) {
    e.Put(41, 15 + i, addresses[i]);
    e.PutData(46, 15 + i, std::string(32, '0'));
  }
  // Port block (column 41, row 20) and the two display ports (row 24).
  e.Put(46, 20, " 0 1 2 3 4 5 6 7 8 9 A B C D E F");
  e.Put(41, 21, "  E0");
  e.PutData(46, 21, std::string(32, '0'));
  e.Put(41, 22, "  F0");
  e.PutData(46, 22, std::string(32, '0'));
  e.Put(42, 24, "Port[F0]:");
  e.PutData(52, 24, "00000000");
  e.Put(61, 24, "Port[F1]:");
  e.PutData(71, 24, "00000000");
  return e;
}

}  // namespace zam::testing
