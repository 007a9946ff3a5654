// Every example of the help file, the manual, the README and the manual page that is a command, a
// key sequence or a shell command runs here as written, and shows what its text says (the blocks
// beside the examples, see DocumentationExamples.h). Examples of a recognisable form (the help's
// "Beispiel:" lines, the manual's indented command lines, the code blocks that run zam) must each
// have their block, so that a new one cannot be left out.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "docs/DocumentationExamples.h"

namespace {

namespace fs = std::filesystem;
using zam::docs::Example;
using zam::docs::TextKind;

struct Text {
  const char* path;
  TextKind kind;
};
constexpr Text kTexts[] = {
    {"data/ZAM.HLP", TextKind::HelpText},
    {"data/ZAM.DOC", TextKind::HelpText},
    {"README.md", TextKind::Markdown},
    {"doc/zam.1", TextKind::ManPage},
};

std::string ReadSource(const std::string& path) {
  std::ifstream in(fs::path(ZAM_SOURCE_DIR) / path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Found {
  std::vector<Example> examples;
  std::vector<std::string> faults;
};

const Found& AllExamples() {
  static const Found found = [] {
    Found all;
    for (const Text& text : kTexts) {
      std::vector<Example> examples = zam::docs::FindExamples(text.path, ReadSource(text.path), text.kind, all.faults);
      all.examples.insert(all.examples.end(), examples.begin(), examples.end());
    }
    return all;
  }();
  return found;
}

zam::docs::RunSetting Setting() { return {ZAM_SOURCE_DIR, ZAM_BINARY}; }

class DocumentationExample : public ::testing::TestWithParam<Example> {};

TEST_P(DocumentationExample, RunsAsWritten) {
  for (const std::string& failure : zam::docs::RunExample(GetParam(), Setting())) ADD_FAILURE() << failure;
}

std::string TestName(const ::testing::TestParamInfo<Example>& info) {
  std::string name = fs::path(info.param.file).filename().string() + "_" + info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Texts, DocumentationExample, ::testing::ValuesIn(AllExamples().examples), TestName);

TEST(DocumentationExamples, BlocksAreWellFormedAndNamedOnce) {
  for (const std::string& fault : AllExamples().faults) ADD_FAILURE() << fault;
  std::set<std::string> names;
  for (const Example& example : AllExamples().examples)
    EXPECT_TRUE(names.insert(example.file + " " + example.name).second)
        << example.file << ":" << example.line << ": a second example named " << example.name;
}

// The commands that the examples of one text type, and the lines of the files they write (an
// example of CONFIG.ZAM, a program).
std::set<std::string> TypedLines(const std::string& file) {
  std::set<std::string> typed;
  for (const Example& example : AllExamples().examples) {
    if (example.file != file) continue;
    for (const auto& directive : example.directives) {
      if (directive.verb == "type") typed.insert(zam::docs::ReadableText(directive.argument, TextKind::HelpText));
      if (directive.verb != "file") continue;
      for (const std::string& line : directive.lines) typed.insert(zam::docs::ReadableText(line, TextKind::HelpText));
    }
  }
  return typed;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The command of an example line: from `column` up to a gap of three blanks (where the comment
// begins), without the address prompt of E or A in front ("1000: 3E 05 76").
std::string CommandAt(const std::string& line, std::size_t column) {
  std::string command = line.substr(column);
  command = command.substr(0, command.find("   "));
  if (command.size() >= 5 && command[4] == ':' && std::isxdigit(static_cast<unsigned char>(command[0])))
    command = command.substr(5);
  return zam::docs::ReadableText(command, TextKind::HelpText);
}

// In the help file, an example is a "Beispiel:" line and the lines below it that begin in the
// same column.
TEST(DocumentationExamples, EveryExampleOfTheHelpFileRuns) {
  const std::set<std::string> typed = TypedLines("data/ZAM.HLP");
  const std::vector<std::string> lines = Lines(ReadSource("data/ZAM.HLP"));
  int found = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t label = lines[i].find("Beispiel:");
    if (label == std::string::npos) continue;
    const std::size_t column = lines[i].find_first_not_of(' ', label + 9);
    for (std::size_t j = i; j < lines.size() && lines[j].size() > column && lines[j][column] != ' ' &&
                            lines[j].find_first_not_of(' ') >= (j == i ? label : column);
         ++j) {
      const std::string command = CommandAt(lines[j], column);
      if (command.empty() || command[0] == '(') continue;
      ++found;
      EXPECT_TRUE(typed.count(command)) << "data/ZAM.HLP:" << j + 1 << ": no example types " << command;
    }
  }
  EXPECT_GT(found, 30);
}

// In the manual, an example is a line indented by six blanks that begins with a command word.
TEST(DocumentationExamples, EveryExampleOfTheManualRuns) {
  static const std::set<std::string> kCommandWords = {
      "!", "5",  "6",    "7",   "?",     "A", "ASM",       "BC", "BP", "C",   "CLS", "DC", "DI", "DIS",
      "E", "ED", "F",    "G",   "H",     "I", "KOMPATVAL", "L",  "M",  "MEM", "O",   "P",  "P1", "P2",
      "Q", "R",  "RAND", "REG", "RESET", "T", "TA",        "U",  "UP", "VER", "W",   "W?", "WC", "WP"};
  const std::set<std::string> typed = TypedLines("data/ZAM.DOC");
  const std::vector<std::string> lines = Lines(ReadSource("data/ZAM.DOC"));
  int found = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("      ", 0) != 0 || line.size() < 7 || line[6] == ' ') continue;
    std::string word = line.substr(6, line.find(' ', 6) - 6);
    if (word.rfind("!", 0) == 0) word = "!";
    if (!kCommandWords.count(word)) continue;
    ++found;
    const std::string command = CommandAt(line, 6);
    EXPECT_TRUE(typed.count(command)) << "data/ZAM.DOC:" << i + 1 << ": no example types " << command;
  }
  EXPECT_GT(found, 20);
}

// In the README and the manual page, every code block that starts zam or holds keys in the script
// notation is run by the block right after it.
TEST(DocumentationExamples, EveryCodeBlockThatRunsZamIsRun) {
  for (const char* file : {"README.md", "doc/zam.1"}) {
    std::set<std::string> run;
    for (const Example& example : AllExamples().examples)
      if (example.file == file)
        for (const auto& directive : example.directives)
          if (const std::string* block = zam::docs::CodeBlockOf(example, directive);
              block != nullptr && (directive.verb == "run" || directive.verb == "block"))
            run.insert(zam::docs::ReadableText(*block, TextKind::HelpText));
    const bool manPage = std::string(file) == "doc/zam.1";
    const std::vector<std::string> lines = Lines(ReadSource(file));
    std::string block;
    bool inBlock = false;
    auto finish = [&](std::size_t line) {
      const bool runsZam = block.find("zam ") != std::string::npos || block.find("<Enter>") != std::string::npos;
      if (runsZam) {
        const std::string readable = zam::docs::ReadableText(block, manPage ? TextKind::ManPage : TextKind::HelpText);
        bool covered = false;
        for (const std::string& code : run) covered = covered || code.find(readable) != std::string::npos;
        EXPECT_TRUE(covered) << file << ":" << line << ": this code block is not run by an example:\n" << block;
      }
      block.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      if (manPage) {
        if (line.rfind(".nf", 0) == 0)
          inBlock = true;
        else if (line.rfind(".fi", 0) == 0) {
          inBlock = false;
          finish(i);
        } else if (inBlock)
          block += line + "\n";
      } else if (line.rfind("```", 0) == 0) {
        if (inBlock) finish(i);
        inBlock = !inBlock;
      } else if (inBlock) {
        block += line + "\n";
      } else if (line.rfind("    ", 0) == 0) {
        block += line.substr(4) + "\n";
      } else if (!block.empty() && !line.empty()) {
        finish(i);
      }
    }
  }
}

// The runner itself: an example whose text and screen agree passes, and each kind of difference is
// reported.
TEST(DocumentationExamples, TheRunnerReportsWhatDiffers) {
  std::vector<std::string> faults;
  const std::string text =
      "%% note\n"
      "Beispiel:   VER\n"
      "%% example good\n"
      "%% type VER\n"
      "%% answer ZAM - Version 1.60e\n"
      "%% end\n"
      "Beispiel:   VER\n"
      "%% example bad\n"
      "%% type VERSION\n"
      "%% answer ZAM - Version 9\n"
      "%% shows Hex-Format\n"
      "%% contains NOTHERE.TXT x\n"
      "%% end\n";
  const std::vector<Example> examples = zam::docs::FindExamples("test", text, TextKind::HelpText, faults);
  ASSERT_EQ(examples.size(), 2u);
  EXPECT_TRUE(faults.empty());
  EXPECT_TRUE(zam::docs::RunExample(examples[0], Setting()).empty());
  const std::vector<std::string> failures = zam::docs::RunExample(examples[1], Setting());
  ASSERT_EQ(failures.size(), 4u);
  EXPECT_NE(failures[0].find("does not show 'VERSION'"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("the last answer is 'Befehl nicht bekannt'"), std::string::npos) << failures[1];
  EXPECT_NE(failures[2].find("does not show 'Hex-Format'"), std::string::npos) << failures[2];
  EXPECT_NE(failures[3].find("NOTHERE.TXT was not written"), std::string::npos) << failures[3];

  zam::docs::FindExamples("test", "%% example open\n%% type VER\nno end\n%% example x\n%% frobnicate\n%% end\n",
                          TextKind::HelpText, faults);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("does not end"), std::string::npos);
  EXPECT_NE(faults[1].find("unknown directive 'frobnicate'"), std::string::npos);
}

}  // namespace
