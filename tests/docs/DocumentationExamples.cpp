/*
 * Turns the example blocks hidden in the comments of the help texts, the manual page and the
 * Markdown documents into runs of the real program, so that what the text promises is checked.
 * FindExamples cuts a text into examples, each with its directives, the readable text before it
 * and the code blocks in that text; mistakes in the markup go to a fault list and reading goes on.
 * RunExample first collects the keys and the points at which checks look, then starts the program
 * afresh for each such point in its own scratch folder and returns the failures as messages.
 * CodeBlockOf ties a directive to a code block, and LastAnswer reads the command pane out of a
 * screen dump.
 */
#include "docs/DocumentationExamples.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/Cp437.h"
#include "support/ScratchFolder.h"

namespace zam::docs {

namespace fs = std::filesystem;

namespace {

// The verbs FindExamples accepts without a fault. A new verb needs an entry here and a branch in
// RunExample, and a check also an entry in IsCheck; with the entry here alone it would be accepted
// and do nothing.
const std::set<std::string>& KnownVerbs() {
  static const std::set<std::string> verbs = {
      "copy", "file",  "script", "block", "setup",  "type",   "keys",   "says", "arguments", "environment", "alone",
      "run",  "shell", "shows",  "lacks", "answer", "output", "stderr", "exit", "contains",  "dump",        "prints",
  };
  return verbs;
}

// A run that a typed line starts may go on for this many key tests before the next key is seen:
// enough for every example program to reach its HLT, and a few tenths of a second for one that
// never ends.
constexpr const char* kPollAfterTypedLine = "<Poll 50000000>";

// Line ends of both kinds are taken: "a\r\n\nb" gives "a", "" and "b". A line end at the very end
// of the text adds no empty line after it.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// With 0 as the start, rfind can only match at the beginning, so the rest of a long line is not
// searched.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::string TrimRight(std::string text) {
  // For a text of blanks alone, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  text.erase(text.find_last_not_of(" \t") + 1);
  return text;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : TrimRight(text.substr(first));
}

// The directive text of a block line, without the text's comment mark; nothing when the line does
// not carry the mark (the block has ended without its end line).
std::optional<std::string> BlockLine(const std::string& line, TextKind kind) {
  // For a help text "%% type W?" becomes "type W?". Markdown needs no mark, because its whole
  // block lies inside one HTML comment.
  std::string_view mark;
  switch (kind) {
    case TextKind::HelpText: mark = "%%"; break;
    case TextKind::ManPage: mark = ".\\\""; break;
    case TextKind::Markdown: return line;
  }
  if (!StartsWith(line, mark)) return std::nullopt;
  std::string rest = line.substr(mark.size());
  // Only one blank goes. Further indentation stays in the text and would become part of the verb,
  // which FindExamples cuts off at the first blank.
  if (StartsWith(rest, " ")) rest.erase(0, 1);
  return rest;
}

// Sets name only when it returns true. "%% example counter" gives "counter"; an empty name still
// opens a block, and FindExamples reports it.
bool OpensBlock(const std::string& line, TextKind kind, std::string& name) {
  std::string_view opener;
  switch (kind) {
    case TextKind::HelpText: opener = "%% example"; break;
    case TextKind::ManPage: opener = ".\\\" example"; break;
    case TextKind::Markdown: opener = "<!-- example"; break;
  }
  if (!StartsWith(line, opener)) return false;
  name = Trim(line.substr(opener.size()));
  return true;
}

bool ClosesBlock(const std::string& line, TextKind kind) {
  switch (kind) {
    case TextKind::HelpText: return Trim(line) == "%% end";
    case TextKind::ManPage: return Trim(line) == ".\\\" end";
    case TextKind::Markdown: return Trim(line) == "-->";
  }
  return false;
}

// The matching line itself becomes the first line of the context, so that the words of a "#" or
// ".SH" heading can be quoted by `type` and `says` too.
bool BeginsSection(const std::string& line, TextKind kind) {
  switch (kind) {
    case TextKind::HelpText: return StartsWith(line, "#") || StartsWith(line, "===") || StartsWith(line, "---");
    case TextKind::Markdown: return StartsWith(line, "#");
    case TextKind::ManPage: return StartsWith(line, ".SH") || StartsWith(line, ".SS");
  }
  return false;
}

// roff's escapes for the characters a manual page writes specially, and its font changes.
std::string UndoRoffEscapes(const std::string& line) {
  // Example: "\fBzam\fR \-\-script" becomes "zam --script". A backslash at the end of the line has
  // nothing to escape and is kept.
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char next = line[++i];
    if (next == '-' || next == '.' || next == ' ') {
      out += next;
    } else if (next == 'e' || next == '\\') {
      out += '\\';
    } else if (next == '&') {
    } else if (next == 'f' && i + 1 < line.size()) {
      ++i;  // \fB, \fI, \fR, \fP
    } else if (next == '(' && i + 2 < line.size()) {
      // A special character has a two-letter name after the parenthesis. Names not listed here
      // become '?', so a text that quotes one does not match until the name is added.
      const std::string name = line.substr(i + 1, 2);
      i += 2;
      if (name == "aq")
        out += '\'';
      else if (name == "dq")
        out += '"';
      else if (name == "em" || name == "en")
        out += '-';
      else
        out += '?';
    } else {
      out += next;
    }
  }
  return out;
}

