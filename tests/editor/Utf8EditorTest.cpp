// A Linux student's files in the editor under ZEICHENSATZ:UTF8, through the whole program: every
// kind of file comes back byte for byte when it is loaded and saved without an edit, edits change
// only what they touch and write typed umlauts in UTF-8, the screen shows the characters as
// another editor would (tabs to the next multiple of eight, what code page 437 lacks as a blue
// placeholder), the cursor steps over a tab as over one character, and block files, the search
// and the error walk work on characters. Without the key nothing of this changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramHarness.h"

namespace {

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

constexpr const char* kUtf8Config = "ZEICHENSATZ:UTF8\n";

// Keys that visit every line of a text of `lines` lines, to the end of each and beyond it, and
// come back to the top: a file only looked at is saved as it came.
std::string WalkEveryLine(int lines) {
  std::string keys;
  for (int i = 0; i < lines; ++i) keys += "<End><Right><Right><Down>";
  return keys + "<C-PgUp>";
}

struct FileCase {
  const char* what;
  std::string bytes;
  int lines;
};

const std::vector<FileCase>& Files() {
  static const std::vector<FileCase> files = {
      {"umlauts, LF",
       "; Z\xC3\xA4hler f\xC3\xBCr die \xC3\x9C"
       "bung\n\tORG 1000H\n",
       2},
      {"umlauts, CR LF", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\r\n\xC3\xA9\xC3\xA0\r\n", 2},
      {"what code page 437 lacks", "\xE2\x82\xAC \xE2\x86\x92 \xF0\x9F\x98\x80 \xCE\xB2 \xE2\x98\xBA a\xCC\x88\n", 1},
      {"bytes that are no UTF-8", "Z\x84hler \xC3\n\xFF\xFE\xC0\xAF\xED\xA0\x80\n", 2},
      {"tabs", "\tMVI\tA,5\t; \xC3\xB6\n\t\t\n", 2},
      {"CR only", "eins\rzwei\r", 2},
      {"mixed line ends", "a\r\nb\nc\rd", 4},
      {"no line end at the end", "NOP\nHLT", 2},
      {"empty", "", 1},
      {"one empty line", "\n", 1},
      {"Ctrl-Z and NUL",
       std::string("a\x1A"
                   "b\n\x1A\nc\0d\n",
                   10),
       3},
      {"trailing blanks", "abc   \n   \n\t \n", 3},
      {"byte order mark", "\xEF\xBB\xBF; x\r\n", 1},
      {"a line of 600 characters",
       std::string(300, 'x') + std::string(150, '\t') + "\xC3\xA4" + std::string(149, 'y') + "\n", 3},
      {"a line of 255 and one of 256", std::string(255, 'a') + "\n" + std::string(256, 'b') + "\n", 3},
  };
  return files;
}

TEST(Utf8Editor, AFileLoadedAndSavedWithoutAnEditIsByteIdentical) {
  for (const FileCase& file : Files()) {
    SCOPED_TRACE(file.what);
    ProgramHarness harness;
    harness.WriteFile("CONFIG.ZAM", kUtf8Config);
    harness.WriteFile("F.ZAM", file.bytes);
    const ProgramRun run = harness.Run("ED F.ZAM<Enter>" + WalkEveryLine(file.lines) + "<F2><Esc>");
    EXPECT_TRUE(std::filesystem::exists(harness.directory() / "F.BAK"));  // F2 wrote the file
    EXPECT_EQ(harness.ReadFile("F.ZAM"), file.bytes);
  }
}

TEST(Utf8Editor, EditsChangeOnlyWhatTheyTouch) {
  struct Case {
    const char* what;
    std::string before;
    std::string keys;
    std::string after;
  };
  const std::string long600 = std::string(300, 'x') + std::string(300, 'y');
  // clang-format off
  const Case cases[] = {
      // ö typed (on the keyboard's code page 437: 94) is written C3 B6; the tab and the line ends stay.
      {"typed umlaut",   "\tMVI\tA,5\r\nHLT\r\n",  "<Right>\xC3\xB6",        "\t\xC3\xB6MVI\tA,5\r\nHLT\r\n"},
      {"typed in a new line", "A\nB\n",         "<End><Enter>\xC3\x9F",   "A\n\xC3\x9F\nB\n"},
      // The cursor steps over a tab as over one character: Del at column 2 takes the tab.
      {"tab deleted",    "x\ty\n",                "<Right><Del>",           "xy\n"},
      // The Tab key moves to the character column 8 and inserts nothing, tabs in the line or not.
      {"Tab key",        "\tab\n",                 "<Tab>x",                 "\tab    x\n"},
      {"Ctrl-P Tab",     "ab\n",                  "<Right><C-P><Tab>",      "a\tb\n"},
      {"lacking kept",   "\xE2\x82\xAC\xE2\x82\xAC\n", "<Right><Del>",      "\xE2\x82\xAC\n"},
      {"invalid kept",   "\x84\x94x\n",           "<Right><Del>",           "\x84x\n"},
      // A line split keeps its end on its second part; new lines take the file's line end.
      {"split, CR LF",   "ab\r\ncd",              "<Right><Enter>",         "a\r\nb\r\ncd"},
      {"joined, mixed",  "ab\r\ncd\n",            "<End><Del>",             "ab cd\n"},
      {"line deleted",   "a\rb\rc\r",             "<Down><C-Y>",            "a\rc\r"},
      {"appended after the last line", "x",        "<End><Enter>y",          "x\ny"},
      {"new file",       "",                      "NOP<Enter>HLT",          "NOP\nHLT\n"},
      // Enter with indentation on indents the new line with the tabs and blanks of the one above.
      {"indented by tabs", "\t  MVI\tA,5\n",        "<End><Enter>HLT",        "\t  MVI\tA,5\n\t  HLT\n"},
      // An edited line loses its trailing blanks, as ever; the others keep theirs.
      {"trailing blanks", "a  \nb  \n",           "x",                      "xa\nb  \n"},
      // A long line's pieces stand apart once one of them is gone.
      {"piece deleted",  long600 + "\n",          "<Down><C-Y>",            std::string(255, 'x') + "\n" + std::string(90, 'y') + "\n"},
      {"piece edited",   long600 + "\n",          "<Down><Del>",            std::string(255, 'x') + std::string(44, 'x') + std::string(300, 'y') + "\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramHarness harness;
    harness.WriteFile("CONFIG.ZAM", kUtf8Config);
    if (!c.before.empty()) harness.WriteFile("F.ZAM", c.before);
    const ProgramRun run = harness.Run("ED F.ZAM<Enter>" + c.keys + "<F2><Esc>");
    EXPECT_EQ(harness.ReadFile("F.ZAM"), c.after);
  }
}

TEST(Utf8Editor, TheScreenShowsTheCharactersAsAnotherEditorDoes) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  harness.WriteFile("F.ZAM",
                    "; Z\xC3\xA4hler\tf\xC3\xBCr\n"
                    "\tMVI\tA,5\n"
                    "\xE2\x82\xAC=\xE2\x98\xBA \x84\x1A\n");
  const ProgramRun run = harness.Run("ED F.ZAM<Enter><Down><Right>");
  ASSERT_TRUE(run.keysRanOut);
  // "; Zähler" is eight characters: the tab runs to column 16.
  EXPECT_EQ(run.Row(2), "; Zähler        für");
  EXPECT_EQ(run.Row(3), "        MVI     A,5");
  // € (not in the code page) as the placeholder ■, the smiley as its glyph, the code page 437 ä (no
  // UTF-8) as ä and Ctrl-Z as Z: the three that are no plain text blue on black.
  EXPECT_EQ(run.Row(4), "■=☺ äZ");
  EXPECT_EQ(run.screen().CellAt(1, 4).attribute, 0x01);
  EXPECT_EQ(run.screen().CellAt(3, 4).attribute, 0x1E);
  EXPECT_EQ(run.screen().CellAt(5, 4).attribute, 0x01);
  EXPECT_EQ(run.screen().CellAt(6, 4).attribute, 0x01);
  // The cursor, one step right of the tab, counts characters on the status line and stands where
  // the tab's blanks end.
  EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 2    Spalte 2");
  EXPECT_EQ(run.screen().ScreenCursorColumn(), 9);
}

TEST(Utf8Editor, SidewaysTheWindowFollowsTheDisplayColumn) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  // Eleven tabs run to display column 89: the window scrolls when the cursor gets there.
  harness.WriteFile("F.ZAM", std::string(11, '\t') + "X\n");
  const ProgramRun run = harness.Run("ED F.ZAM<Enter><End>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1).substr(0, 23), "   Zeile 1    Spalte 13");
  const int x = run.screen().ScreenCursorColumn();
  EXPECT_EQ(run.Row(2).substr(static_cast<std::size_t>(x - 2), 1), "X");
}

TEST(Utf8Editor, BlockFilesSearchAndTheManual) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  harness.WriteFile("F.ZAM",
                    "Gr\xC3\xBC\xC3\x9F"
                    "e\r\n\xE2\x82\xAC\tx\r\nende\r\n");
  harness.WriteFile("TEIL.ZAM", "\xC3\xB6l\nund \xE2\x86\x92\n");
  // ^K W writes the block in UTF-8 with the text's line end; ^K R reads UTF-8 in.
  const ProgramRun block = harness.Run(
      "ED F.ZAM<Enter><C-K>B<Down><Down><C-K>K<C-K>WBLOCK.ZAM<Enter>"
      "<C-PgDn><C-K>RTEIL.ZAM<Enter><F2><Esc>");
  // (A block that ends at a line end ends in an empty line.)
  EXPECT_EQ(harness.ReadFile("BLOCK.ZAM"),
            "Gr\xC3\xBC\xC3\x9F"
            "e\r\n\xE2\x82\xAC\tx\r\n\r\n");
  EXPECT_EQ(harness.ReadFile("F.ZAM"),
            "Gr\xC3\xBC\xC3\x9F"
            "e\r\n\xE2\x82\xAC\tx\r\nende\xC3\xB6l\r\nund \xE2\x86\x92\r\n");
  // ^Q F with a typed ß finds the UTF-8 one; the cursor stands behind it (column 5).
  const ProgramRun search = harness.Run("ED F.ZAM<Enter><C-Q>F\xC3\x9F<Enter><Enter>");
  EXPECT_EQ(search.Row(1).substr(0, 22), "   Zeile 1    Spalte 5");
  // The manual is the program's own code page 437 file, and shows as ever.
  const ProgramRun manual = harness.Run("ED ZAM.DOC<Enter>");
  std::string text;
  for (int row = 2; row <= 25; ++row) text += manual.Row(row) + "\n";
  EXPECT_NE(text.find("ü"), std::string::npos) << text;
  EXPECT_EQ(text.find("■"), std::string::npos) << text;
}

TEST(Utf8Editor, F4PutsTheCursorOnTheCharacterInError) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "ZEICHENSATZ:UTF8\nSYNTAX:ERWEITERT\n");
  // The '#' is the 11th character of its line, in display column 25 (behind two tabs).
  harness.WriteFile("P.ZAM", "\tORG 1000H\n\tDB '\xC3\xA4\xC3\xA4',\t#\n");
  const ProgramRun run = harness.Run("ED P.ZAM<Enter><F9><Esc><F4>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1), " Numerischen Ausdruck erwartet");
  const ProgramRun moved = harness.Run("ED P.ZAM<Enter><F9><Esc><F4><Left>");
  EXPECT_EQ(moved.Row(1).substr(0, 23), "   Zeile 2    Spalte 11");
  EXPECT_EQ(moved.screen().ScreenCursorColumn(), 25);
  // The listing is UTF-8.
  EXPECT_NE(harness.ReadFile("P.LST").find("\tDB '\xC3\xA4\xC3\xA4',\t#\n"), std::string::npos);
}

