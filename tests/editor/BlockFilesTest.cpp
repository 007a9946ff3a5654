// ^K W and ^K R: the block file's bytes for each kind of block, reading a file back as the block,
// the repeated question for a missing file, and a write that fails or replaces a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditorTestSupport.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using zam::testing::EditorOnConsole;
using zam::testing::GoTo;
using zam::testing::MarkBlock;

namespace {

using Lines = std::vector<std::string>;

struct BlockFiles : ::testing::Test {
  // The block files go to the current directory: a scratch folder of the test's own.
  zam::testing::ScratchFolder folder{"zam-blockfiles-", zam::testing::ScratchFolder::Cwd::Enter};
  std::string Read(const std::string& name) const { return folder.Read(name); }
  void Write(const std::string& name, std::string_view bytes) const { folder.Write(name, bytes); }
};

TEST_F(BlockFiles, WrittenForEachKindOfBlock) {
  struct Case {
    const char* what;
    Lines text;
    std::string marks;
    std::string bytes;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"two whole lines", {"L1", "L2", "XY"}, MarkBlock(1, 1, 3, 1), "L1\r\nL2\r\n\r\n"},
      {"columns 3 to 5 of one line", {"abcdefgh"}, MarkBlock(1, 3, 1, 6), "cde"},
      {"a stream ending inside a line", {"abcd", "efgh", "ijkl"}, MarkBlock(1, 3, 3, 3), "cd\r\nefgh\r\nij"},
      {"columns over three lines", {"abcdef", "gh", "ijklmn"}, "<C-K>n" + MarkBlock(1, 2, 3, 4), "bc\r\nh\r\njk"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorOnConsole run(c.marks + "<C-K>wBLOCK.TXT<Enter>");
    run.SetText(c.text);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(Read("BLOCK.TXT"), c.bytes);
    EXPECT_EQ(run.Lines(), c.text);
    EXPECT_FALSE(run.editor().textModified());
    fs::remove("BLOCK.TXT");
    fs::remove("BLOCK.BAK");
  }
}

TEST_F(BlockFiles, ReadBackAtTheSamePlaceGivesTheBlock) {
  EditorOnConsole run(MarkBlock(1, 1, 3, 1) + "<C-K>wB.TXT<Enter>" + GoTo(3, 2) + "<C-K>rB.TXT<Enter>");
  run.SetText({"L1", "L2", "XY"});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(Read("B.TXT"), "L1\r\nL2\r\n\r\n");
  EXPECT_EQ(run.Lines(), (Lines{"L1", "L2", "XL1", "L2", "Y"}));
  const auto& state = run.editor().model();
  EXPECT_EQ(state.blockBegin().line, 3);
  EXPECT_EQ(state.blockBegin().column, 2);
  EXPECT_EQ(state.blockEnd().line, 5);
  EXPECT_EQ(state.blockEnd().column, 1);
  EXPECT_EQ(run.Attribute(2, 4), 0x70);  // the inserted text is the highlighted block
  EXPECT_EQ(run.Attribute(1, 4), 0x0F);
}

TEST_F(BlockFiles, ReadingIntoOneLineAndTheQuestions) {
  Write("PART.TXT", "cde");
  Write("EMPTY.TXT", "");
  struct Case {
    const char* what;
    std::string keys;
    Lines expected;
    std::string row1;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"three characters into the line", "<Right><C-K>rPART.TXT<Enter>", {"acdebc"}, ""},
      {"a missing file asks again", "<C-K>rNOPE.TXT<Enter>", {"abc"}, "Datei zum Lesen:"},
      {"until Enter alone", "<C-K>rNOPE.TXT<Enter><Enter>", {"abc"}, ""},
      {"a directory is no file", "<C-K>r.<Enter>", {"abc"}, "Datei zum Lesen:"},
      {"an empty file changes nothing", "<C-K>rEMPTY.TXT<Enter>", {"abc"}, ""},
      {"^K W without marks asks for them", "<C-K>w", {"abc"}, "  Blockanfang <Return>"},
      {"^K W then for the end", "<C-K>w<Enter>", {"abc"}, "  Blockende <Return>"},
      {"and then for the name", "<C-K>w<Enter><Right><Enter>", {"abc"}, "Datei zum Schreiben:"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorOnConsole run(c.keys);
    run.SetText({"abc"});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Lines(), c.expected);
    if (c.row1.empty())
      EXPECT_EQ(run.Row(1).substr(0, 8), "   Zeile");
    else
      EXPECT_EQ(run.Row(1), c.row1);
  }
}