// The words of a macro line, quotes respected.
std::vector<std::string> MacroArguments(const std::string& text) {
  // A quoted word may hold blanks and may be empty; a missing closing quote lets the word run to
  // the end of the line. The quotes themselves are not part of the word.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) word += text[i];
      ++i;
    } else {
      for (; i < text.size() && text[i] != ' '; ++i) word += text[i];
    }
    words.push_back(word);
  }
  return words;
}

// Gives the words a reader sees on one manual page line. Arguments are split before the escapes
// are undone, so that an escaped blank or quote is still in its written form when the words are
// taken apart. Requests that are not named here, comments among them, give an empty line.
std::string ManLineAsText(const std::string& line) {
  if (!StartsWith(line, ".")) return UndoRoffEscapes(line);
  const std::size_t blank = line.find(' ');
  const std::string macro = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
  const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
  // These macros alternate two fonts and set their arguments without blanks between them: ".BR zam
  // (1)" reads "zam(1)", while ".B zam file" reads "zam file".
  static const std::set<std::string> joined = {"BR", "RB", "BI", "IB", "IR", "RI"};
  if (macro == "B" || macro == "I" || macro == "SM") {
    std::string text;
    for (const std::string& word : MacroArguments(rest)) text += (text.empty() ? "" : " ") + word;
    return UndoRoffEscapes(text);
  }
  if (joined.count(macro)) {
    std::string text;
    for (const std::string& word : MacroArguments(rest)) text += word;
    return UndoRoffEscapes(text);
  }
  if (macro == "SH" || macro == "SS") return UndoRoffEscapes(rest);
  return "";
}

// For a line of blanks alone the search returns npos and the whole line is the indentation;
// callers that measure it leave out blank lines first.
std::string Indentation(const std::string& line) { return line.substr(0, line.find_first_not_of(' ')); }