// A block file's line of more than 255 characters comes in as lines of 255: nothing of it is
// lost, and row 1 says that it was split.
TEST(Utf8Editor, ALongLineOfABlockFileIsSplitAndSaid) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  harness.WriteFile("T.ZAM", "A\n");
  harness.WriteFile("BL.TXT", "; " + std::string(300, 'x') + "\nB\n");
  const ProgramRun run = harness.Run("ED T.ZAM<Enter><C-K>RBL.TXT<Enter>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1),
            " 1 Zeile \xC3\xBC"
            "ber 255 Zeichen geteilt: BL.TXT");
  harness.Run("ED T.ZAM<Enter><C-K>RBL.TXT<Enter><F2><Esc>");
  EXPECT_EQ(harness.ReadFile("T.ZAM"), "; " + std::string(253, 'x') + "\n" + std::string(47, 'x') + "\nBA\n");
}

// ^K W writes the pieces of a long line that stand together as the one line they are in the file.
TEST(Utf8Editor, ABlockFileKeepsALongLineWhole) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  const std::string line = "; " + std::string(300, 'x');
  harness.WriteFile("T.ZAM", line + "\nB\n");
  // The block from the line's start to the start of the next line; then one ending between the
  // two pieces (column 1 of the second), which ends inside the line.
  harness.Run("ED T.ZAM<Enter><C-K>B<Down><Down><C-K>K<C-K>WWHOLE.TXT<Enter><Esc>");
  EXPECT_EQ(harness.ReadFile("WHOLE.TXT"), line + "\n\n");
  harness.Run("ED T.ZAM<Enter><Right><C-K>B<Down><Home><C-K>K<C-K>WPART.TXT<Enter><Esc>");
  EXPECT_EQ(harness.ReadFile("PART.TXT"), line.substr(1, 254));
}

