#include "monitor/FileNames.h"

#include <cstddef>
#include <vector>

#include "common/Text.h"
#include "monitor/InputLine.h"
#include "monitor/Monitor.h"

namespace zam::monitor {

namespace {

// The characters that part arguments without being part of anything typed.
bool IsPlainSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// A run of characters between plain separators, and how many words the splitter makes of it.
struct Run {
  std::size_t begin = 0;
  std::size_t end = 0;
  int words = 0;
  bool pure = true;  // word characters only
};

// A stretch that the joiner keeps as one word (an address in names) counts as one word, as the
// splitter makes it; it holds no plain separator, so it lies within one run.
std::vector<Run> Runs(std::string_view line, platform::TextEncoding names, const WordJoiner& joiner) {
  std::vector<Run> runs;
  std::size_t i = 0;
  int words = 0;
  while (i < line.size()) {
    while (i < line.size() && IsPlainSeparator(line[i])) ++i;
    if (i == line.size()) break;
    Run run{i, i};
    bool inWord = false;
    while (run.end < line.size() && !IsPlainSeparator(line[run.end])) {
      const bool wordChar = IsCommandWordChar(line[run.end], names);
      if (wordChar && !inWord) {
        ++run.words;
        if (const std::size_t joined = joiner && words++ > 0 ? joiner(line.substr(run.end)) : 0) {
          run.pure = false;
          run.end += joined;
          inWord = false;
          continue;
        }
      }
      if (!wordChar) run.pure = false;
      inWord = wordChar;
      ++run.end;
    }
    runs.push_back(run);
    i = run.end;
  }
  return runs;
}

}  // namespace

TypedFileName CheckTypedFileName(std::string_view rawLine, int argument, int wordsAfter, platform::TextEncoding names,
                                 const WordJoiner& joiner) {
  TypedFileName result;
  const std::vector<Run> runs = Runs(rawLine, names, joiner);
  const auto text = [&](std::size_t from, std::size_t to) {
    return std::string(rawLine.substr(runs[from].begin, runs[to].end - runs[from].begin));
  };
  // The run that holds word `argument`, and the first run before it of which the splitter kept
  // nothing (umlauts only, say): then the words after it moved up, and the word is another one.
  std::size_t nameRun = runs.size();
  std::size_t lostRun = runs.size();
  int seen = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (seen + runs[r].words > argument) {
      nameRun = r;
      break;
    }
    if (runs[r].words == 0 && lostRun == runs.size()) lostRun = r;
    seen += runs[r].words;
  }
  if (lostRun < runs.size()) {
    result.cut = true;
    result.typed = text(lostRun, lostRun);
    return result;
  }
  if (nameRun == runs.size()) return result;  // no name: the command reports it as missing
  result.cut = !runs[nameRun].pure || runs[nameRun].words != 1;
  // The runs beyond the words the command reads belong to the name (a name with a blank in it).
  std::size_t last = nameRun;
  const auto following = static_cast<std::ptrdiff_t>(runs.size() - nameRun - 1);
  if (following > wordsAfter) {
    result.cut = true;
    last = nameRun + static_cast<std::size_t>(following - wordsAfter);
  }
  result.typed = text(nameRun, last);
  return result;
}

bool FileNameIsWhole(Monitor& monitor, int argument, int wordsAfter) {
  const TypedFileName name =
      CheckTypedFileName(monitor.rawLine(), argument, wordsAfter, monitor.state().textEncoding, monitor.wordJoiner());
  if (!name.cut) return true;
  monitor.SelectCommandPane();
  monitor.ShowMessage(true, "Ung\x81ltiger Dateiname:");
  monitor.ShowMessage(false, name.typed);
  return false;
}

}  // namespace zam::monitor
