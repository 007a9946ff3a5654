// The stack of line sources of the extended syntax, the host's files for INCLUDE, and the text
// tools of macros.
#include "assembler/SourceFrames.h"

#include <filesystem>

#include "assembler/Messages.h"
#include "common/Text.h"
#include "platform/Files.h"

namespace zam::assembler {

namespace {

// Lines are handed out from the top frame of a stack: text and included files read theirs from a
// line source, while macro expansions and repetitions walk a stored body and pass its lines
// through Replace. A frame that runs dry is popped after the host has been told, and reading goes
// on in the frame below. The calls that end a frame early use the same Pop, so the host hears of
// those frames too. The free functions at the end work on single lines and agree on what quotes
// and comments are.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return IsLetter(c) || c == '_' || c == '?' || c == '@'; }
// The characters of a name that a macro parameter can stand for (a dot ends it: P.X holds P).
bool IsReplaceableChar(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsRawWordChar(char c) { return IsReplaceableChar(c) || c == '.' || c == '#'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(std::string_view text) {
  std::size_t start = 0, end = text.size();
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(start, end - start));
}

// An included file read from the host: the reader and the lines it gives, decoded.
class HostFileSource final : public LineSource {
 public:
  explicit HostFileSource(platform::TextEncoding encoding)
      : lines_(reader_, kMaxReadLine), decoded_(lines_, encoding) {}
  platform::TextReader& reader() { return reader_; }
  bool ReadLine(std::string& line, std::uint16_t locationCounter) override {
    return decoded_.ReadLine(line, locationCounter);
  }
  bool ReadFailed() const override { return lines_.ReadFailed(); }

 private:
  // Members are built in the order of declaration, and each of the two below is constructed from
  // the one above it, so this order must stay.
  platform::TextReader reader_;
  FileLineSource lines_;
  DecodingLineSource decoded_;
};

}  // namespace

SourceStack::SourceStack(LineSource& text, std::string name, SourceStackHost& host) : host_(host) {
  auto bottom = std::make_unique<SourceFrame>();
  bottom->kind = FrameKind::Text;
  // Copied here because the next statement moves the name away.
  bottom->path = name;
  bottom->name = std::move(name);
  // The bottom frame does not own its source, so the caller's text must outlive the stack.
  bottom->source = &text;
  frames_.push_back(std::move(bottom));
}

bool SourceStack::ReadLine(std::string& line, std::uint16_t locationCounter) {
  while (true) {
    SourceFrame& frame = *frames_.back();
    if (frame.kind == FrameKind::Text || frame.kind == FrameKind::Include) {
      if (frame.source->ReadLine(line, locationCounter)) {
        ++frame.linesRead;
        producer_ = frames_.size() - 1;
        return true;
      }
      // The bottom frame is never popped, which keeps frames_.back() valid after the end of the
      // text.
      if (frames_.size() == 1) {
        readFailed_ = frame.source->ReadFailed();
        return false;
      }
      Pop();
      continue;
    }
    // An expansion needs a body that is not null; an empty one yields no line and merely runs
    // through its rounds.
    if (frame.nextLine < frame.expansion.body->size()) {
      line = NextExpansionLine(frame);
      ++frame.linesRead;
      ++expandedLines_;
      producer_ = frames_.size() - 1;
      return true;
    }
    // The count goes up before the test: with 3 rounds, round becomes 1 and 2 and the body starts
    // over, then 3 ends the frame. The body is therefore handed out once even if rounds is 0.
    if (++frame.round < frame.expansion.rounds) {
      frame.nextLine = 0;
      frame.linesRead = 0;
      // Push put the round name's pair last, so overwriting back() gives it the new text. Nothing
      // may be appended to this frame's replacements after Push, and roundTexts needs an entry for
      // every round.
      if (!frame.expansion.roundName.empty())
        frame.expansion.replacements.back().second = frame.expansion.roundTexts[static_cast<std::size_t>(frame.round)];
      continue;
    }
    Pop();
  }
}

std::string SourceStack::NextExpansionLine(SourceFrame& frame) {
  const std::string& line = (*frame.expansion.body)[frame.nextLine++];
  if (frame.expansion.replacements.empty()) return line;
  return Replace(line, frame.expansion.replacements);
}

// A frame with a round name must bring at least one round text, since front() is taken here. The
// producer stays the same until the new frame gives a line.
void SourceStack::Push(std::unique_ptr<SourceFrame> frame) {
  Expansion& expansion = frame->expansion;
  if (!expansion.roundName.empty())
    expansion.replacements.emplace_back(expansion.roundName, expansion.roundTexts.front());
  frames_.push_back(std::move(frame));
}

void SourceStack::Pop() {
  // The host gets a reference to a frame that is destroyed right afterwards, so it must not keep
  // it.
  host_.FrameEnded(*frames_.back());
  frames_.pop_back();
  // If the popped frame gave the last line, the index would point past the end; with 3 frames and
  // producer 2, it falls back to 1.
  if (producer_ >= frames_.size()) producer_ = frames_.size() - 1;
}

const SourceFrame& SourceStack::innermostFile() const {
  for (std::size_t i = frames_.size(); i-- > 0;)
    if (frames_[i]->kind == FrameKind::Text || frames_[i]->kind == FrameKind::Include) return *frames_[i];
  return *frames_.front();
}

// Frames are held by pointer, so the result stays valid while others are pushed, until this frame
// itself is popped.
SourceFrame* SourceStack::innermostMacro() {
  for (std::size_t i = frames_.size(); i-- > 0;)
    if (frames_[i]->kind == FrameKind::Macro) return frames_[i].get();
  return nullptr;
}

bool SourceStack::EndInnermostExpansion() {
  // The countdown stops at index 1, so the bottom text is never a candidate. With Text, Macro,
  // Include on the stack, both the file and the macro end.
  for (std::size_t i = frames_.size(); i-- > 1;) {
    if (frames_[i]->kind != FrameKind::Macro && frames_[i]->kind != FrameKind::Repetition) continue;
    while (frames_.size() > i) Pop();
    return true;
  }
  return false;
}

bool SourceStack::EndIncludedFile() {
  for (std::size_t i = frames_.size(); i-- > 1;) {
    if (frames_[i]->kind != FrameKind::Include) continue;
    while (frames_.size() > i) Pop();
    return true;
  }
  return false;
}

void SourceStack::EndExpansions() {
  // Searching upward finds the outermost expansion; popping down to it also ends files included
  // from within it, while files below it stay open.
  for (std::size_t i = 1; i < frames_.size(); ++i) {
    if (frames_[i]->kind != FrameKind::Macro && frames_[i]->kind != FrameKind::Repetition) continue;
    while (frames_.size() > i) Pop();
    return;
  }
}

bool SourceStack::Reading(std::string_view identity) const {
  for (const auto& frame : frames_)
    if (frame->kind == FrameKind::Include && frame->identity == identity) return true;
  return false;
}

std::unique_ptr<LineSource> HostSourceFiles::Open(std::string_view name, std::string_view including,
                                                  std::string& identity, std::string& path) {
  // A drive letter with a colon is enough, so C:X.INC counts as absolute as well.
  const bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
                        (name.size() >= 2 && name[1] == ':' && IsLetter(name[0]));
  // The path is set even when opening fails; the identity only on success.
  path = absolute ? std::string(name) : platform::SplitPath(including).directory + std::string(name);
  auto source = std::make_unique<HostFileSource>(encoding_);
  if (source->reader().Open(path) != 0) return nullptr;
  identity = Identity(path);
  return source;
}

std::string HostSourceFiles::Identity(std::string_view name) {
  std::error_code error;
  const std::string resolved = platform::ResolvePath(name);
  // The overload with an error code reports failure without a filesystem exception, and the
  // resolved name then serves as identity.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(resolved, error);
  return error ? resolved : canonical.string();
}

RawWords ReadRawWords(std::string_view line) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < line.size() && IsBlank(line[at])) ++at;
  };
  const auto readWord = [&] {
    const std::size_t start = at;
    while (at < line.size() && IsRawWordChar(line[at])) ++at;
    return common::ToUpperAscii(line.substr(start, at - start));
  };
  RawWords words;
  skipBlanks();
  words.first = readWord();
  // The colon must touch the word, and := is no label: LOOP: REPT 3 gives REPT and 3, but X:=5
  // gives X and an empty second word.
  if (at < line.size() && line[at] == ':' && (at + 1 >= line.size() || line[at + 1] != '=')) {
    ++at;  // a label
    skipBlanks();
    words.first = readWord();
  }
  skipBlanks();
  words.second = readWord();
  return words;
}

