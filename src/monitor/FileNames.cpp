#include "monitor/FileNames.h"

#include <array>
#include <cstddef>
#include <vector>

#include "monitor/InputLine.h"
#include "monitor/Monitor.h"

namespace zam::monitor {

namespace {

// The characters that part arguments without being part of anything typed.
bool IsPlainSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

}  // namespace

TypedFileName CheckTypedFileName(std::string_view rawLine, int argument, int wordsAfter) {
  TypedFileName result;
  // The same walk as the word splitter, keeping where each word stands.
  std::array<Span, 4> words{};
  std::size_t i = 0;
  for (Span& word : words) {
    while (i < rawLine.size() && !IsWordChar(rawLine[i])) ++i;
    word.begin = i;
    while (i < rawLine.size() && IsWordChar(rawLine[i])) ++i;
    word.end = i;
  }
  const Span word = words[static_cast<std::size_t>(argument)];
  if (word.begin == word.end) return result;

  // The name as it stands: the whole run of characters around the word up to a plain separator.
  Span name = word;
  while (name.begin > 0 && !IsPlainSeparator(rawLine[name.begin - 1])) --name.begin;
  while (name.end < rawLine.size() && !IsPlainSeparator(rawLine[name.end])) ++name.end;
  result.cut = name.begin != word.begin || name.end != word.end;

  // The runs that follow; those beyond the words the command reads belong to the name.
  std::vector<Span> following;
  for (std::size_t j = name.end; j < rawLine.size();) {
    while (j < rawLine.size() && IsPlainSeparator(rawLine[j])) ++j;
    if (j == rawLine.size()) break;
    Span run{j, j};
    while (run.end < rawLine.size() && !IsPlainSeparator(rawLine[run.end])) ++run.end;
    following.push_back(run);
    j = run.end;
  }
  const auto extra = static_cast<std::ptrdiff_t>(following.size()) - wordsAfter;
  if (extra > 0) {
    result.cut = true;
    name.end = following[static_cast<std::size_t>(extra - 1)].end;
  }
  result.typed = std::string(rawLine.substr(name.begin, name.end - name.begin));
  return result;
}

bool FileNameIsWhole(Monitor& monitor, int argument, int wordsAfter) {
  const TypedFileName name = CheckTypedFileName(monitor.rawLine(), argument, wordsAfter);
  if (!name.cut) return true;
  monitor.SelectCommandPane();
  monitor.ShowMessage(true, "Ung\x81ltiger Dateiname:");
  monitor.ShowMessage(false, name.typed);
  return false;
}

}  // namespace zam::monitor
