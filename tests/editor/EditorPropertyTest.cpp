// Random key sequences over random texts: the editor never crashes, never holds a line longer than
// 255 characters, and ends with the text and cursor of a plain model of the character and line
// commands kept here (a vector of strings and a cursor, no screen, no marks).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/EditorTestSupport.h"

using zam::testing::EditorOnConsole;
using zam::testing::GoTo;

namespace {

struct Model {
  std::vector<std::string> lines;
  std::size_t line = 0;  // index
  int column = 1;

  std::string& Current() { return lines[line]; }
  int Length() { return static_cast<int>(Current().size()); }
  static void Strip(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  void Pad(int length) {
    if (Length() < length) Current().append(static_cast<std::size_t>(length - Length()), ' ');
  }
  // Joins the next line onto the current one when the result fits; the current line is stripped
  // either way.
  void Join() {
    if (line + 1 < lines.size() && Current().size() + lines[line + 1].size() <= 255) {
      Current() += lines[line + 1];
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line) + 1);
    }
    Strip(Current());
  }

  void Type(char c) {
    if (Length() >= 255 || column >= 255) return;
    Pad(column - 1);
    Current().insert(static_cast<std::size_t>(column - 1), 1, c);
    ++column;
    Strip(Current());
  }
  void Enter() {  // insert mode, no indentation
    const std::size_t at = std::min(static_cast<std::size_t>(column - 1), Current().size());
    const std::string tail = Current().substr(at);
    Current().resize(at);
    Strip(Current());
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(line) + 1, tail);
    ++line;
    column = 1;
  }
  void Backspace() {
    if (column > 1) {
      --column;
      if (column <= Length()) Current().erase(static_cast<std::size_t>(column - 1), 1);
      Strip(Current());
    } else if (line > 0) {
      --line;
      column = Length() + 1;
      Join();
    }
  }
  void Delete() {
    if (column <= Length()) {
      Current().erase(static_cast<std::size_t>(column - 1), 1);
      Strip(Current());
    } else {
      Pad(column);
      Join();
    }
  }
  void DeleteLine() {
    if (line + 1 == lines.size())
      Current().clear();
    else
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
    column = 1;
  }
};

// One key of the script applied to the model.
void Apply(Model& model, const std::string& key) {
  const int rows = 22;
  if (key.size() == 1)
    model.Type(key[0]);
  else if (key == "<Enter>")
    model.Enter();
  else if (key == "<BS>")
    model.Backspace();
  else if (key == "<Del>")
    model.Delete();
  else if (key == "<C-Y>")
    model.DeleteLine();
  else if (key == "<Left>")
    model.column = std::max(1, model.column - 1);
  else if (key == "<Right>")
    model.column += model.column < 255 ? 1 : 0;
  else if (key == "<Up>" && model.line > 0)
    --model.line;
  else if (key == "<Down>" && model.line + 1 < model.lines.size())
    ++model.line;
  else if (key == "<Home>")
    model.column = 1;
  else if (key == "<End>") {
    model.Strip(model.Current());
    model.column = model.Length() + 1;
  } else if (key == "<Tab>" && model.column < 246)
    model.column = (model.column / 8 + 1) * 8;
  else if (key == "<PgDn>")
    model.line = std::min(model.lines.size() - 1, model.line + rows - 1);
  else if (key == "<PgUp>")
    model.line -= std::min<std::size_t>(model.line, rows - 1);
}

