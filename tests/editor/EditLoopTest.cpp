// The edit loop on the scripted console: the status line and the text rows as the user sees them,
// every movement at the edges of the text, horizontal scrolling, block highlighting, held keys and
// the requests that function-key routines leave for the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorTestSupport.h"

using zam::testing::EditorOnConsole;

namespace {

// A text of n lines "L1", "L2", ...
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

// An 80-column row of code page 437 bytes with texts placed at the columns the status line's
// table gives.
std::string RowWith(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string row(80, ' ');
  for (const auto& [column, text] : fields) row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

TEST(EditLoop, StatusLineShowsEveryFieldAtItsColumn) {
  EditorOnConsole run("<Down><Down><End>");
  run.SetText({"first", "second", "third line"});
  run.editor().SetFileName("PROG.ZAM");
  EXPECT_FALSE(run.Run());
  // Line 3, column 11; "PROG.ZAM" ends in column 78.
  EXPECT_EQ(run.Cells(1, 1, 80), RowWith({{1, "   Zeile"},
                                          {10, "3"},
                                          {15, "Spalte"},
                                          {22, "11"},
                                          {29, "Einf\x81gen"},
                                          {44,
                                           "Einr\x81"
                                           "cken"},
                                          {71, "PROG.ZAM"}}));
  EXPECT_EQ(run.Attribute(4, 1), 0x07);   // status attribute
  EXPECT_EQ(run.Attribute(10, 1), 0x0F);  // the numbers in high intensity
  EXPECT_EQ(run.Attribute(22, 1), 0x0F);
  EXPECT_EQ(run.Attribute(29, 1), 0x07);
  EXPECT_EQ(run.Row(2), "first");
  EXPECT_EQ(run.Row(4), "third line");
  EXPECT_EQ(run.Attribute(1, 2), 0x0F);  // text attribute
  // The cursor stands on line 3's column 11: screen row 4.
  EXPECT_EQ(run.screen().ScreenCursorColumn(), 11);
  EXPECT_EQ(run.screen().ScreenCursorRow(), 4);
}

// A line number of five digits or more ends in column 13 with "Zeile" before it: "Spalte", the
// column and the mode words keep their places for any line number.
TEST(EditLoop, LargeLineNumbersKeepTheStatusLineFieldsInPlace) {
  // clang-format off
  const struct { int lines; int lastLength; std::vector<std::pair<int, std::string>> fields; } cases[] = {
      {9999,   54, {{4, "Zeile"}, {10, "9999"}, {15, "Spalte"}, {22, "55"}}},
      {98950,  54, {{3, "Zeile"}, {9, "98950"}, {15, "Spalte"}, {22, "55"}}},
      {100000, 51, {{2, "Zeile"}, {8, "100000"}, {15, "Spalte"}, {22, "52"}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<std::string> lines(static_cast<std::size_t>(c.lines), "x");
    lines.back() = std::string(static_cast<std::size_t>(c.lastLength), 'y');
    EditorOnConsole run("<C-PgDn>");
    run.SetText(lines);
    EXPECT_FALSE(run.Run());
    std::string row = RowWith({{29, "Einf\x81gen"},
                               {44,
                                "Einr\x81"
                                "cken"}});
    for (const auto& [column, text] : c.fields) row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    EXPECT_EQ(run.Cells(1, 1, 80), row);
    EXPECT_EQ(run.Attribute(c.fields[1].first, 1), 0x0F);  // the number in high intensity
    EXPECT_EQ(run.Attribute(c.fields[0].first, 1), 0x07);
  }
}

// A name too long for the room right of the mode words keeps its end and never covers them.
TEST(EditLoop, ALongFileNameKeepsItsEndAndLeavesTheModeWords) {
  EditorOnConsole run("<C-K>n");
  run.editor().SetFileName("/home/student/labor/8085/uebung3/AMPEL.ZAM");
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Cells(1, 1, 80), RowWith({{1, "   Zeile"},
                                          {10, "1"},
                                          {15, "Spalte"},
                                          {22, "1"},
                                          {29, "Einf\x81gen"},
                                          {44,
                                           "Einr\x81"
                                           "cken"},
                                          {55, "Block"},
                                          {61, "...bung3/AMPEL.ZAM"}}));
}

TEST(EditLoop, ModeSwitchesShowInTheStatusLine) {
  EditorOnConsole run("<Ins><C-Q>i<C-K>n");
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Cells(1, 1, 80), RowWith({{1, "   Zeile"},
                                          {10, "1"},
                                          {15, "Spalte"},
                                          {22, "1"},
                                          {29,
                                           "\x9A"
                                           "berschreiben"},
                                          {55, "Block"}}));
  EXPECT_FALSE(run.editor().modes().insertMode);
  EXPECT_FALSE(run.editor().modes().autoIndent);
  EXPECT_TRUE(run.editor().modes().columnBlocks);
}

TEST(EditLoop, APrefixShowsWhileItWaitsForItsSecondKey) {
  for (const char* keys : {"<C-Q>", "<C-K>"}) {
    EditorOnConsole run(keys);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Cells(1, 1, 8), std::string(keys[3] == 'Q' ? "^Q" : "^K") + " Zeile") << keys;
  }
  EditorOnConsole done("<C-Q>x");
  EXPECT_FALSE(done.Run());
  EXPECT_EQ(done.Cells(1, 1, 8), "   Zeile");
}

TEST(EditLoop, EmptyTextOpensAsOneEmptyLine) {
  EditorOnConsole run("");
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Lines(), std::vector<std::string>{""});
  EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 1    Spalte 1");
}

