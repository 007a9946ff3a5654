// The terminal renderer's output played back on a small model of a terminal (cursor addressing,
// SGR, clear, cursor visibility and shape): the model must end up showing the screen buffer, with
// the PC colours as their ANSI numbers, and a second frame must send only what changed.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/Screen.h"
#include "platform/TerminalRenderer.h"

namespace zam::platform {
namespace {

// Keeps what a real terminal would show after the bytes given to Apply. Cells, style and cursor
// last from one Apply to the next, so a partial frame is judged together with the frames before
// it. Only glyphsWritten starts again with each call; cleared stays true once set.
class ModelTerminal {
 public:
  // The text is one whole UTF-8 character. The style is the parameter text of the last SGR
  // sequence, compared literally: a new sequence replaces it instead of adding to it, so the tests
  // expect each one to begin with the reset 0.
  struct Glyph {
    std::string text = " ";
    std::string style = "0";
  };

  void Apply(const std::string& output) {
    glyphsWritten = 0;
    for (std::size_t i = 0; i < output.size();) {
      if (output[i] == '\x1b') {
        i = ApplySequence(output, i);
      } else {
        std::size_t length = 1;
        // The lead byte tells the length: ╔ is E2 95 94, so 0xE2 gives 3; ä is C3 A4, so 0xC3
        // gives 2.
        const auto lead = static_cast<unsigned char>(output[i]);
        if (lead >= 0xF0)
          length = 4;
        else if (lead >= 0xE0)
          length = 3;
        else if (lead >= 0xC0)
          length = 2;
        Put(output.substr(i, length));
        i += length;
      }
    }
  }

  const Glyph& At(int column, int row) const {
    // Columns and rows count from 1, the array from 0: column 1 of row 5 is index 4 * 80 + 0 =
    // 320.
    return glyphs_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
  }
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= kScreenColumns; ++column) text += At(column, row).text;
    return text;
  }

  int glyphsWritten = 0;
  int cursorColumn = 1, cursorRow = 1;
  bool cursorVisible = true;
  int cursorShape = 0;
  bool cleared = false;

 private:
  void Put(const std::string& text) {
    // A failed ASSERT returns from Put alone: the glyph is dropped, the test is marked as failed
    // and playback goes on.
    ASSERT_TRUE(cursorColumn >= 1 && cursorColumn <= kScreenColumns && cursorRow >= 1 && cursorRow <= kScreenRows);
    glyphs_[static_cast<std::size_t>((cursorRow - 1) * kScreenColumns + cursorColumn - 1)] = Glyph{text, style_};
    ++glyphsWritten;
    // In the last column the cursor stays put, so a further glyph without a new cursor address
    // would overwrite that cell.
    if (cursorColumn < kScreenColumns) ++cursorColumn;  // autowrap is off
  }

  // ESC [ [?] parameters [space] final
  std::size_t ApplySequence(const std::string& output, std::size_t i) {
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(output[i + 1], '[') << "only CSI sequences expected";
    i += 2;
    const bool privateMode = output[i] == '?';
    if (privateMode) ++i;
    std::string parameters;
    while (i < output.size() && ((output[i] >= '0' && output[i] <= '9') || output[i] == ';')) parameters += output[i++];
    const bool space = output[i] == ' ';
    if (space) ++i;
    const char final = output[i++];
    // Any other private mode, such as ESC[?7h, falls through to the failure at the end.
    if (privateMode && parameters == "25")
      cursorVisible = final == 'h';
    else if (space && final == 'q')
      cursorShape = std::stoi(parameters);
    else if (final == 'm')
      style_ = parameters;
    else if (final == 'J') {
      // Cleared cells take the current style, as on terminals that erase with the background
      // colour. The cursor does not move.
      glyphs_.fill(Glyph{" ", style_});
      cleared = true;
    } else if (final == 'H') {
      const std::size_t semicolon = parameters.find(';');
      // The row comes first: "6;43" is row 6, column 43. Without parameters the cursor goes to 1,
      // 1.
      cursorRow = parameters.empty() ? 1 : std::stoi(parameters.substr(0, semicolon));
      cursorColumn = semicolon == std::string::npos ? 1 : std::stoi(parameters.substr(semicolon + 1));
    } else {
      ADD_FAILURE() << "unexpected sequence ending in " << final;
    }
    return i;
  }

  std::array<Glyph, kScreenCells> glyphs_{};
  std::string style_ = "0";
};

