// The editor's line list: loading and writing text files byte for byte, the list operations and
// the heap accounting that the memory reserve rests on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/TextBuffer.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zam::editor;

namespace {

struct TextFiles : ::testing::Test {
  // The files go to the current directory: a scratch folder of the test's own.
  zam::testing::ScratchFolder folder{"zam-text-", zam::testing::ScratchFolder::Cwd::Enter};
  void Write(const std::string& name, std::string_view bytes) const { folder.Write(name, bytes); }
  std::string Read(const std::string& name) const { return folder.Read(name); }
  static std::vector<std::string> Lines(const TextBuffer& text) {
    std::vector<std::string> lines;
    for (const LineNode* node = text.first(); node != nullptr; node = node->next)
      lines.push_back(zam::editor::LineToCp437(node->text));
    return lines;
  }
  // Every link of the list agrees with its neighbour's.
  static void ExpectLinked(const TextBuffer& text) {
    const LineNode* previous = nullptr;
    for (const LineNode* node = text.first(); node != nullptr; node = node->next) {
      EXPECT_EQ(node->prev, previous);
      previous = node;
    }
  }
};

TEST_F(TextFiles, LoadsEveryKindOfLineEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string long300(300, 'L');
  // clang-format off
  const std::vector<Case> cases = {
      {"last line without end",  "abc\r\ndef",            {"abc", "def"}},
      {"last line with end",     "abc\r\ndef\r\n",        {"abc", "def"}},
      {"lone LF and lone CR",    "a\nb\rc\r\n\r\nd",      {"a", "b", "c", "", "d"}},
      {"Ctrl-Z ends the text",   "one\r\ntw\x1Ao\r\nthree", {"one", "tw"}},
      {"empty file",             "",                      {}},
      {"no line end at all",     "just one line",         {"just one line"}},
      {"300 characters",         long300 + "\r\nnext\r\n", {std::string(255, 'L'), "next"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("IN.ZAM", c.bytes);
    TextBuffer text;
    EXPECT_EQ(text.LoadText("IN.ZAM"), LoadOutcome::Loaded);
    EXPECT_EQ(Lines(text), c.lines);
    ExpectLinked(text);
  }
}

TEST_F(TextFiles, RoundTripKeepsEveryByteAndEndsEachLineWithCrLf) {
  // Mixed line ends, a NUL byte, a tab, trailing blanks and every byte from 80 to FF except the
  // two that end lines in no case (CR, LF and Ctrl-Z are below 80).
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<char>(b));
  const std::string in = std::string("first\r\nNUL:\0:end\nTAB\there  \r", 28) + high.substr(0, 100) + "\r\n" +
                         high.substr(100) + "\n" + "last";
  const std::string expected = std::string("first\r\nNUL:\0:end\r\nTAB\there  \r\n", 30) + high.substr(0, 100) +
                               "\r\n" + high.substr(100) + "\r\nlast\r\n";
  Write("ROUND.ZAM", in);
  TextBuffer text;
  ASSERT_EQ(text.LoadText("ROUND.ZAM"), LoadOutcome::Loaded);
  ASSERT_EQ(text.LineCount(), 6);
  zam::platform::FileError error = -1;
  EXPECT_EQ(text.WriteText("OUT.ZAM", error), WriteOutcome::Written);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Read("OUT.ZAM"), expected);
  // Loading what was written and writing it again changes nothing.
  ASSERT_EQ(text.LoadText("OUT.ZAM"), LoadOutcome::Loaded);
  EXPECT_EQ(text.WriteText("AGAIN.ZAM", error), WriteOutcome::Written);
  EXPECT_EQ(Read("AGAIN.ZAM"), expected);
}

TEST_F(TextFiles, BinaryContentLosesNothingButWhatTheLineRulesCut) {
  // Random bytes without Ctrl-Z, with long runs between line ends: written back, every line is the
  // file's line cut to 255 bytes, ended by CR LF.
  std::mt19937 random(8085);
  std::string bytes;
  for (int i = 0; i < 200000; ++i) {
    auto byte = static_cast<char>(random() % 256);
    if (byte == 0x1A) byte = 0;
    bytes.push_back(random() % 300 == 0 ? '\n' : byte);
  }
  std::string expected;
  std::string line;
  auto endLine = [&] {
    expected += line.substr(0, 255) + "\r\n";
    line.clear();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      endLine();
    } else if (bytes[i] == '\n') {
      endLine();
    } else {
      line.push_back(bytes[i]);
    }
  }
  if (!line.empty()) endLine();
  Write("BIN.ZAM", bytes);
  TextBuffer text;
  ASSERT_EQ(text.LoadText("BIN.ZAM"), LoadOutcome::Loaded);
  zam::platform::FileError error = 0;
  ASSERT_EQ(text.WriteText("OUT.ZAM", error), WriteOutcome::Written);
  EXPECT_TRUE(Read("OUT.ZAM") == expected);
}