TEST(EditLoop, ControlCharactersShowAsBlueLetters) {
  EditorOnConsole run("");
  run.SetText({std::string("a\tb\0c\x1F", 6)});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Cells(2, 1, 6), "aIb@c_");
  for (int column : {1, 3, 5}) EXPECT_EQ(run.Attribute(column, 2), 0x0F) << column;
  for (int column : {2, 4, 6}) EXPECT_EQ(run.Attribute(column, 2), 0x01) << column;
}

TEST(EditLoop, MovementsStopAtTheEdgesOfTheText) {
  struct Case {
    const char* keys;
    std::vector<std::string> text;
    int line, column, row;
  };
  const std::string long100(100, 'x');
  // clang-format off
  const std::vector<Case> cases = {
      {"<Down>",                     {"a"},          1, 1, 1},
      {"<Up>",                       {"a", "b"},     1, 1, 1},
      {"<C-Z>",                      {"a"},          1, 1, 1},
      {"<C-W>",                      Numbered(5),    1, 1, 1},
      {"<Down><C-Z>",                Numbered(5),    2, 1, 1},   // cursor row 2 moves up to row 1
      {"<C-Z><C-Z>",                 Numbered(5),    3, 1, 1},   // row 1: the cursor goes with the text
      {"<PgDn>",                     Numbered(30),   22, 1, 1},
      {"<PgDn><PgDn>",               Numbered(30),   30, 1, 1},  // the last line goes to the top row
      {"<Down><Down><Down><Down><PgUp>", Numbered(30), 1, 1, 1},
      {"<PgDn><Down><Down><PgUp>",   Numbered(30),   3, 1, 3},
      {"<C-PgDn>",                   Numbered(30),   30, 4, 22},
      {"<C-PgDn><C-PgUp>",           Numbered(30),   1, 1, 1},
      {"<C-PgDn><C-Home>",           Numbered(30),   9, 4, 1},
      {"<C-End>",                    Numbered(30),   22, 1, 22},
      {"<C-End>",                    Numbered(5),    5, 1, 5},
      {"<Tab>",                      {"a"},          1, 8, 1},
      {"<Tab><Tab>",                 {"a"},          1, 16, 1},
      {"<End><Right><Right>",        {std::string(253, 'y')}, 1, 255, 1},
      {"<End><Tab>",                 {std::string(245, 'y')}, 1, 246, 1},
      {"<Right><Left><Left>",        {"ab"},         1, 1, 1},
      {"<End>",                      {long100},      1, 101, 1},
      {"<End><Home>",                {long100},      1, 1, 1},
      {"<C-Right>",                  {"FOO,   BAR baz"}, 1, 8, 1},
      {"<C-Right><C-Right><C-Right>", {"FOO,   BAR baz", "next"}, 1, 15, 1},
      {"<C-Right><C-Right><C-Right><C-Right>", {"FOO,   BAR baz", "next"}, 2, 1, 2},
      {"<End><C-Left>",              {"FOO,   BAR baz"}, 1, 12, 1},
      {"<Down><End><C-Left>",        {"abc", ", x"}, 2, 3, 2},
      {"<Down><Right><C-Left>",      {"abc", ", x"}, 1, 4, 1},   // no word before: end of the line above
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorOnConsole run(c.keys);
    run.SetText(c.text);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.cursor().line, c.line);
    EXPECT_EQ(run.cursor().column, c.column);
    EXPECT_EQ(run.cursor().row, c.row);
    EXPECT_EQ(run.editor().repeatKey(), 0);
  }
}

