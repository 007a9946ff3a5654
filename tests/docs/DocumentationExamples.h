// The examples of what users read (the help file, the manual, the README, the manual page), found
// in the texts and run: each example is marked by a block of directives that readers do not see
// (an HTML comment in the README, a roff comment in the manual page, lines beginning with "%%" in
// data/ZAM.HLP and data/ZAM.DOC, which the build leaves out). A block says what the example needs
// (files, keys typed first), what it types or runs, and what the text says it shows; the runner
// plays it on the scripted console of the built program (or as a shell script with that program on
// PATH) and reports every difference. The README's "Building and testing" describes the directives.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace zam::docs {

// How a text marks its blocks and where its sections begin.
enum class TextKind {
  HelpText,  // data/ZAM.HLP, data/ZAM.DOC: "%% ..." lines; a section begins at '#', '===' or '---'
  Markdown,  // README.md: "<!-- example NAME" ... "-->"; a section begins at '#'
  ManPage,   // doc/zam.1: ".\" example NAME" ... ".\" end"; a section begins at .SH or .SS
};

struct Directive {
  std::string verb;
  std::string argument;            // the rest of the line, as written
  std::vector<std::string> lines;  // the "| ..." lines after a `file` directive
  int line = 0;
};

struct Example {
  std::string file;  // the text's path in the repository
  int line = 0;      // the line of "example NAME"
  std::string name;
  std::vector<Directive> directives;
  std::string context;  // the readable text before the block, back to the previous block or section
  // The code blocks of that text, as a reader copies them; `run N`, `block NAME N` and `prints N`
  // name one by counting up from the block (1, the default: the nearest).
  std::vector<std::string> codeBlocks;
};

// The code block that a `run`, `block` or `prints` directive names; nothing when there is none.
const std::string* CodeBlockOf(const Example& example, const Directive& directive);

// How gtest names an example in its messages: file, line and name.
void PrintTo(const Example& example, std::ostream* out);

// The examples of one text; faults in the blocks themselves (an unknown directive, a block that
// does not end) go to `faults` with the file and line.
std::vector<Example> FindExamples(const std::string& file, const std::string& text, TextKind kind,
                                  std::vector<std::string>& faults);

// The text as a reader sees it, for matching: roff escapes and macros undone in a manual page, every
// run of blanks and line ends one blank.
std::string ReadableText(const std::string& text, TextKind kind);

struct RunSetting {
  std::filesystem::path repository;  // where `copy` takes its files from
  std::filesystem::path program;     // the built zam
};

// Plays the example and returns what differs from what it expects (empty when it runs as written).
std::vector<std::string> RunExample(const Example& example, const RunSetting& setting);

// The command pane's last answer in a screen dump: the last row with text above the last prompt,
// columns 41..79.
std::string LastAnswer(const std::string& dump);

}  // namespace zam::docs
