// The output half of the terminal backend, without any terminal: the screen buffer as the escape
// sequences and UTF-8 text that bring a terminal (or a terminal widget) up to date, sending only
// the cells that changed since the last call. Pure: it writes into a string and never to a device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Screen.h"

namespace zam::platform {

// The notice on a terminal of columns x rows that is too small for the screen, "Terminal zu klein:
// ZAM braucht 80 x 25 Zeichen (jetzt 79 x 25)", in lines that fit it.
std::vector<std::string> NoticeLines(int columns, int rows);

class TerminalRenderer {
 public:
  // Monochrome: no colours; the intensity bit shows as bold, a background lighter than the text
  // as reverse video (so that the editor's block and status line stay visible).
  explicit TerminalRenderer(bool monochrome);

  // Appends the escape sequences and UTF-8 text that turn what was sent last into the screen's
  // cells, cursor position and cursor shape. Appends nothing when nothing changed.
  void Render(const Screen& screen, std::string& output);
  // Appends a cleared terminal with the notice that it is smaller than 80 x 25, on as many of its
  // rows as the notice needs at its width (NoticeLines).
  void RenderNotice(int columns, int rows, std::string& output);
  // The next Render clears the terminal and sends every cell (after a resize, a child program).
  void Invalidate();

 private:
  void AppendCell(int index, const Cell& cell, std::string& output);
  void AppendAttribute(std::uint8_t attribute, std::string& output) const;
  void AppendCursor(const Screen& screen, bool cellsSent, std::string& output);

  bool monochrome_;
  std::array<std::string, 256> glyphs_;  // UTF-8 of every code page 437 byte
  CellBuffer sent_{};
  bool sentValid_ = false;
  int attributeSent_ = -1;  // -1: unknown
  int cursorIndex_ = -1;    // where the terminal's cursor is after the last glyph, -1: unknown
  int visibleSent_ = -1;    // cursor shown 1, hidden 0, unknown -1
  int shapeSent_ = -1;      // -1: unknown
  int cursorColumnSent_ = -1;
  int cursorRowSent_ = -1;
};

}  // namespace zam::platform