TEST(EditLoop, PagesShowTheRightLines) {
  EditorOnConsole run("<PgDn><PgDn>");
  run.SetText(Numbered(30));
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Row(2), "L30");
  EXPECT_EQ(run.Row(3), "");
  // 22 cursor rows and one more row showing the line after the lowest cursor row.
  EditorOnConsole top("");
  top.SetText(Numbered(30));
  EXPECT_FALSE(top.Run());
  EXPECT_EQ(top.Row(2), "L1");
  EXPECT_EQ(top.Row(24), "L23");
  EXPECT_EQ(top.Row(25), "");
}

TEST(EditLoop, EndOnALongLineScrollsSidewaysAndHomeScrollsBack) {
  std::string line;
  for (int i = 0; i < 100; ++i) line.push_back(static_cast<char>('0' + i % 10));
  EditorOnConsole run("<End>");
  run.SetText({line});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.editor().horizontalOffset(), 21);
  EXPECT_EQ(run.screen().ScreenCursorColumn(), 80);
  EXPECT_EQ(run.Cells(2, 1, 3), "123");  // column 22 of the text is the first shown
  EXPECT_EQ(run.Cells(2, 79, 80), "9 ");

  EditorOnConsole back("<End><Home>");
  back.SetText({line});
  EXPECT_FALSE(back.Run());
  EXPECT_EQ(back.editor().horizontalOffset(), 0);
  EXPECT_EQ(back.Cells(2, 1, 3), "012");
}

TEST(EditLoop, ASecondRunOnAShorterTextClampsTheCursor) {
  EditorOnConsole run("<C-PgDn><Esc>");
  run.SetText(Numbered(50));
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.cursor().line, 50);
  run.SetText(Numbered(10));
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.cursor().line, 10);
  EXPECT_EQ(run.cursor().row, 10);
}

TEST(EditLoop, EscAndKDAndKQLeaveThroughTheLeaveRoutine) {
  for (const char* keys : {"<Esc>", "<C-K>d", "<C-K>Q", "<C-K><C-D>"}) {
    SCOPED_TRACE(keys);
    EditorOnConsole run(keys);
    int calls = 0;
    run.editor().SetLeaveRoutine([&](zam::editor::SaveMode mode) {
      ++calls;
      EXPECT_EQ(mode, zam::editor::SaveMode::AskFirst);
    });
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(calls, 1);
  }
  // A leave routine that clears the request keeps the loop going.
  EditorOnConsole stay("<Esc>x");
  stay.editor().SetLeaveRoutine([&](zam::editor::SaveMode) { stay.editor().Post(zam::editor::LoopRequest::Stay()); });
  EXPECT_FALSE(stay.Run());
  EXPECT_EQ(stay.Lines(), std::vector<std::string>{"x"});
}

