// The help file and the documentation as they are built beside the program: a section for every
// topic and command word the program can ask for, related topics that lead to sections, boxes that
// the viewer can open and that hold their text, and nothing in either file that a reader would stop
// at or show as a control glyph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "common/Text.h"
#include "help/HelpFile.h"
#include "help/HelpViewer.h"

using zam::common::ToUpperAscii;
using zam::help::FindSection;
using zam::help::HelpSection;

namespace {

std::string ReadBuilt(const char* name) {
  const auto path = std::filesystem::path(ZAM_BINARY).parent_path() / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& HelpFile() {
  static const std::string file = ReadBuilt("ZAM.HLP");
  return file;
}

std::optional<HelpSection> Section(std::string_view name) { return FindSection(HelpFile(), "#" + ToUpperAscii(name)); }

// What the program itself asks for: the context topics of the monitor and the editor.
constexpr const char* kTopics[] = {"Hilfe", "A", "ASM", "E", "Editor", "Q", "EditSpeichern", "NoListing", "Suchen"};

// Every command word of the monitor, in the forms a user types them; F1 after each looks up its
// title.
constexpr const char* kCommandWords[] = {
    "!",   "5",   "6",      "7",  "?",   "H",  "HELP", "A",      "ASM", "BC",   "BP", "C",         "CLS",
    "D",   "DIS", "DC",     "DI", "E",   "ED", "EDIT", "EDITOR", "F",   "G",    "I",  "KOMPATVAL", "L",
    "MEM", "M",   "O",      "P1", "P2",  "P",  "Q",    "RESET",  "REG", "RAND", "R",  "TA",        "TASM",
    "T",   "UP",  "UPDATE", "U",  "VER", "WP", "WP.",  "WC",     "W?",  "W",    "",
};

TEST(HelpFileContent, EveryTopicAndTitleHasItsSection) {
  ASSERT_FALSE(HelpFile().empty());
  for (const char* topic : kTopics) EXPECT_TRUE(Section(topic)) << "topic " << topic;
  for (const char* word : kCommandWords) {
    const std::string title = zam::help::HelpTitleFor(word);
    EXPECT_TRUE(Section(title)) << "command word '" << word << "', title " << title;
  }
  EXPECT_TRUE(Section("NOTFOUND"));
}

TEST(HelpFileContent, SectionsLeadToSectionsAndFitTheScreen) {
  const std::vector<std::string> names = zam::help::SectionNames(HelpFile());
  ASSERT_GT(names.size(), 40u);
  std::set<std::string> seen;
  for (const std::string& name : names) {
    SCOPED_TRACE("section " + name);
    EXPECT_TRUE(seen.insert(ToUpperAscii(name)).second) << "a second section of that name is never shown";
    const std::optional<HelpSection> section = Section(name);
    ASSERT_TRUE(section);

    // Related topics: each names a section and can be chosen by its first letter ("zurück" too).
    std::set<char> letters;
    for (const std::string& entry : section->entries) {
      if (entry != section->entries.back()) {
        EXPECT_TRUE(Section(entry)) << "entry " << entry;
      }
      EXPECT_TRUE(letters.insert(ToUpperAscii(entry.substr(0, 1))[0]).second) << "letter of " << entry << " taken";
    }

    // Both boxes are rectangles the popup stack opens: on the screen, at least 4 x 4 cells.
    const auto [left, top, right, bottom] = section->box;
    EXPECT_TRUE(left >= 1 && top >= 1 && right <= 80 && bottom <= 25)
        << left << " " << top << " " << right << " " << bottom;
    EXPECT_TRUE(right - left >= 3 && bottom - top >= 3);
    const int count = static_cast<int>(section->entries.size());
    const int listLeft = right - 12, listTop = bottom - count - 4;
    EXPECT_GT(listLeft, left) << "list box inside the text box";
    EXPECT_GT(listTop, top) << "list box inside the text box";

    // The text fits the box: no line wraps (a line as wide as the box wraps, so one column stays
    // free), the line end after the last line does not scroll, and nothing stands under the list.
    const int width = right - left - 1, height = bottom - top - 1;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = section->text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(section->text.substr(start, end - start));
    EXPECT_EQ(start, section->text.size()) << "the text ends with a line end before its '#'";
    EXPECT_LE(static_cast<int>(lines.size()), height - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = top + 1 + static_cast<int>(i);
      std::string line = lines[i];
      line.erase(line.find_last_not_of(' ') + 1);
      EXPECT_LE(static_cast<int>(lines[i].size()), width - 1) << "line " << i + 1 << ": " << lines[i];
      if (row >= listTop && row <= bottom - 1) {
        EXPECT_LT(left + static_cast<int>(line.size()), listLeft) << "under the list: " << line;
      }
    }
  }
}

TEST(HelpFileContent, GoSaysThatAHaltNeedsC) {
  const std::optional<HelpSection> go = Section("Go");
  ASSERT_TRUE(go);
  EXPECT_NE(go->text.find("HLT"), std::string::npos);
  EXPECT_NE(go->text.find(" C "), std::string::npos);
}

// The documentation's command chapter has an entry for every command, each beginning a line with
// the command word.
TEST(HelpFileContent, DocumentationDescribesEveryCommand) {
  const std::string doc = ReadBuilt("ZAM.DOC");
  for (const char* word :
       {"!",     "5",   "6",    "7", "H",  "A",         "ASM", "BC",  "BP",  "C",  "CLS", "DIS", "DC", "DI",
        "E",     "ED",  "F",    "G", "I",  "KOMPATVAL", "L",   "MEM", "M",   "O",  "P1",  "P2",  "P",  "Q",
        "RESET", "REG", "RAND", "R", "TA", "T",         "UP",  "U",   "VER", "WP", "WC",  "W?",  "W"}) {
    const std::string line = std::string("\r\n") + word;
    const bool found = doc.find(line + " ") != std::string::npos || doc.find(line + "\r\n") != std::string::npos;
    EXPECT_TRUE(found) << word;
  }
}

// Both files are code page 437 text with CR LF line ends: no control byte that a reader stops at
// (Ctrl-Z) or shows as a glyph, and no lone line-end byte.
TEST(HelpFileContent, PlainTextInCodePage437) {
  for (const char* name : {"ZAM.HLP", "ZAM.DOC"}) {
    const std::string bytes = ReadBuilt(name);
    ASSERT_GT(bytes.size(), 1000u) << name;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << name << " at " << i;
      } else if (byte == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " at " << i;
      } else {
        ASSERT_GE(byte, 32) << name << " at " << i;
        ASSERT_NE(byte, 127) << name << " at " << i;
      }
    }
  }
}

}  // namespace