// The code blocks of lines [from, to), in order, each as a reader would copy it: a fenced or
// indented block in Markdown, the lines between .nf and .fi in a manual page, a run of lines
// indented by six blanks or more in the help texts (without their common indentation).
std::vector<std::string> CodeBlocksIn(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                                      TextKind kind) {
  std::vector<std::string> blocks;
  std::vector<std::string> code;
  // Set only between a pair of fences or between .nf and .fi. Indented blocks have no opening
  // line; for them a non-empty `code` means that a block is under way.
  bool open = false;
  auto finish = [&] {
    while (!code.empty() && Trim(code.back()).empty()) code.pop_back();
    if (!code.empty()) {
      // Trailing blank lines are gone by now, so at least one line has text and `common` ends up
      // as a real width. Lines indented by 6, 8 and 6 come out indented by 0, 2 and 0.
      std::size_t common = std::string::npos;
      for (const std::string& line : code)
        if (!Trim(line).empty()) common = std::min(common, Indentation(line).size());
      std::string text;
      // A blank line may be shorter than the common indentation; substr would throw for it, so it
      // becomes an empty line.
      for (const std::string& line : code) text += (line.size() >= common ? line.substr(common) : "") + "\n";
      blocks.push_back(text);
    }
    code.clear();
    open = false;
  };
  for (std::size_t i = from; i < to; ++i) {
    const std::string& line = lines[i];
    switch (kind) {
      case TextKind::Markdown:
        if (StartsWith(Trim(line), "```")) {
          if (open)
            finish();
          else
            open = true;
        } else if (open) {
          // The four blanks give a fenced line the form of an indented one; finish takes them off
          // again with the common indentation.
          code.push_back("    " + line);
        } else if (StartsWith(line, "    ") || (!code.empty() && Trim(line).empty())) {
          // Blank lines are kept once a block has begun, since it may go on below them. If it does
          // not, finish drops them from the end.
          code.push_back(line);
        } else if (!code.empty()) {
          finish();
        }
        break;
      case TextKind::ManPage:
        if (StartsWith(line, ".nf"))
          open = true;
        else if (StartsWith(line, ".fi"))
          finish();
        else if (open)
          code.push_back(UndoRoffEscapes(line));
        break;
      case TextKind::HelpText:
        // A directive line is invisible to the reader and so does not end the block around it;
        // this goes on with the next line of the loop, not only out of the switch.
        if (StartsWith(line, "%%")) continue;
        if (StartsWith(line, "      ") && !Trim(line).empty()) {
          code.push_back(line);
        } else if (!code.empty() && Trim(line).empty()) {
          // A blank line stays in the block when the block goes on below it.
          std::size_t next = i + 1;
          while (next < to && Trim(lines[next]).empty()) ++next;
          if (next < to && StartsWith(lines[next], "      "))
            code.push_back("");
          else
            finish();
        } else if (!code.empty()) {
          finish();
        }
        break;
    }
  }
  // A block that reaches the end of the range has no line after it to close it. In a manual page
  // only .fi completes a block, so lines after an unfinished .nf are not counted as one.
  if (kind != TextKind::ManPage) finish();
  return blocks;
}

// Reads in binary so that CR and bytes from 80h up arrive unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file that ZAM wrote, as UTF-8 text with LF line ends.
std::string Cp437FileAsText(const fs::path& path) {
  // Dropping each CR lets `contains` compare across lines with a plain line feed, and the
  // conversion lets the documentation quote umlauts and frame characters in UTF-8.
  std::string text;
  for (const char c : ReadFileBytes(path)) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == '\r') continue;
    text += byte < 0x80 ? std::string(1, c) : platform::Cp437ToUtf8(byte);
  }
  return text;
}

// Every dump ends with a form feed and a line feed. Output after the last such pair is not a dump
// and is left out: "A\f\nB\f\nrest" gives "A" and "B".
std::vector<std::string> Dumps(const std::string& output) {
  std::vector<std::string> dumps;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find("\f\n", start)) != std::string::npos; start = end + 2)
    dumps.push_back(output.substr(start, end - start));
  return dumps;
}

// The code points of one UTF-8 line.
std::vector<std::string> Characters(const std::string& line) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte tells the length: C3 >> 5 is 6, so two bytes; E2 >> 4 is 14, so three. Without
    // this step LastAnswer would count bytes as columns and cut the pane at the wrong place.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
    characters.push_back(line.substr(i, length));
    i += length;
  }
  return characters;
}