TEST_F(TextFiles, FilesThatAreNotRegularLoadAsNothing) {
  fs::create_directory("ADIR.ZAM");
  ASSERT_EQ(::mkfifo("PIPE.ZAM", 0600), 0);  // a reader of a FIFO without a writer would hang
  for (const char* name : {"ADIR.ZAM", "PIPE.ZAM", "MISSING.ZAM", "/dev/zero"}) {
    SCOPED_TRACE(name);
    TextBuffer text;
    EXPECT_EQ(text.LoadText(name), LoadOutcome::CannotOpen);
    EXPECT_TRUE(text.empty());
  }
}

TEST_F(TextFiles, NamesResolveAsOnAPcAndAFailedWriteLeavesTheOldFile) {
  Write("prog.zam", "old\r\n");
  TextBuffer text;
  ASSERT_EQ(text.LoadText("PROG.ZAM"), LoadOutcome::Loaded);
  EXPECT_EQ(Lines(text), std::vector<std::string>{"old"});
  LineNode* node = text.first();
  text.InsertLineAfter(node, "new");
  zam::platform::FileError error = 0;
  ASSERT_EQ(text.WriteText("PROG.ZAM", error), WriteOutcome::Written);
  EXPECT_EQ(Read("prog.zam"), "old\r\nnew\r\n");
  EXPECT_FALSE(fs::exists("PROG.ZAM"));  // the existing file of another letter case was reused

  // Kept as the backup when asked for.
  text.InsertLineAfter(node, "third");
  ASSERT_EQ(text.WriteText("PROG.ZAM", error, zam::platform::Backup::Keep), WriteOutcome::Written);
  EXPECT_EQ(Read("prog.zam"), "old\r\nnew\r\nthird\r\n");
  EXPECT_EQ(Read("PROG.BAK"), "old\r\nnew\r\n");
  // A directory in the file's place, and a device that takes nothing, are failures.
  fs::create_directory("SUB");
  EXPECT_EQ(text.WriteText("SUB", error), WriteOutcome::Failed);
  EXPECT_NE(error, 0);
  EXPECT_EQ(text.WriteText("/dev/full", error), WriteOutcome::Failed);
  EXPECT_NE(error, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);  // nothing left behind
}