TEST(Utf8Editor, F4CountsTheLinesOfTheFileBeyondALongLine) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", kUtf8Config);
  // The line of 306 characters shows as two lines of the text; the error in the file's line 3 is in
  // the text's line 4, and so is the cursor after F4.
  harness.WriteFile("L.ZAM", "\tORG 1000H\n\tNOP ; " + std::string(300, 'x') + "\n\tMVI Q,5\n\tEND\n");
  const ProgramRun run = harness.Run("ED L.ZAM<Enter><F9><Esc><F4><Right><Left>");
  ASSERT_TRUE(run.keysRanOut);
  EXPECT_EQ(run.Row(1).substr(0, 22), "   Zeile 4    Spalte 7");
}

TEST(Utf8Editor, WithoutTheKeyTheTextIsItsBytes) {
  ProgramHarness harness;
  harness.WriteFile("F.ZAM", "Z\xC3\xA4hler\tx\n");
  const ProgramRun run = harness.Run("ED F.ZAM<Enter><Dump>\xC3\xB6<F2><Esc>");
  const std::string& dump = run.console->dumps().at(0);
  EXPECT_NE(dump.find("Z├ñhlerIx"), std::string::npos) << dump;
  EXPECT_EQ(harness.ReadFile("F.ZAM"), "\x94Z\xC3\xA4hler\tx\r\n");
}

}  // namespace