// Keeps the end of a long output, where the cause of a failure usually stands, and marks the cut
// with dots.
std::string Tail(const std::string& text, std::size_t size = 2400) {
  return text.size() <= size ? text : "..." + text.substr(text.size() - size);
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // system returns a wait status, not the exit code. A shell that did not exit by itself counts as
  // 128, which RunExample does not accept as a normal end.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

// Both sides of a comparison go through here, so a command or sentence is found even where the
// document wraps it: "G\n  1000H" and "G 1000H" both become "G 1000H".
std::string ReadableText(const std::string& text, TextKind kind) {
  std::string plain;
  for (const std::string& line : SplitLines(text))
    plain += (kind == TextKind::ManPage ? ManLineAsText(line) : line) + "\n";
  std::string collapsed;
  bool blank = false;
  for (const char c : plain) {
    if (c == ' ' || c == '\t' || c == '\n') {
      // A run of white space is only remembered and written as one blank before the next visible
      // character. Leading blanks are dropped by the test for an empty result, trailing ones
      // because no character follows.
      blank = !collapsed.empty();
      continue;
    }
    if (blank) collapsed += ' ';
    blank = false;
    collapsed += c;
  }
  return collapsed;
}

std::vector<Example> FindExamples(const std::string& file, const std::string& text, TextKind kind,
                                  std::vector<std::string>& faults) {
  const std::vector<std::string> lines = SplitLines(text);
  std::vector<Example> examples;
  // First line of the text that belongs to the next example: the last section start or the line
  // after the last block, whichever is later. A second block in a section therefore sees only the
  // text since the first one.
  std::size_t contextStart = 0;
  bool inFence = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Inside a fence a line that begins with '#' is a shell comment or the like, not a heading,
    // and must not move the start of the context.
    if (kind == TextKind::Markdown && StartsWith(Trim(line), "```")) inFence = !inFence;
    std::string name;
    if (!OpensBlock(line, kind, name)) {
      if (!inFence && BeginsSection(line, kind)) contextStart = i;
      continue;
    }
    Example example;
    example.file = file;
    example.line = static_cast<int>(i + 1);
    example.name = name;
    std::string context;
    for (std::size_t j = contextStart; j < i; ++j)
      if (!(kind == TextKind::HelpText && StartsWith(lines[j], "%%"))) context += lines[j] + "\n";
    // The code blocks come from the raw lines, since the readable text has lost its line ends and
    // indentation.
    example.context = ReadableText(context, kind);
    example.codeBlocks = CodeBlocksIn(lines, contextStart, i, kind);
    // A block right after another one belongs to the same text.
    if (example.context.empty() && !examples.empty() && contextStart > 0) {
      // Taking over the code blocks along with the text keeps block numbers the same for
      // neighbouring examples: `run 1` means the same block in both.
      example.context = examples.back().context;
      example.codeBlocks = examples.back().codeBlocks;
    }
    const std::string where = file + ":" + std::to_string(i + 1) + ": example " + name + ": ";
    if (name.empty()) faults.push_back(where + "the block has no name");
    bool closed = false;
    // Goes on with the outer loop's index, so the directives are consumed here and the search for
    // the next example resumes below the block.
    for (++i; i < lines.size(); ++i) {
      if (ClosesBlock(lines[i], kind)) {
        closed = true;
        break;
      }
      const std::optional<std::string> content = BlockLine(lines[i], kind);
      // A line without the mark means a forgotten end line, reported below as a block that does
      // not end. Markdown lines pass as content here, so there an unclosed block runs to the end
      // of the file.
      if (!content) break;
      const int lineNumber = static_cast<int>(i + 1);
      if (StartsWith(*content, "|")) {
        // Such a line adds to the directive just before it, so no other directive may stand
        // between `file` or `script` and its lines.
        if (example.directives.empty() ||
            (example.directives.back().verb != "file" && example.directives.back().verb != "script")) {
          faults.push_back(file + ":" + std::to_string(lineNumber) + ": a '|' line belongs after 'file NAME'");
          continue;
        }
        // Removes the bar and the blank after it: "| MVI A,1" adds "MVI A,1", and a bar alone adds
        // an empty line.
        example.directives.back().lines.push_back(content->size() > 1 ? content->substr(2) : "");
        continue;
      }
      if (Trim(*content).empty()) continue;
      Directive directive;
      directive.line = lineNumber;
      const std::size_t blank = content->find(' ');
      directive.verb = content->substr(0, blank);
      // Everything after the first blank is kept as written, trailing blanks included, because
      // they count in keys and in compared text.
      directive.argument = blank == std::string::npos ? "" : content->substr(blank + 1);
      if (!KnownVerbs().count(directive.verb))
        faults.push_back(file + ":" + std::to_string(lineNumber) + ": unknown directive " + Quote(directive.verb));
      // An unknown directive is stored as well; the fault reports it, and RunExample passes over
      // it.
      example.directives.push_back(directive);
    }
    if (!closed) faults.push_back(where + "the block does not end");
    contextStart = i + 1;
    examples.push_back(example);
  }
  return examples;
}