// A // outside quotes starts a comment too. An unclosed quote runs to the end of the text, hiding
// any comment mark in it.
std::string WithoutComment(std::string_view text) {
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      return Trimmed(text.substr(0, i));
    }
  }
  return Trimmed(text);
}

std::vector<std::string> SplitArguments(std::string_view text) {
  const std::string plain = WithoutComment(text);
  std::vector<std::string> arguments;
  // Blank text means no arguments, whereas A,,B gives three with an empty one in the middle.
  if (plain.empty()) return arguments;
  char quote = 0;
  int brackets = 0;
  std::size_t start = 0;
  const auto add = [&](std::size_t end) {
    std::string argument = Trimmed(std::string_view(plain).substr(start, end - start));
    // Only the outer pair goes, and blanks inside it stay: <<A>> becomes <A>.
    if (argument.size() >= 2 && argument.front() == '<' && argument.back() == '>')
      argument = argument.substr(1, argument.size() - 2);
    arguments.push_back(std::move(argument));
  };
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '<') {
      // Brackets nest, so a comma splits only once the outermost pair has closed.
      ++brackets;
    } else if (c == '>' && brackets > 0) {
      --brackets;
    } else if (c == ',' && brackets == 0) {
      add(i);
      start = i + 1;
    }
  }
  add(plain.size());
  return arguments;
}