TEST(TerminalRenderer, FirstFrameShowsEveryCellWithItsGlyphAndColour) {
  Screen screen;
  screen.SetCell(1, 1, {201, 0x17});     // ╔ light grey on blue
  screen.SetCell(80, 25, {188, 0x1E});   // ╝ yellow on blue
  screen.SetCell(40, 12, {0x84, 0x4F});  // ä white on red
  screen.SetCell(5, 3, {'B', 0x9F});     // blinking white on blue
  screen.SetCell(10, 3, {1, 0x07});      // ☺, the glyph of a control code
  screen.SetCell(11, 3, {'x', 0x07});
  TerminalRenderer renderer(false);
  std::string output;
  renderer.Render(screen, output);
  ModelTerminal terminal;
  terminal.Apply(output);

  EXPECT_TRUE(terminal.cleared);
  EXPECT_EQ(terminal.glyphsWritten, kScreenCells);
  EXPECT_EQ(terminal.At(1, 1).text, "╔");
  EXPECT_EQ(terminal.At(1, 1).style, "0;37;44");
  EXPECT_EQ(terminal.At(80, 25).text, "╝");
  EXPECT_EQ(terminal.At(80, 25).style, "0;93;44");
  EXPECT_EQ(terminal.At(40, 12).text, "ä");
  EXPECT_EQ(terminal.At(40, 12).style, "0;97;41");
  // 0x9F splits into blink (bit 7), background 1 and foreground 15. PC colours have red and blue
  // swapped against ANSI, so blue 1 becomes 44; bright white becomes 97, and blink adds the 5.
  EXPECT_EQ(terminal.At(5, 3).style, "0;97;44;5");
  EXPECT_EQ(terminal.At(10, 3).text, "☺");
  EXPECT_EQ(terminal.At(11, 3).text, "x");
  EXPECT_EQ(terminal.At(2, 2).text, " ");
  // The model's own blank cells have style "0", so this style shows that the renderer really sent
  // the untouched cell.
  EXPECT_EQ(terminal.At(2, 2).style, "0;37;40");
}

TEST(TerminalRenderer, LaterFramesSendOnlyChangedCells) {
  Screen screen;
  screen.PutText(1, 5, "hello", 0x1E);
  TerminalRenderer renderer(false);
  ModelTerminal terminal;
  std::string output;
  renderer.Render(screen, output);
  terminal.Apply(output);

  // Keeps the attribute, so that the glyph alone makes the cell count as changed.
  screen.SetCell(3, 5, {'L', screen.CellAt(3, 5).attribute});
  screen.SetCell(80, 1, {'#', 0x70});
  screen.SetCell(1, 25, {'$', 0x07});
  output.clear();
  renderer.Render(screen, output);
  terminal.Apply(output);
  EXPECT_FALSE(output.find("\x1b[2J") != std::string::npos);
  EXPECT_EQ(terminal.glyphsWritten, 3);
  EXPECT_EQ(terminal.RowText(5).substr(0, 5), "heLlo");
  EXPECT_EQ(terminal.At(80, 1).text, "#");
  EXPECT_EQ(terminal.At(80, 1).style, "0;30;47");
  EXPECT_EQ(terminal.At(1, 25).text, "$");

  output.clear();
  renderer.Render(screen, output);
  EXPECT_EQ(output, "") << "nothing changed, nothing sent";

  renderer.Invalidate();  // after a resize or a child program
  output.clear();
  renderer.Render(screen, output);
  // A new model, since the old one already shows the right cells and would hide any that were not
  // sent again.
  ModelTerminal fresh;
  fresh.Apply(output);
  EXPECT_EQ(fresh.glyphsWritten, kScreenCells);
  EXPECT_EQ(fresh.RowText(5).substr(0, 5), "heLlo");
}

TEST(TerminalRenderer, CursorFollowsTheProgramsCursorAndShape) {
  Screen screen;
  screen.OpenWindow(41, 5, 79, 12);
  screen.GotoXY(3, 2);
  TerminalRenderer renderer(false);
  ModelTerminal terminal;
  std::string output;
  renderer.Render(screen, output);
  terminal.Apply(output);
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.cursorShape, 3) << "normal cursor: underline";
  // GotoXY counts from the window's corner at 41, 5: column 41 + 3 - 1 = 43, row 5 + 2 - 1 = 6.
  EXPECT_EQ(terminal.cursorColumn, 43);
  EXPECT_EQ(terminal.cursorRow, 6);

  screen.SetCursorShape(CursorShape::Block);
  screen.GotoXY(1, 1);
  output.clear();
  renderer.Render(screen, output);
  terminal.Apply(output);
  EXPECT_EQ(terminal.cursorShape, 1);
  EXPECT_EQ(terminal.cursorColumn, 41);
  EXPECT_EQ(terminal.cursorRow, 5);
  // Moving the cursor and changing its shape must not send any cell again.
  EXPECT_EQ(terminal.glyphsWritten, 0);

  screen.SetCursorShape(CursorShape::Hidden);
  output.clear();
  renderer.Render(screen, output);
  terminal.Apply(output);
  EXPECT_FALSE(terminal.cursorVisible);

  screen.SetCursorShape(CursorShape::Normal);
  screen.WriteChar('z');  // a cell changes while the cursor is shown: shown again afterwards
  output.clear();
  renderer.Render(screen, output);
  terminal.Apply(output);
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.cursorShape, 3);
  // The cursor stood at the window's first column, 41; writing 'z' moved it on by one.
  EXPECT_EQ(terminal.cursorColumn, 42);
}