TEST(EditLoop, BlocksAreHighlightedInBothModes) {
  // A stream block from line 2, column 3 to line 4, column 5.
  const char* marks = "<Down><Right><Right><C-K>b<Down><Down><Right><Right><C-K>k";
  EditorOnConsole stream(marks);
  stream.SetText({"line one", "line two", "line three", "line four", "line five"});
  EXPECT_FALSE(stream.Run());
  auto expectRow = [](EditorOnConsole& run, int screenRow, int firstBlock, int lastBlock) {
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(run.Attribute(column, screenRow), column >= firstBlock && column <= lastBlock ? 0x70 : 0x0F)
          << "row " << screenRow << " column " << column;
  };
  expectRow(stream, 2, 0, -1);  // line 1: outside
  expectRow(stream, 3, 3, 80);  // first line: from its column to the window's edge
  expectRow(stream, 4, 1, 80);  // middle line: the whole row
  expectRow(stream, 5, 1, 4);   // last line: up to the end column
  expectRow(stream, 6, 0, -1);
  EXPECT_EQ(stream.Cells(3, 1, 8), "line two");

  EditorOnConsole columns(std::string(marks) + "<C-K>n");
  columns.SetText({"line one", "line two", "line three", "line four", "line five"});
  EXPECT_FALSE(columns.Run());
  for (int row = 3; row <= 5; ++row) expectRow(columns, row, 3, 4);
  expectRow(columns, 2, 0, -1);

  // Hidden again with ^K H.
  EditorOnConsole hidden(std::string(marks) + "<C-K>h");
  hidden.SetText({"line one", "line two", "line three", "line four", "line five"});
  EXPECT_FALSE(hidden.Run());
  for (int row = 2; row <= 6; ++row) expectRow(hidden, row, 0, -1);
}

TEST(EditLoop, APartlyVisibleBlockIsHighlightedToTheWindowEdge) {
  // Block from line 2, column 5 to line 40, column 3; the cursor ends on line 30 in row 12, so the
  // window starts with line 19, a middle line of the block.
  std::string keys = "<Down><End><C-K>b<C-PgDn><Home><Right><Right><C-K>k";
  for (int i = 0; i < 10; ++i) keys += "<Up>";
  EditorOnConsole run(keys);
  std::vector<std::string> lines = Numbered(40);
  lines[1] = "L2xx";
  run.SetText(lines);
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.cursor().line, 30);
  EXPECT_EQ(run.cursor().row, 12);
  EXPECT_EQ(run.Row(2), "L19");
  for (int column : {1, 40, 80}) EXPECT_EQ(run.Attribute(column, 2), 0x70) << column;
}

TEST(EditLoop, HeldMovementKeysRepeatAndOtherKeysAreKept) {
  // Five Downs waiting at once are taken by one held-key movement.
  EditorOnConsole held("<Down><Down><Down><Down><Down>");
  held.SetText(Numbered(30));
  EXPECT_FALSE(held.Run());
  EXPECT_EQ(held.cursor().line, 6);
  EXPECT_EQ(held.editor().repeatKey(), 0);
  EXPECT_EQ(held.Row(2), "L1");  // the window is drawn in full once the keys stop

  // A character typed while a movement redraws is handled next, not lost.
  EditorOnConsole typed("<Down>x<Down>y");
  typed.SetText(Numbered(3));
  EXPECT_FALSE(typed.Run());
  EXPECT_EQ(typed.Lines(), (std::vector<std::string>{"L1", "xL2", "Ly3"}));

  // Home while PgDn redraws arrives as its two control codes, in order.
  EditorOnConsole pair("<PgDn><End><Home>z");
  pair.SetText(Numbered(30));
  EXPECT_FALSE(pair.Run());
  EXPECT_EQ(pair.cursor().line, 22);
  EXPECT_EQ(pair.Lines()[21], "zL22");
}