// One pass from left to right; inserted text is not searched again. The names in the replacements
// must be upper case, as only the line's word is converted.
std::string Replace(std::string_view line, const Replacements& replacements) {
  std::string out;
  out.reserve(line.size() + 16);
  char quote = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (quote != 0) {
      out.push_back(c);
      if (c == quote) quote = 0;
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == ';' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) {
      out.append(line.substr(i));
      break;
    }
    if (!IsReplaceableChar(c)) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && IsReplaceableChar(line[end])) ++end;
    const std::string_view word = line.substr(i, end - i);
    const std::pair<std::string, std::string>* found = nullptr;
    // A run that starts with a digit is copied whole, so a parameter AH leaves the number 0AH
    // alone.
    if (IsNameStart(c)) {
      const std::string upper = common::ToUpperAscii(word);
      // The loop does not stop at a match, so among equal names the one added last wins.
      for (const auto& replacement : replacements)
        if (replacement.first == upper) found = &replacement;
    }
    if (found == nullptr) {
      out.append(word);
    } else {
      // With P standing for 1, L&P&X becomes L1X: the first & is already in the output and is
      // taken back, the second is skipped. Beside a word that is not replaced, & stays.
      if (!out.empty() && out.back() == '&') out.pop_back();
      out.append(found->second);
      if (end < line.size() && line[end] == '&') ++end;
    }
    i = end;
  }
  return out;
}

// Dots are allowed after the first character, though Replace treats them as word ends.
bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  for (const char c : text)
    if (!IsReplaceableChar(c) && c != '.') return false;
  return true;
}

}  // namespace zam::assembler