// The bright bit of the foreground gives bold. Backgrounds 0 and 1 stay plain, while 7 and 3 in
// these cells turn into reverse.
TEST(TerminalRenderer, MonochromeUsesBoldAndReverseInsteadOfColours) {
  Screen screen;
  screen.SetCell(1, 1, {'a', 0x17});  // light grey on blue: plain
  screen.SetCell(2, 1, {'b', 0x1E});  // yellow on blue: bold
  screen.SetCell(3, 1, {'c', 0x74});  // red on light grey (editor status line): reverse
  screen.SetCell(4, 1, {'d', 0x30});  // black on cyan (help): reverse
  screen.SetCell(5, 1, {'e', 0x0F});  // white on black: bold
  TerminalRenderer renderer(true);
  std::string output;
  renderer.Render(screen, output);
  ModelTerminal terminal;
  terminal.Apply(output);
  EXPECT_EQ(terminal.At(1, 1).style, "0");
  EXPECT_EQ(terminal.At(2, 1).style, "0;1");
  EXPECT_EQ(terminal.At(3, 1).style, "0;7");
  EXPECT_EQ(terminal.At(4, 1).style, "0;7");
  EXPECT_EQ(terminal.At(5, 1).style, "0;1");
}

TEST(TerminalRenderer, NoticeForATerminalThatIsTooSmall) {
  TerminalRenderer renderer(false);
  std::string output;
  renderer.RenderNotice(70, 20, output);
  ModelTerminal terminal;
  terminal.Apply(output);
  EXPECT_TRUE(terminal.cleared);
  EXPECT_FALSE(terminal.cursorVisible);
  // Searching backwards from position 0 can match only there, so this asks whether the row starts
  // with the notice.
  EXPECT_EQ(terminal.RowText(1).rfind("Terminal zu klein: ZAM braucht 80 x 25 Zeichen (jetzt 70 x 20)", 0), 0u);

  // On a narrow terminal the notice is broken into lines that fit, as far as its rows go.
  const struct {
    // "80 x 25" and "(jetzt 20 x 10)" are not split: "braucht 80 x" would fit in 12 columns, yet
    // the size moves to the next line whole. A word wider than the terminal is cut, "Terminal" to
    // "Termi" at 5 columns, and lines beyond the last row are left out.
    int columns, rows;
    std::vector<std::string> lines;
  } narrow[] = {
      {20, 10, {"Terminal zu klein:", "ZAM braucht 80 x 25", "Zeichen", "(jetzt 20 x 10)"}},
      {12, 4, {"Terminal zu", "klein: ZAM", "braucht", "80 x 25"}},
      {5, 2, {"Termi", "zu"}},
  };
  for (const auto& c : narrow) {
    EXPECT_EQ(NoticeLines(c.columns, c.rows), c.lines) << c.columns << " x " << c.rows;
    output.clear();
    renderer.RenderNotice(c.columns, c.rows, output);
    ModelTerminal small;
    small.Apply(output);
    for (int row = 1; row <= static_cast<int>(c.lines.size()); ++row) {
      const std::string text = small.RowText(row);
      // RowText is always 80 characters wide, so the padding is cut off before comparing.
      EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), c.lines[static_cast<std::size_t>(row - 1)]);
    }
    // The row below must be blank, or more lines were drawn than expected.
    EXPECT_EQ(small.RowText(static_cast<int>(c.lines.size()) + 1), std::string(80, ' '));
  }

  // After the notice the next frame repaints everything.
  Screen screen;
  output.clear();
  // The notice has overwritten the screen, so the renderer may no longer rely on cells it sent
  // earlier.
  renderer.Render(screen, output);
  ModelTerminal after;
  after.Apply(output);
  EXPECT_EQ(after.glyphsWritten, kScreenCells);
}

}  // namespace
}  // namespace zam::platform