TEST(EditLoop, FunctionKeyRoutinesRunAndTheirRequestsReachTheLoop) {
  EditorOnConsole run("<F2><F4>");
  run.SetText(Numbered(30));
  int saves = 0;
  run.keys().SetFunctionKeyHook(2, [&saves] { ++saves; });
  // F4 asks for line 20, column 3 in text row 5, with a message on row 1.
  run.keys().SetFunctionKeyHook(4, [&run] {
    run.editor().Post(zam::editor::LoopRequest::MoveTo({3, 5, 20}));
    run.editor().Post(zam::editor::LoopRequest::Message(" Ein Hinweis"));
  });
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(run.Lines(), Numbered(30));  // the 10 that a function key gives changes nothing
  EXPECT_EQ(run.cursor().line, 20);
  EXPECT_EQ(run.cursor().column, 3);
  EXPECT_EQ(run.cursor().row, 5);
  EXPECT_EQ(run.Row(6), "L20");
  EXPECT_EQ(run.Row(1), " Ein Hinweis");
}

TEST(EditLoop, AMoveAskedForByAFunctionKeyKeepsTheChangeOnTheCursorsLine) {
  // ^Q Y leaves its deletion in the line buffer; a function key that asks for another place (F4
  // to an error) must not throw it away.
  EditorOnConsole run("<Right><Right><C-Q>y<F4>");
  run.SetText({"abcdef", "second"});
  run.keys().SetFunctionKeyHook(4, [&run] { run.editor().Post(zam::editor::LoopRequest::MoveTo({1, 2, 2})); });
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Lines(), (std::vector<std::string>{"ab", "second"}));
  EXPECT_EQ(run.Row(2), "ab");
  EXPECT_EQ(run.cursor().line, 2);
}

TEST(EditLoop, AFunctionKeyReadDuringARepeatSeesTheLineTheCursorIsOn) {
  // A key that arrives while a held movement or Ctrl-Y redraws is read there, and a function key
  // runs its routine at once. F2 commits the line buffer before it saves: the buffer must be the
  // cursor's new line then, or the old line's text would be written over it.
  std::vector<std::string> withoutFirst = Numbered(30);
  withoutFirst.erase(withoutFirst.begin());
  // clang-format off
  const struct {
    const char* keys;
    std::vector<std::string> lines;
  } cases[] = {
      {"<Down><F2>",       Numbered(30)},
      {"<PgDn><F2>",       Numbered(30)},
      {"<C-Z><F2>",        Numbered(30)},
      {"<Down><Up><F2>",   Numbered(30)},
      {"<C-Y><F2>",        withoutFirst},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorOnConsole run(c.keys);
    run.SetText(Numbered(30));
    std::vector<std::string> saved;
    run.keys().SetFunctionKeyHook(2, [&run, &saved] {
      run.editor().CommitLine();
      saved = run.Lines();
    });
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(saved, c.lines);
    EXPECT_EQ(run.Lines(), c.lines);
  }
}

TEST(EditLoop, ShortMemoryWarnsAtEveryKey) {
  EditorOnConsole run("a", zam::platform::Heap{1100});
  run.SetText({std::string(100, 'x')});  // 113 bytes leave 987, below the reserve of 1000
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Row(1).substr(0, 14), "Speicher Voll!");
  EXPECT_EQ(run.console().beepCount(), 2);  // before the first key and again after it

  // A message for row 1 (a refused save says why) stays readable behind the warning.
  EditorOnConsole message("<F2>", zam::platform::Heap{1100});
  message.SetText({std::string(100, 'x')});
  message.keys().SetFunctionKeyHook(2, [&message] {
    message.editor().Post(
        zam::editor::LoopRequest::Message(" Text nur teilweise geladen, nicht gespeichert: " + std::string(40, 'N')));
  });
  EXPECT_FALSE(message.Run());
  EXPECT_EQ(message.Row(1), "Speicher Voll! Text nur teilweise geladen, nicht gespeichert: " + std::string(17, 'N'));
  EXPECT_EQ(message.Row(2), std::string(100, 'x').substr(0, 80));
}

}  // namespace