// The file's first line cannot join the cursor's line (199 + 100 characters): it stands on a line
// of its own, and the marks cover exactly the three lines read, not one line short.
TEST_F(BlockFiles, TheMarksCoverWhatWasReadWhenItsFirstLineStandsApart) {
  Write("HUNDRED.TXT",
        std::string(100, 'a') + "\r\n" + std::string(100, 'b') + "\r\n" + std::string(100, 'c') + "\r\n");
  EditorOnConsole run(GoTo(1, 200) + "<C-K>rHUNDRED.TXT<Enter>");
  run.SetText({std::string(249, 'x')});
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Lines(), (Lines{std::string(199, 'x'), std::string(100, 'a'), std::string(100, 'b'),
                                std::string(100, 'c') + std::string(50, 'x')}));
  const auto& state = run.editor().model();
  EXPECT_EQ(state.blockBegin().line, 2);
  EXPECT_EQ(state.blockBegin().column, 1);
  EXPECT_EQ(state.blockEnd().line, 4);
  EXPECT_EQ(state.blockEnd().column, 101);
}

TEST_F(BlockFiles, ReadingSwitchesColumnBlocksOff) {
  Write("PART.TXT", "cde");
  EditorOnConsole run("<C-K>n<C-K>rPART.TXT<Enter>");
  run.SetText({"abc"});
  EXPECT_FALSE(run.Run());
  EXPECT_FALSE(run.editor().modes().columnBlocks);
  EXPECT_EQ(run.Cells(1, 55, 59), "     ");
  EXPECT_EQ(run.Lines(), Lines{"cdeabc"});
}

TEST_F(BlockFiles, AnOverwrittenFileIsKeptAndAFailedWriteIsReported) {
  Write("OLD.TXT", "old contents\r\n");
  EditorOnConsole over(MarkBlock(1, 1, 1, 4) + "<C-K>wOLD.TXT<Enter>");
  over.SetText({"abcdef"});
  EXPECT_FALSE(over.Run());
  EXPECT_EQ(Read("OLD.TXT"), "abc");
  EXPECT_EQ(Read("OLD.BAK"), "old contents\r\n");

  fs::create_directory("SUB");
  EditorOnConsole failed(MarkBlock(1, 1, 1, 4) + "<C-K>wSUB<Enter>");
  failed.SetText({"abcdef"});
  EXPECT_FALSE(failed.Run());
  EXPECT_EQ(failed.Row(1), " Datei kann nicht geschrieben werden: SUB");
  EXPECT_EQ(failed.console().beepCount(), 1);
  EXPECT_TRUE(fs::is_directory("SUB"));
}

TEST_F(BlockFiles, ANameLongerThanANameMayBeIsRefusedNotCut) {
  // Only 32 characters are taken: a longer name would name another file, which ^K W would write
  // over and ^K R would read. The answer is refused instead.
  const std::string name = std::string(32, 'N') + ".TXT";
  Write(name.substr(0, 32), "other\r\n");
  EditorOnConsole writing(MarkBlock(1, 1, 1, 4) + "<C-K>w" + name + "<Enter>");
  writing.SetText({"abcdef"});
  EXPECT_FALSE(writing.Run());
  EXPECT_EQ(Read(name.substr(0, 32)), "other\r\n");
  EXPECT_FALSE(fs::exists(name));
  EXPECT_EQ(writing.Row(1), " Ung\xC3\xBCltiger Dateiname: " + name);
  EXPECT_EQ(writing.console().beepCount(), 1);

  EditorOnConsole reading("<C-K>r" + name + "<Enter>");
  reading.SetText({"abc"});
  EXPECT_FALSE(reading.Run());
  EXPECT_EQ(reading.Lines(), Lines{"abc"});
  EXPECT_EQ(reading.Row(1), "Datei zum Lesen:");  // asked again
}

TEST_F(BlockFiles, ALongAnswerDoesNotStayOverTheText) {
  // The file name is typed on row 1; an answer longer than the row runs on into the text rows,
  // which must show the text again afterwards, the pending change on the cursor's line included.
  // (^K R asks again for the missing file; Enter alone ends it.)
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "^K R" : "^K W");
    const std::string keys = MarkBlock(1, 1, 3, 1) + "<C-PgUp><Right><Right><C-Q>y" + (reading ? "<C-K>r" : "<C-K>w") +
                             std::string(150, reading ? 'B' : 'A') + "<Enter>" + (reading ? "<Enter>" : "");
    EditorOnConsole run(keys);
    run.SetText({"first line", "second line", "third line"});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Row(2), "fi");
    EXPECT_EQ(run.Row(3), "second line");
    EXPECT_EQ(run.Row(4), "third line");
  }
}

}  // namespace
