// Where the extended syntax's lines come from: a stack of frames with the text at the bottom and
// above it the files it includes and the expansions of its macros, REPT and IRP blocks. The lexer
// reads the stack as one LineSource; each frame hands out its lines until it ends and then gives
// way to the one below. Also the small text tools of macros: the words of a raw line, the
// arguments of a call, and the replacement of parameter names in a body line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assembler/LineSource.h"

namespace zam::assembler {

enum class FrameKind : std::uint8_t {
  Text,       // the source itself
  Include,    // a file that INCLUDE named
  Macro,      // a macro's expansion
  Repetition  // REPT, IRP or IRPC
};

// A name of a body and the text that stands for it in the expansion.
using Replacements = std::vector<std::pair<std::string, std::string>>;

// What a frame needs to hand out an expansion: the body, and per round what replaces its names.
struct Expansion {
  FrameKind kind = FrameKind::Macro;
  std::string name;  // the macro's name, or REPT, IRP, IRPC
  std::shared_ptr<const std::vector<std::string>> body;
  Replacements replacements;            // the parameters of a macro (LOCAL names join them)
  int rounds = 1;                       // how often the body is handed out
  std::string roundName;                // IRP, IRPC: the name that takes ...
  std::vector<std::string> roundTexts;  // ... one of these texts in each round
};

struct SourceFrame {
  FrameKind kind = FrameKind::Text;
  std::string name;      // the file's name as written, or the expansion's name
  std::string path;      // Text, Include: the name that the file's own INCLUDEs are found beside
  std::string identity;  // Include: the same for the same file, whatever its spelling
  LineSource* source = nullptr;
  std::unique_ptr<LineSource> ownedSource;
  Expansion expansion;
  std::size_t nextLine = 0;
  int round = 0;
  int linesRead = 0;               // the number of the frame's line read last, from 1
  int listedNumber = 0;            // Macro, Repetition: the number listed for the line that called it
  std::size_t conditionDepth = 0;  // the conditional blocks open when the frame began
};

// What the stack tells the assembly: a frame has ended (its last line was read).
class SourceStackHost {
 public:
  virtual void FrameEnded(const SourceFrame& frame) = 0;

 protected:
  ~SourceStackHost() = default;
};

class SourceStack final : public LineSource {
 public:
  SourceStack(LineSource& text, std::string name, SourceStackHost& host);

  bool ReadLine(std::string& line, std::uint16_t locationCounter) override;
  bool ReadFailed() const override { return readFailed_; }
  bool Nested() const override { return producer_ > 0; }

  // The frame that handed out the line read last (the bottom one before any line was read).
  const SourceFrame& producer() const { return *frames_[producer_]; }
  std::size_t producerIndex() const { return producer_; }
  std::size_t depth() const { return frames_.size(); }
  const SourceFrame& frame(std::size_t index) const { return *frames_[index]; }
  SourceFrame& top() { return *frames_.back(); }
  // The innermost frame of a file (the text or an included file), for the files it includes.
  const SourceFrame& innermostFile() const;
  // The innermost macro expansion (for LOCAL); nullptr outside of every macro.
  SourceFrame* innermostMacro();

  void Push(std::unique_ptr<SourceFrame> frame);
  // Ends the innermost expansion (EXITM) and every frame above it; false when there is none.
  bool EndInnermostExpansion();
  // Ends the included file being read (END in it); false when the text itself is being read.
  bool EndIncludedFile();
  // Ends every expansion (their lines ran past the bound of an assembly).
  void EndExpansions();
  // Whether a file of that identity is being read already (an INCLUDE of it would never end).
  bool Reading(std::string_view identity) const;
  // The lines handed out by expansions so far.
  std::uint64_t expandedLines() const { return expandedLines_; }

 private:
  void Pop();
  std::string NextExpansionLine(SourceFrame& frame);

  std::vector<std::unique_ptr<SourceFrame>> frames_;
  std::size_t producer_ = 0;
  SourceStackHost& host_;
  bool readFailed_ = false;
  std::uint64_t expandedLines_ = 0;
};

// Where INCLUDE finds its files.
class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  // The file that `name` names when written in the file `including` (beside it, unless the name
  // is absolute); nullptr when it cannot be opened. `identity` gets a text that is the same for
  // every name of one file, `path` the name the file's own INCLUDEs are found beside.
  virtual std::unique_ptr<LineSource> Open(std::string_view name, std::string_view including, std::string& identity,
                                           std::string& path) = 0;
  // The identity of the file of that name (the source itself, which no INCLUDE may read again).
  virtual std::string Identity(std::string_view name) = 0;
};

// Files of the host, as platform/ reads them (PC-style names in any letter case), their lines
// decoded from `encoding`.
class HostSourceFiles final : public SourceFiles {
 public:
  explicit HostSourceFiles(platform::TextEncoding encoding = platform::TextEncoding::Cp437) : encoding_(encoding) {}
  std::unique_ptr<LineSource> Open(std::string_view name, std::string_view including, std::string& identity,
                                   std::string& path) override;
  std::string Identity(std::string_view name) override;

 private:
  platform::TextEncoding encoding_;
};

// The first two words of a raw line, upper case, after an optional "label:" (blanks, a comment
// and everything after the second word are passed over). A word is a run of letters, digits and
// . _ ? @ #.
struct RawWords {
  std::string first;
  std::string second;
};
RawWords ReadRawWords(std::string_view line);

// The arguments of a macro call or an IRP list: split at the commas that stand outside quotes and
// outside < >, each with its blanks trimmed and one pair of < > taken off. A comment ends them.
std::vector<std::string> SplitArguments(std::string_view text);

// The text up to a comment (; outside quotes), with its blanks trimmed at both ends.
std::string WithoutComment(std::string_view text);

// The line with every whole word that a replacement names (letter case aside) replaced by its
// text; & next to a replaced word joins it to what stands beside it. Nothing inside quotes and
// nothing of a comment is replaced.
std::string Replace(std::string_view line, const Replacements& replacements);

// Whether the text is a name of the extended syntax.
bool IsName(std::string_view text);

}  // namespace zam::assembler