// Returns a pointer into the example's own list, valid as long as the example is unchanged, or
// null when there is no such block.
const std::string* CodeBlockOf(const Example& example, const Directive& directive) {
  // The number is the last word of `run N`, `block NAME N` and `prints N`; without it, 1.
  std::istringstream words(directive.argument);
  std::vector<std::string> all;
  for (std::string word; words >> word;) all.push_back(word);
  std::size_t number = 1;
  // The first word of `block` is the file name, so only a second word is a number: `block
  // test.asm` means block 1, `block test.asm 2` block 2.
  const std::size_t named = directive.verb == "block" ? 1 : 0;
  // A word that is not a number converts to 0, which the range test below turns into null.
  if (all.size() > named) number = std::strtoul(all.back().c_str(), nullptr, 10);
  if (number < 1 || number > example.codeBlocks.size()) return nullptr;
  // Counts backwards from the example: with three code blocks, 1 is the nearest one (index 2) and
  // 3 the farthest (index 0).
  return &example.codeBlocks[example.codeBlocks.size() - number];
}

// googletest finds this function by its name and prints a failing example as file, line and name
// instead of as raw bytes.
void PrintTo(const Example& example, std::ostream* out) {
  *out << example.file << ":" << example.line << " " << example.name;
}

std::string LastAnswer(const std::string& dump) {
  const std::vector<std::string> rows = SplitLines(dump);
  std::vector<std::string> pane;
  // Rows and columns count from 1 as on the screen; the pane is rows 5 to 12, columns 41 to 79.
  // Only the right side is trimmed, so an answer such as " 1 A=0C" keeps its leading blank and
  // must be quoted with it.
  for (std::size_t row = 5; row <= 12 && row <= rows.size(); ++row) {
    const std::vector<std::string> characters = Characters(rows[row - 1]);
    std::string text;
    for (std::size_t column = 41; column <= 79 && column <= characters.size(); ++column) text += characters[column - 1];
    pane.push_back(TrimRight(text));
  }
  // The row of a run's PC and the blank row of a stop message stand between the answer and the
  // prompt; the answer is the last row with text (the PC alone at the right is not one).
  for (std::size_t i = pane.size(); i-- > 1;) {
    // The search runs upwards from the bottom and takes only a bare prompt; a row like ">W?" is an
    // entered command. With rows ">W?", " 1 A=0C", ">" the prompt is the third and the answer the
    // second.
    if (pane[i] != ">") continue;
    for (std::size_t j = i; j-- > 0;)
      if (!Trim(pane[j]).empty()) return pane[j];
    return "";
  }
  return "(no prompt in the command pane)";
}

