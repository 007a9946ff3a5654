// Command lines longer than what is left of the pane's row: the line runs on over the following
// rows, the pane scrolls once per new row, and the editing keys work across the row boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/InputLine.h"
#include "platform/ScriptedConsole.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

constexpr int kPaneWidth = 39;  // the command pane: screen columns 41..79, rows 5..12
constexpr int kPaneRows = 8;
constexpr int kPaneLeft = 41;
constexpr int kPaneTop = 5;

const std::string kHint = "  <Q> = Ende           <F1> = Hilfe";

// The 44-character line of a typical load command, and a 250-character one with blanks in it.
const std::string kShortLine = "L /home/student/kurs-8085/ampel/ampel.hex /H";
std::string LongLine() {
  std::string path;
  for (int i = 0; path.size() < 245; ++i) path += "/ordner" + std::to_string(i);
  return "L " + path.substr(0, 245) + " /H";
}

// Where the prompt stands: in the middle of the pane (the first prompt, pane row 3) or on its last
// row (after five empty lines). The keys that get there and the pane rows above the prompt.
struct Start {
  const char* name;
  std::string keys;
  std::vector<std::string> above;
};
const Start kStarts[] = {
    {"middle", "", {kHint, ""}},
    {"last row", "<Enter><Enter><Enter><Enter><Enter>", {kHint, "", ">", ">", ">", ">", ">"}},
};

