// An editor on a scripted console, without the monitor: a test gives the text and the keys, runs
// the edit loop until the keys run out (or the user leaves), and looks at the text, the cursor and
// the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/Editor.h"
#include "keys/KeyReader.h"
#include "platform/ScriptedConsole.h"

namespace zam::testing {

class EditorOnConsole {
 public:
  explicit EditorOnConsole(std::string_view keys, platform::Heap heap = {})
      : console_(platform::ScriptedConsole::Parse(keys)), keys_(console_), editor_(keys_, console_.screen(), heap) {
    keys_.InitKeyHooks();
    console_.screen().OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  }

  void SetText(const std::vector<std::string>& lines) {
    editor_.text().DisposeText();
    editor::LineNode* tail = nullptr;
    for (const std::string& line : lines) editor_.text().InsertLineAfter(tail, line);
  }

  // Runs the edit loop on the full screen. True when the user left; false when the keys ran out
  // while the loop waited for one (the screen then shows what the user would see).
  bool Run() {
    try {
      editor_.EditLoop(platform::kScreenColumns, platform::kScreenRows - 1, true);
      return true;
    } catch (const platform::InputExhausted&) {
      return false;
    }
  }

  // The stored lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const editor::LineNode* node = editor_.text().first(); node != nullptr; node = node->next)
      lines.push_back(editor::LineToCp437(node->text));
    return lines;
  }

  editor::Editor& editor() { return editor_; }
  keys::KeyReader& keys() { return keys_; }
  const editor::EditCursor& cursor() { return editor_.cursor(); }
  platform::ScriptedConsole& console() { return console_; }
  const platform::Screen& screen() const { return console_.screen(); }
  std::string Row(int row) const { return platform::ScreenRow(console_.screen(), row); }
  // Cells of one row, columns from..to, as code page 437 bytes.
  std::string Cells(int row, int from, int to) const {
    std::string text;
    for (int column = from; column <= to; ++column)
      text.push_back(static_cast<char>(screen().CellAt(column, row).character));
    return text;
  }
  std::uint8_t Attribute(int column, int row) const { return screen().CellAt(column, row).attribute; }

 private:
  platform::ScriptedConsole console_;
  keys::KeyReader keys_;
  editor::Editor editor_;
};

// Keys that put the cursor on a line and column, counted from the top of the text.
inline std::string GoTo(int line, int column) {
  std::string keys = "<C-PgUp>";
  for (int i = 1; i < line; ++i) keys += "<Down>";
  keys += "<Home>";
  for (int i = 1; i < column; ++i) keys += "<Right>";
  return keys;
}

// Keys that mark a block from (l1, c1) to (l2, c2) with ^K B and ^K K.
inline std::string MarkBlock(int l1, int c1, int l2, int c2) {
  return GoTo(l1, c1) + "<C-K>b" + GoTo(l2, c2) + "<C-K>k";
}

// The block marks a case expects afterwards.
struct ExpectedMarks {
  bool set;  // both marks set; the positions below are compared only then
  int beginLine, beginColumn, endLine, endColumn;
  bool checked = true;  // off: the case says nothing about the marks
};
inline constexpr ExpectedMarks kNoMarks = {false, 0, 0, 0, 0};

// One row of an editor case table: a text and keys, and the text and cursor they must give.
struct EditCase {
  const char* what;
  std::vector<std::string> text;
  std::string keys;
  std::vector<std::string> expected;  // the stored lines, the line being edited committed
  int line, column;
  ExpectedMarks marks = {false, 0, 0, 0, 0, false};
};

// What a table checks besides the text, the cursor and the marks.
enum class AlsoCheck {
  NoRepeatKey,        // no movement is left repeating
  StatusLineOnRowOne  // row 1 shows the status line again (after a question there)
};

// Runs each case on a fresh editor until its keys run out; a failure names the case.
inline void RunEditCases(const std::vector<EditCase>& cases, AlsoCheck also) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorOnConsole run(c.keys);
    run.SetText(c.text);
    EXPECT_FALSE(run.Run());
    run.editor().CommitLine();
    EXPECT_EQ(run.Lines(), c.expected);
    EXPECT_EQ(run.cursor().line, c.line);
    EXPECT_EQ(run.cursor().column, c.column);
    if (c.marks.checked) {
      const editor::TextModel& model = run.editor().model();
      EXPECT_EQ(model.blockBegin().set && model.blockEnd().set, c.marks.set);
      if (c.marks.set) {
        EXPECT_EQ(model.blockBegin().line, c.marks.beginLine);
        EXPECT_EQ(model.blockBegin().column, c.marks.beginColumn);
        EXPECT_EQ(model.blockEnd().line, c.marks.endLine);
        EXPECT_EQ(model.blockEnd().column, c.marks.endColumn);
      }
    }
    if (also == AlsoCheck::NoRepeatKey) {
      EXPECT_EQ(run.editor().repeatKey(), 0);
    } else {
      EXPECT_EQ(run.Row(1).substr(0, 8), "   Zeile");
    }
  }
}

}  // namespace zam::testing