TEST_F(TextFiles, ASavedFileKeepsItsPermissions) {
  // A file only its owner may read stays so when it is saved again; a new file gets the usual ones.
  Write("PRIVATE.ZAM", "secret\r\n");
  fs::permissions("PRIVATE.ZAM", fs::perms::owner_read | fs::perms::owner_write);
  TextBuffer text;
  ASSERT_EQ(text.LoadText("PRIVATE.ZAM"), LoadOutcome::Loaded);
  zam::platform::FileError error = 0;
  ASSERT_EQ(text.WriteText("PRIVATE.ZAM", error, zam::platform::Backup::Keep), WriteOutcome::Written);
  EXPECT_EQ(fs::status("PRIVATE.ZAM").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const mode_t mask = ::umask(022);
  ASSERT_EQ(text.WriteText("NEW.ZAM", error), WriteOutcome::Written);
  ::umask(mask);
  EXPECT_EQ(fs::status("NEW.ZAM").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(TextBuffer, ListOperationsKeepLinksAndCharges) {
  TextBuffer text;
  EXPECT_EQ(text.bytesInUse(), 0u);
  LineNode* tail = nullptr;
  for (const char* line : {"one", "two", "three"}) text.InsertLineAfter(tail, line);
  // Each line costs its length + 1 for the text and the node's three pointers.
  EXPECT_EQ(text.bytesInUse(), (3 + 1 + kNodeCost) + (3 + 1 + kNodeCost) + (5 + 1 + kNodeCost));
  LineNode* second = text.first()->next;
  LineNode* inserted = second;
  text.InsertLineAfter(inserted, "2b");
  EXPECT_EQ(inserted->prev, second);
  EXPECT_EQ(zam::editor::LineToCp437(inserted->next->text), "three");
  EXPECT_EQ(inserted->next->prev, inserted);
  text.RemoveLine(text.first());  // the first node: the list moves on
  EXPECT_EQ(zam::editor::LineToCp437(text.first()->text), "two");
  EXPECT_EQ(text.first()->prev, nullptr);
  EXPECT_EQ(text.LineCount(), 3);
  text.ReplaceText(text.first(), "a much longer line");
  EXPECT_EQ(text.bytesInUse(), (18 + 1 + kNodeCost) + (2 + 1 + kNodeCost) + (5 + 1 + kNodeCost));
  EXPECT_EQ(zam::editor::LineToCp437(text.NodeAt(3)->text), "three");
  EXPECT_EQ(text.NodeAt(4), nullptr);
  text.DisposeText();
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.bytesInUse(), 0u);
}

TEST(TextBuffer, FreeMemoryFollowsTheHeapAndIsCapped) {
  TextBuffer unlimited;
  EXPECT_EQ(unlimited.FreeMemory(), 32767);
  TextBuffer small(zam::platform::Heap{2000});
  EXPECT_EQ(small.FreeMemory(), 2000);
  LineNode* tail = nullptr;
  small.InsertLineAfter(tail, std::string(99, 'x'));
  EXPECT_EQ(small.FreeMemory(), 2000 - 100 - static_cast<int>(kNodeCost));
  TextBuffer big(zam::platform::Heap{100000});
  EXPECT_EQ(big.FreeMemory(), 32767);
}

TEST_F(TextFiles, ShortMemoryLoadsTheFirstLinesAndNeverWritesThemOverTheirFile) {
  // 40 lines of 49 characters cost 62 bytes each; with 2000 bytes the reserve of 1000 is reached
  // after 17 lines (17 * 62 = 1054 leaves 946).
  std::string file;
  for (int i = 0; i < 40; ++i) file += std::string(49, static_cast<char>('A' + i % 26)) + "\r\n";
  Write("BIG.ZAM", file);
  TextBuffer text(zam::platform::Heap{2000});
  EXPECT_EQ(text.LoadText("BIG.ZAM"), LoadOutcome::CutShort);
  EXPECT_EQ(text.LineCount(), 17);
  EXPECT_TRUE(text.loadedInPart());
  zam::platform::FileError error = 0;
  EXPECT_EQ(text.WriteText("big.zam", error), WriteOutcome::RefusedPartial);
  EXPECT_EQ(Read("BIG.ZAM"), file);
  // Elsewhere the loaded part can be written.
  EXPECT_EQ(text.WriteText("PART.ZAM", error), WriteOutcome::Written);
  EXPECT_EQ(Read("PART.ZAM"), file.substr(0, 17 * 51));

  // A file that fits exactly up to the reserve is whole, not cut short.
  Write("FITS.ZAM", file.substr(0, 17 * 51));
  EXPECT_EQ(text.LoadText("FITS.ZAM"), LoadOutcome::Loaded);
  EXPECT_FALSE(text.loadedInPart());
}

}  // namespace