TEST(EditorProperty, RandomKeysMatchAPlainModel) {
  std::mt19937 random(20261222);
  const std::vector<std::string> keyNames = {"a",     "b",      " ",       "<Enter>", "<BS>",   "<Del>",
                                             "<C-Y>", "<Left>", "<Right>", "<Up>",    "<Down>", "<Home>",
                                             "<End>", "<Tab>",  "<PgUp>",  "<PgDn>"};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Model model;
    const int lineCount = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < lineCount; ++i) {
      // Mostly short lines, some near the limit so that the 255-character rules are reached.
      const std::size_t length = random() % 4 == 0 ? 240 + random() % 16 : random() % 20;
      std::string text;
      for (std::size_t k = 0; k < length; ++k) text.push_back("xy ,"[random() % 4]);
      Model::Strip(text);
      model.lines.push_back(text);
    }
    std::string script = "<C-Q>i";  // indentation off: the model does not indent
    std::vector<std::string> keys;
    for (int i = 0; i < 120; ++i) {
      keys.push_back(keyNames[random() % keyNames.size()]);
      script += keys.back();
    }
    EditorOnConsole run(script);
    run.SetText(model.lines);
    EXPECT_FALSE(run.Run());
    run.editor().CommitLine();

    for (const std::string& key : keys) Apply(model, key);
    const std::vector<std::string> lines = run.Lines();
    for (const std::string& line : lines) ASSERT_LE(line.size(), 255u);
    ASSERT_EQ(lines, model.lines) << "keys: " << script;
    EXPECT_EQ(run.cursor().line, static_cast<int>(model.line) + 1) << "keys: " << script;
    EXPECT_EQ(run.cursor().column, model.column) << "keys: " << script;
    EXPECT_GE(run.cursor().row, 1);
    EXPECT_LE(run.cursor().row, std::min(22, run.cursor().line));
  }
}

}  // namespace

namespace {

// Block operations and replacements on a model of the text as one string with '\n' between the
// lines.
struct StreamModel {
  std::string text;
  static StreamModel Of(const std::vector<std::string>& lines) {
    StreamModel model;
    for (std::size_t i = 0; i < lines.size(); ++i) model.text += (i ? "\n" : "") + lines[i];
    return model;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines(1);
    for (char c : text) {
      if (c == '\n')
        lines.emplace_back();
      else
        lines.back().push_back(c);
    }
    return lines;
  }
  std::size_t Offset(int line, int column) const {
    std::size_t offset = 0;
    for (int l = 1; l < line; ++l) offset = text.find('\n', offset) + 1;
    return offset + static_cast<std::size_t>(column - 1);
  }
};

TEST(EditorProperty, RandomBlockOperationsAndReplacementsMatchAStreamModel) {
  std::mt19937 random(14);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> lines(1 + random() % 6);
    for (std::string& line : lines)
      for (std::size_t k = random() % 9; k > 0; --k) line.push_back("abcxyz"[random() % 6]);
    StreamModel model = StreamModel::Of(lines);
    std::string script;
    for (int op = 0; op < 4; ++op) {
      const std::vector<std::string> now = model.Lines();
      // A random position inside the text (at most just behind a line's end).
      auto position = [&] {
        const int line = 1 + static_cast<int>(random() % now.size());
        const int column = 1 + static_cast<int>(random() % (now[static_cast<std::size_t>(line - 1)].size() + 1));
        return std::pair{line, column};
      };
      const auto [l1, c1] = position();
      const auto [l2, c2] = position();
      const auto [l3, c3] = position();
      const char kind = "cvyr"[random() % 4];
      if (kind == 'r') {
        // Replace everywhere without questions.
        // A pattern taken from the text, so that there is a match (a missing one would wait for Esc).
        std::vector<std::string> candidates;
        for (const std::string& line : now)
          for (std::size_t at = 0; at < line.size(); ++at) candidates.push_back(line.substr(at, 1 + random() % 2));
        if (candidates.empty()) continue;
        const std::string pattern = candidates[random() % candidates.size()];
        const std::string replacement = std::vector<std::string>{"", "Q", "QQ", "a"}[random() % 4];
        script += "<C-Q>a" + pattern + "<Enter>" + replacement + "<Enter>gn<Enter>";
        std::vector<std::string> replaced = model.Lines();
        for (std::string& line : replaced)
          for (std::size_t at = line.find(pattern); at != std::string::npos;
               at = line.find(pattern, at + replacement.size())) {
            line.replace(at, pattern.size(), replacement);
          }
        model = StreamModel::Of(replaced);
        continue;
      }
      script += GoTo(l1, c1) + "<C-K>b" + GoTo(l2, c2) + "<C-K>k" + GoTo(l3, c3) + "<C-K>" + kind;
      const std::size_t begin = model.Offset(l1, c1), end = model.Offset(l2, c2), cursor = model.Offset(l3, c3);
      if (begin >= end) continue;  // no valid block: nothing happens
      const std::string block = model.text.substr(begin, end - begin);
      if (kind == 'y') {
        model.text.erase(begin, end - begin);
      } else if (kind == 'c') {
        if (cursor > begin && cursor < end) continue;  // into the block, except at its start
        model.text.insert(cursor, block);
      } else {
        if (cursor >= begin && cursor <= end) continue;  // into the block or onto its end
        model.text.erase(begin, end - begin);
        model.text.insert(cursor > begin ? cursor - block.size() : cursor, block);
      }
    }
    EditorOnConsole run(script);
    run.SetText(lines);
    EXPECT_FALSE(run.Run());
    run.editor().CommitLine();
    for (const std::string& line : run.Lines()) ASSERT_LE(line.size(), 255u);
    ASSERT_EQ(run.Lines(), model.Lines()) << "keys: " << script;
  }
}