namespace {

// Separates the verbs that look at a finished run from those that prepare it; only these are
// stored in a checkpoint.
bool IsCheck(const std::string& verb) {
  static const std::set<std::string> checks = {"shows",  "lacks", "answer",   "output", "prints",
                                               "stderr", "exit",  "contains", "dump"};
  return checks.count(verb) > 0;
}

// The checks that look at the screen and the files as they are after the keys typed so far.
struct Checkpoint {
  // All keys from the start of the example, not just those since the previous checkpoint, because
  // each checkpoint is a complete new run.
  std::string keys;
  // Points into the example's directives, which must therefore stay in place while RunExample
  // works.
  std::vector<const Directive*> checks;
};

// What one run left: its exit code, standard output and error, and the folder with its files.
struct RunResult {
  int exitCode = 0;
  std::string output, errors;
  std::vector<std::string> dumps;
};

}  // namespace

// Works in two passes over the directives: the first gathers keys, settings and checkpoints, the
// second prepares the folder, once for each run. A failure is noted and the work goes on, so one
// call can report several. An empty result means that the example holds.
std::vector<std::string> RunExample(const Example& example, const RunSetting& setting) {
  std::vector<std::string> failures;
  const std::string where = example.file + ":" + std::to_string(example.line) + ": example " + example.name + ": ";
  auto fail = [&](const Directive& directive, const std::string& message) {
    failures.push_back(example.file + ":" + std::to_string(directive.line) + ": example " + example.name + ": " +
                       message);
  };

  // The keys, and the points among them at which the checks look.
  std::string keys, arguments;
  bool shell = false;
  // Points either at a code block of the example or at `command`, which is declared out here so
  // that it outlives the loop. The last `run` or `shell` directive decides.
  const std::string* script = nullptr;
  std::string command, environment;
  bool alone = false;  // the program runs from a folder of its own, without its help files
  std::vector<Checkpoint> checkpoints;
  for (const Directive& directive : example.directives) {
    const std::string& argument = directive.argument;
    if (directive.verb == "setup" || directive.verb == "keys") {
      // Taken over unchanged, so key names in angle brackets work here, and the text before the
      // block need not show these keys.
      keys += argument;
    } else if (directive.verb == "type") {
      if (example.context.find(ReadableText(argument, TextKind::HelpText)) == std::string::npos)
        fail(directive, "the text before the block does not show " + Quote(argument));
      // In a typed line '<' is an ordinary character, but in a key script it opens a key name, so
      // it has to be written as <lt>.
      for (const char c : argument) keys += c == '<' ? std::string("<lt>") : std::string(1, c);
      keys += std::string("<Enter>") + kPollAfterTypedLine;
    } else if (directive.verb == "says") {
      if (example.context.find(ReadableText(argument, TextKind::HelpText)) == std::string::npos)
        fail(directive, "the text before the block does not say " + Quote(argument));
    } else if (directive.verb == "arguments") {
      arguments += " " + argument;
    } else if (directive.verb == "environment") {
      const std::size_t equals = argument.find('=');
      // Quoted for the shell, so a value may contain blanks: NAME=a b becomes NAME='a b'. The
      // closing blank separates it from the next setting or the command.
      environment += argument.substr(0, equals) + "='" + argument.substr(equals + 1) + "' ";
    } else if (directive.verb == "alone") {
      alone = true;
    } else if (directive.verb == "run") {
      script = CodeBlockOf(example, directive);
      if (script == nullptr) fail(directive, "no such code block before the block");
      shell = true;
    } else if (directive.verb == "shell") {
      command = directive.argument + "\n";
      script = &command;
      shell = true;
    } else if (IsCheck(directive.verb)) {
      // Keys are only ever added, so equal keys mean that nothing was typed since the last check,
      // and both checks can share one run. Checks after the first and the third typed line give
      // two runs.
      if (checkpoints.empty() || checkpoints.back().keys != keys) checkpoints.push_back({keys, {}});
      checkpoints.back().checks.push_back(&directive);
    }
  }
  // The whole example runs once more at the end unless a check already looks there.
  if (checkpoints.empty() || checkpoints.back().keys != keys) checkpoints.push_back({keys, {}});

  for (const Checkpoint& checkpoint : checkpoints) {
    // Every run starts in a folder of its own, with the files the example puts there.
    const testing::ScratchFolder work("zam-example-");
    // Files are put in place before the program starts, wherever their directives stand among the
    // keys, and in the order written.
    for (const Directive& directive : example.directives) {
      if (directive.verb == "copy") {
        std::istringstream words(directive.argument);
        std::string from, as;
        words >> from >> as;
        // `copy dir/test.asm` puts the file at the top of the scratch folder as test.asm; a second
        // word gives it another name.
        if (as.empty()) as = fs::path(from).filename().string();
        std::error_code error;
        fs::copy(setting.repository / from, work / as, fs::copy_options::recursive, error);
        if (error) fail(directive, "cannot copy " + from + ": " + error.message());
      } else if (directive.verb == "file") {
        fs::create_directories((work / Trim(directive.argument)).parent_path());
        std::ofstream out(work / Trim(directive.argument), std::ios::binary);
        // Written with CR LF, in contrast to `script`, whose lines end with LF alone because a
        // shell would take the CR as part of the command.
        for (const std::string& line : directive.lines) out << line << "\r\n";
      } else if (directive.verb == "script") {
        std::string text;
        for (const std::string& line : directive.lines) text += line + "\n";
        work.Write(Trim(directive.argument), text);
        fs::permissions(work / Trim(directive.argument), fs::perms::owner_exec, fs::perm_options::add);
      } else if (directive.verb == "block") {
        const std::string* block = CodeBlockOf(example, directive);
        std::istringstream words(directive.argument);
        std::string name;
        words >> name;
        if (block == nullptr)
          fail(directive, "no such code block before the block");
        else
          work.Write(name, *block);
      }
    }
    // A run that does not end is stopped, so that a wrong example fails instead of hanging.
    const std::string directory = "'" + work.path().string() + "'";
    RunResult run;
    if (shell) {
      // When the code block is missing, the failure is already noted; exit code 99 keeps the empty
      // script from counting as a success.
      work.Write("example.sh", script != nullptr ? *script : "exit 99\n");
      // The program's folder comes first in PATH, so the script can call it by name as a reader
      // would. Standard input is empty, so that nothing waits for the terminal, and timeout ends a
      // run after 20 seconds with a code that is not accepted as a normal end.
      run.exitCode = Shell("cd " + directory + " && PATH='" + setting.program.parent_path().string() + "':\"$PATH\" " +
                           environment + "timeout 20 sh example.sh >example.out 2>example.err </dev/null");
    } else {
      work.Write("keys.txt", checkpoint.keys);
      fs::path program = setting.program;
      if (alone) {
        fs::create_directories(work / "alone");
        fs::copy_file(setting.program, work / "alone/zam");
        program = work / "alone/zam";
      }
      // Here the settings go through env, since they stand after timeout, where the shell no
      // longer reads them as assignments. The redirections follow the cd, so both result files
      // land in the scratch folder.
      run.exitCode = Shell("cd " + directory + " && timeout 20 env " + environment + "'" + program.string() + "'" +
                           arguments + " --script keys.txt >example.out 2>example.err </dev/null");
    }
    run.output = work.Read("example.out");
    run.errors = work.Read("example.err");
    run.dumps = Dumps(run.output);
    // The screen checks look at the last dump, the state after the final key of this checkpoint;
    // `dump N` reaches the earlier ones.
    const std::string screen = run.dumps.empty() ? "" : run.dumps.back();
    const std::string shown = "\n--- screen:\n" + screen + "--- standard error:\n" + Tail(run.errors, 800);

    // Holds for this run only. An `exit` check at a later checkpoint does not change what is
    // accepted from the runs before it.
    bool exitChecked = false;
    for (const Directive* check : checkpoint.checks) {
      const Directive& directive = *check;
      const std::string& argument = directive.argument;
      if (directive.verb == "shows") {
        if (screen.find(argument) == std::string::npos)
          fail(directive, "the screen does not show " + Quote(argument) + shown);
      } else if (directive.verb == "lacks") {
        if (screen.find(argument) != std::string::npos) fail(directive, "the screen shows " + Quote(argument) + shown);
      } else if (directive.verb == "answer") {
        const std::string answer = LastAnswer(screen);
        if (answer != argument)
          fail(directive, "the last answer is " + Quote(answer) + ", not " + Quote(argument) + shown);
      } else if (directive.verb == "output") {
        if (run.output.find(argument) == std::string::npos)
          fail(directive, "the output lacks " + Quote(argument) + "\n--- output:\n" + Tail(run.output));
      } else if (directive.verb == "prints") {
        const std::string* block = CodeBlockOf(example, directive);
        std::string printed;
        // Blanks at line ends cannot be seen in a document, so they are removed from the output.
        // Otherwise the whole output must equal the block, not just contain it.
        for (const std::string& line : SplitLines(run.output)) printed += TrimRight(line) + "\n";
        if (block == nullptr)
          fail(directive, "no such code block before the block");
        else if (printed != *block)
          fail(directive, "the output is not the code block shown\n--- output:\n" + printed + "--- shown:\n" + *block);
      } else if (directive.verb == "stderr") {
        if (run.errors.find(argument) == std::string::npos)
          fail(directive, "standard error lacks " + Quote(argument) + "\n--- standard error:\n" + Tail(run.errors));
      } else if (directive.verb == "exit") {
        exitChecked = true;
        if (std::to_string(run.exitCode) != Trim(argument))
          fail(directive, "exit code " + std::to_string(run.exitCode) + ", not " + Trim(argument) + shown);
      } else if (directive.verb == "contains") {
        const std::size_t blank = argument.find(' ');
        const std::string name = argument.substr(0, blank);
        std::string text = blank == std::string::npos ? "" : argument.substr(blank + 1);
        // A directive is one line, so a line end in the expected text is written as \n. Each
        // replacement removes one such pair, so the loop ends.
        for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
        if (!fs::exists(work / name))
          fail(directive, name + " was not written");
        else if (const std::string content = Cp437FileAsText(work / name); content.find(text) == std::string::npos)
          fail(directive, name + " lacks " + Quote(text) + "\n--- " + name + ":\n" + Tail(content));
      } else if (directive.verb == "dump") {
        const std::size_t blank = argument.find(' ');
        // Dumps count from 1, and a word that is not a number gives 0, which is reported like a
        // number beyond the last dump.
        const std::size_t number = std::strtoul(argument.substr(0, blank).c_str(), nullptr, 10);
        const std::string text = blank == std::string::npos ? "" : argument.substr(blank + 1);
        if (number < 1 || number > run.dumps.size())
          fail(directive,
               "there is no dump " + std::to_string(number) + " (" + std::to_string(run.dumps.size()) + " in all)");
        else if (run.dumps[number - 1].find(text) == std::string::npos)
          fail(directive, "dump " + std::to_string(number) + " does not show " + Quote(text) + "\n--- dump:\n" +
                              run.dumps[number - 1]);
      }
    }
    // A script's keys end while ZAM waits for the next one (exit code 3) unless the example quits;
    // a shell example ends with 0 unless it says otherwise.
    const bool expected = run.exitCode == 0 || (run.exitCode == 3 && !shell);
    if (!exitChecked && !expected) failures.push_back(where + "exit code " + std::to_string(run.exitCode) + shown);
  }
  return failures;
}

}  // namespace zam::docs
