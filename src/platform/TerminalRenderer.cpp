// The terminal renderer: cells to escape sequences (see TerminalRenderer.h).
#include "platform/TerminalRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/Cp437.h"

namespace zam::platform {

namespace {

// PC colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey)
// to the ANSI colour order (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Brightness of the sixteen PC colours (the usual VGA palette, weighted 0.299 R + 0.587 G +
// 0.114 B), used in monochrome to tell a light background from a dark one.
constexpr std::array<int, 16> kLuminance = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kIntensityBit = 0x08;

void AppendNumber(std::string& output, int number) { output += std::to_string(number); }

void AppendCursorPosition(std::string& output, int column, int row) {
  output += "\x1b[";
  AppendNumber(output, row);
  output += ';';
  AppendNumber(output, column);
  output += 'H';
}

// DECSCUSR shapes: a blinking underline for the normal cursor, a blinking block.
const char* CursorShapeSequence(CursorShape shape) { return shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q"; }

// The glyphs of the control codes are symbols whose width some terminals and fonts get wrong;
// after one of them the renderer positions the cursor again instead of trusting it moved by one.
bool HasUncertainWidth(std::uint8_t character) { return character < 0x20 || character == 0x7F; }

}  // namespace

TerminalRenderer::TerminalRenderer(bool monochrome) : monochrome_(monochrome) {
  for (int byte = 0; byte < 256; ++byte)
    glyphs_[static_cast<std::size_t>(byte)] = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
}

void TerminalRenderer::Invalidate() {
  sentValid_ = false;
  attributeSent_ = -1;
  cursorIndex_ = -1;
  visibleSent_ = -1;
  shapeSent_ = -1;
  cursorColumnSent_ = -1;
  cursorRowSent_ = -1;
}

void TerminalRenderer::AppendAttribute(std::uint8_t attribute, std::string& output) const {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  output += "\x1b[0";
  if (monochrome_) {
    if (attribute & kIntensityBit) output += ";1";
    if (kLuminance[static_cast<std::size_t>(background)] > kLuminance[static_cast<std::size_t>(foreground)])
      output += ";7";
  } else {
    output += ';';
    AppendNumber(output, ((attribute & kIntensityBit) ? 90 : 30) + kAnsiColour[foreground & 0x07]);
    output += ';';
    AppendNumber(output, 40 + kAnsiColour[static_cast<std::size_t>(background)]);
  }
  if (attribute & kBlinkBit) output += ";5";
  output += 'm';
}

void TerminalRenderer::AppendCell(int index, const Cell& cell, std::string& output) {
  if (cursorIndex_ != index) AppendCursorPosition(output, index % kScreenColumns + 1, index / kScreenColumns + 1);
  if (attributeSent_ != cell.attribute) {
    AppendAttribute(cell.attribute, output);
    attributeSent_ = cell.attribute;
  }
  output += glyphs_[cell.character];
  // Autowrap is off, so after the last column the cursor stays there; the next cell is placed.
  const bool lastColumn = index % kScreenColumns == kScreenColumns - 1;
  cursorIndex_ = lastColumn || HasUncertainWidth(cell.character) ? -1 : index + 1;
}

void TerminalRenderer::Render(const Screen& screen, std::string& output) {
  const CellBuffer& cells = screen.Cells();
  bool cellsSent = false;
  if (!sentValid_) {
    output += "\x1b[0m\x1b[H\x1b[2J";
    attributeSent_ = -1;
    cursorIndex_ = -1;
  }
  for (int index = 0; index < kScreenCells; ++index) {
    const Cell& cell = cells[static_cast<std::size_t>(index)];
    Cell& sent = sent_[static_cast<std::size_t>(index)];
    if (sentValid_ && cell == sent) continue;
    if (!cellsSent && visibleSent_ != 0) {
      output += "\x1b[?25l";  // keep the cursor from wandering visibly over the update
      visibleSent_ = 0;
    }
    cellsSent = true;
    AppendCell(index, cell, output);
    sent = cell;
  }
  sentValid_ = true;
  AppendCursor(screen, cellsSent, output);
}

void TerminalRenderer::AppendCursor(const Screen& screen, bool cellsSent, std::string& output) {
  const CursorShape shape = screen.cursorShape();
  if (shape == CursorShape::Hidden) {
    if (visibleSent_ != 0) output += "\x1b[?25l";
    visibleSent_ = 0;
    return;
  }
  const int column = std::clamp(screen.ScreenCursorColumn(), 1, kScreenColumns);
  const int row = std::clamp(screen.ScreenCursorRow(), 1, kScreenRows);
  if (cellsSent || column != cursorColumnSent_ || row != cursorRowSent_) {
    AppendCursorPosition(output, column, row);
    cursorColumnSent_ = column;
    cursorRowSent_ = row;
    cursorIndex_ = (row - 1) * kScreenColumns + (column - 1);
  }
  if (shapeSent_ != static_cast<int>(shape)) {
    output += CursorShapeSequence(shape);
    shapeSent_ = static_cast<int>(shape);
  }
  if (visibleSent_ != 1) output += "\x1b[?25h";
  visibleSent_ = 1;
}

std::vector<std::string> NoticeLines(int columns, int rows) {
  // Broken at blanks into lines of the terminal's width, as many as it has rows; "80 x 25" and
  // the size in parentheses stay whole, and a piece wider than the terminal is cut.
  const std::vector<std::string> pieces = {
      "Terminal", "zu",      "klein:",  "ZAM",
      "braucht",  "80 x 25", "Zeichen", "(jetzt " + std::to_string(columns) + " x " + std::to_string(rows) + ")"};
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  const auto height = static_cast<std::size_t>(std::max(rows, 1));
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    if (!lines.empty() && lines.back().size() + 1 + piece.size() <= width) {
      lines.back() += ' ' + piece;
      continue;
    }
    if (lines.size() == height) break;
    lines.push_back(piece.substr(0, width));
  }
  return lines;
}

void TerminalRenderer::RenderNotice(int columns, int rows, std::string& output) {
  output += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  int row = 1;
  for (const std::string& line : NoticeLines(columns, rows)) {
    AppendCursorPosition(output, 1, row++);
    output += line;
  }
  Invalidate();
  visibleSent_ = 0;
}

}  // namespace zam::platform