// What the pane must show with `line` typed after the prompt and the edit position at `position`:
// the rows above, then '>' and the line cut into rows of the pane's width, with one row more when
// the cell behind the line's end starts a row (the cursor stood there). The pane keeps its last
// rows. Also the cursor's cell in screen coordinates.
struct Layout {
  std::vector<std::string> pane;
  int cursorColumn = 0;
  int cursorRow = 0;
};
Layout Expected(const std::vector<std::string>& above, const std::string& line, int position) {
  const std::string cells = ">" + line;
  std::vector<std::string> rows = above;
  const int lineRow = static_cast<int>(rows.size());
  for (std::size_t at = 0; at <= cells.size(); at += kPaneWidth) rows.push_back(cells.substr(at, kPaneWidth));
  if (rows.back().empty() && cells.size() % kPaneWidth != 0) rows.pop_back();
  const int dropped = std::max(0, static_cast<int>(rows.size()) - kPaneRows);
  rows.erase(rows.begin(), rows.begin() + dropped);
  rows.resize(kPaneRows);
  for (auto& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  Layout layout;
  layout.pane = rows;
  layout.cursorColumn = kPaneLeft + position % kPaneWidth;
  layout.cursorRow = kPaneTop + lineRow - dropped + position / kPaneWidth;
  return layout;
}

void ExpectLayout(const ProgramRun& run, const Layout& expected, const std::string& what) {
  EXPECT_EQ(run.CommandPane(), expected.pane) << what;
  EXPECT_EQ(run.screen().ScreenCursorColumn(), expected.cursorColumn) << what;
  EXPECT_EQ(run.screen().ScreenCursorRow(), expected.cursorRow) << what;
}

std::string Repeat(const char* key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

TEST(LongCommandLine, TypedLineRunsOnOverTheRowsBelow) {
  for (const Start& start : kStarts)
    for (const std::string& line : {kShortLine, LongLine()}) {
      ProgramHarness harness;
      const auto run = harness.Run(start.keys + line);
      ASSERT_TRUE(run.keysRanOut);
      const int end = static_cast<int>(line.size()) + 1;
      ExpectLayout(run, Expected(start.above, line, end),
                   std::string(start.name) + ", " + std::to_string(line.size()) + " characters");
    }
}

TEST(LongCommandLine, CursorKeysCrossTheRowBoundary) {
  // Position 38 is the last cell of the prompt's row, 39 the first of the next one.
  for (const std::string& line : {kShortLine, LongLine()}) {
    const int length = static_cast<int>(line.size());
    const std::string toEnd = "<End>";
    const std::string to38 = "<Home>" + Repeat("<Right>", 37);
    const struct {
      std::string keys;
      int position;
    } cases[] = {
        {"<Home>", 1},
        {"<Home>" + toEnd, length + 1},
        {to38, 38},
        {to38 + "<Right>", 39},
        {to38 + "<Right><Left>", 38},
        {toEnd + Repeat("<Left>", length - 38), 39},
        {"<C-Left>", length - 1},  // the start of "/H"
        {"<C-Left><C-Left>", 3},   // the start of the path, rows above
        {"<Home><C-Right>", 3},    // behind "L "
        {"<Home><C-Right><C-Right>", length - 1},
        {"<Home><C-Right><C-Right><C-Right>", length + 1},
    };
    for (const Start& start : kStarts)
      for (const auto& c : cases) {
        ProgramHarness harness;
        const auto run = harness.Run(start.keys + line + c.keys);
        ExpectLayout(run, Expected(start.above, line, c.position),
                     std::string(start.name) + ", " + std::to_string(length) + " characters, keys " + c.keys);
      }
  }
}

TEST(LongCommandLine, EditingAcrossTheRowBoundary) {
  const std::string to39 = "<Home>" + Repeat("<Right>", 38);
  for (const std::string& line : {kShortLine, LongLine()}) {
    auto without = [&](std::size_t index) { return std::string(line).erase(index, 1); };
    auto with = [&](std::size_t index, char c) { return std::string(line).insert(index, 1, c); };
    std::string replaced = line;
    replaced[38] = 'Q';
    const struct {
      std::string keys;
      std::string shown;
      int position;
    } cases[] = {
        {to39 + "<BS>", without(37), 38},   // removes the last character of the first row
        {to39 + "<Del>", without(38), 39},  // removes the first character of the second row
        {to39 + "<Left><Del>", without(37), 38},
        {to39 + "<Ins>Q", with(38, 'Q'), 40},  // everything behind it moves one cell on
        {to39 + "Q", replaced, 40},
        {"<End><BS>", line.substr(0, line.size() - 1), static_cast<int>(line.size())},
        {"<Esc>", "", 1},  // every row of the line is blanked
        {"<Esc>ok", "ok", 3},
    };
    for (const Start& start : kStarts)
      for (const auto& c : cases) {
        ProgramHarness harness;
        const auto run = harness.Run(start.keys + line + c.keys);
        // The rows the line took stay the line's: what was above scrolled away once, for the
        // longest the line has been.
        Layout expected = Expected(start.above, line, 1);
        const Layout now = Expected(start.above, c.shown, c.position);
        const int firstLineRow = expected.cursorRow - kPaneTop;
        for (int row = firstLineRow; row < kPaneRows; ++row) {
          const auto index = static_cast<std::size_t>(row - firstLineRow) * kPaneWidth;
          const std::string cells = ">" + c.shown;
          std::string text = index < cells.size() ? cells.substr(index, kPaneWidth) : "";
          expected.pane[static_cast<std::size_t>(row)] = text.erase(text.find_last_not_of(' ') + 1);
        }
        expected.cursorColumn = now.cursorColumn;
        expected.cursorRow = expected.cursorRow + c.position / kPaneWidth;
        ExpectLayout(run, expected,
                     std::string(start.name) + ", " + std::to_string(line.size()) + " characters, keys " + c.keys);
      }
  }
}

TEST(LongCommandLine, AnswerFollowsTheLineAndTheLineIsReturnedWhole) {
  // An unknown command of 44 and 250 characters at the last row: the answer stands right below the
  // line's last row, the next prompt below it, and nothing of the line is repeated.
  for (const int length : {44, 250}) {
    const std::string line(static_cast<std::size_t>(length), 'N');
    ProgramHarness harness;
    const auto run = harness.Run(kStarts[1].keys + line + "<Enter>");
    std::vector<std::string> rows = kStarts[1].above;
    const std::string cells = ">" + line;
    for (std::size_t at = 0; at < cells.size(); at += kPaneWidth) rows.push_back(cells.substr(at, kPaneWidth));
    rows.push_back("Befehl nicht bekannt");
    rows.push_back(">");
    rows.erase(rows.begin(), rows.end() - kPaneRows);
    EXPECT_EQ(run.CommandPane(), rows) << length;
  }
  // The line as returned: 250 characters typed in a pane of 39 columns, edited on its fourth row.
  zam::platform::ScriptedConsole console(
      zam::platform::ScriptedConsole::Parse(LongLine() + "<Home>" + Repeat("<Right>", 120) + "<Ins>XY<Del><Enter>"));
  console.screen().OpenWindow(kPaneLeft, kPaneTop, 79, 12);
  console.screen().Write(">");
  std::string expected = LongLine();
  expected.insert(120, "XY");
  expected.erase(122, 1);
  EXPECT_EQ(zam::monitor::ReadInputLine(console, nullptr, {}), expected);
}

}  // namespace