// Column blocks: copy, move and delete of random rectangles against the same operations on a
// vector of lines. Lines are compared without their trailing blanks: which lines lose theirs
// depends on which lines the cursor passed on its way.
TEST(EditorProperty, RandomColumnBlockOperationsMatchALineModel) {
  using Lines = std::vector<std::string>;
  auto strip = [](Lines lines) {
    for (std::string& line : lines)
      while (!line.empty() && line.back() == ' ') line.pop_back();
    return lines;
  };
  auto piece = [](const std::string& text, int from, int count) {
    if (count <= 0 || from < 1 || from > static_cast<int>(text.size())) return std::string();
    return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
  };
  std::mt19937 random(84);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Lines lines(1 + random() % 7);
    for (std::string& line : lines)
      for (std::size_t k = random() % 11; k > 0; --k) line.push_back("abcxyz"[random() % 6]);
    Lines model = lines;
    std::string script = "<C-K>n";
    for (int op = 0; op < 4; ++op) {
      model = strip(model);
      auto position = [&] {
        const int line = 1 + static_cast<int>(random() % model.size());
        const int column = 1 + static_cast<int>(random() % (model[static_cast<std::size_t>(line - 1)].size() + 3));
        return std::pair{line, column};
      };
      const auto [bl, bc] = position();
      const auto [el, ec] = position();
      auto [cl, cc] = position();
      const char kind = "cvy"[random() % 3];
      script += GoTo(bl, bc) + "<C-K>b" + GoTo(el, ec) + "<C-K>k" + GoTo(cl, cc) + "<C-K>" + kind;
      if (!(bl < el || (bl == el && bc < ec))) continue;  // no valid block: nothing happens
      const int width = ec - bc;
      const bool inBlock = bl <= cl && cl <= el && bc <= cc && cc <= ec;
      if (kind == 'c' && inBlock && !(cl == bl && cc == bc)) continue;
      if (kind == 'v' && ((inBlock && cc != bc) || (cl == el && cc == ec))) continue;
      const Lines before = model;
      if (kind != 'c') {
        for (int l = bl; l <= el; ++l) {
          std::string& line = model[static_cast<std::size_t>(l - 1)];
          if (width > 0 && bc <= static_cast<int>(line.size()))
            line.erase(static_cast<std::size_t>(bc - 1), static_cast<std::size_t>(width));
        }
      }
      if (kind == 'y') continue;
      if (kind == 'v' && bl <= cl && cl <= el && cc > bc) cc -= width;
      for (int i = 0; i <= el - bl; ++i) {
        const auto at = static_cast<std::size_t>(cl - 1 + i);
        if (at == model.size()) model.emplace_back();
        std::string& line = model[at];
        if (static_cast<int>(line.size()) < cc - 1) line.resize(static_cast<std::size_t>(cc - 1), ' ');
        std::string text = piece(before[static_cast<std::size_t>(bl - 1 + i)], bc, width);
        // A rectangle is padded to its width; a block on one line is a stretch of that line.
        if (bl < el && static_cast<int>(text.size()) < width) text.resize(static_cast<std::size_t>(width), ' ');
        line.insert(static_cast<std::size_t>(cc - 1), text);
      }
    }
    EditorOnConsole run(script);
    run.SetText(lines);
    EXPECT_FALSE(run.Run());
    run.editor().CommitLine();
    ASSERT_EQ(strip(run.Lines()), strip(model)) << "text: " << ::testing::PrintToString(lines) << " keys: " << script;
  }
}

}  // namespace
