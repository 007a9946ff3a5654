// The help file: sections of text, each with the box it is shown in and a list of related topics.
//
//   #NAME                      head line: '#' and the section name, nothing after it
//   left top right bottom      the text box in screen coordinates; the rest of that line is skipped
//   text ...                   every character up to the next '#', line ends included
//   #                          ends the text; the rest of its line is skipped
//   Topic                      one related section per line (its first 10 characters count)
//   helpend                    ends the list
//
// Lines that begin with '#' are compared in upper case, so section names may be written in any case.
// The file is read as the host's text files are: a line ends at CR LF, a lone CR or a lone LF, and
// Ctrl-Z ends the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"

namespace zam::help {

// The largest help file that is read (1 MiB, many times the one supplied): a larger one is taken
// as missing, so that a help path pointed at a huge file costs neither the time nor the memory.
inline constexpr std::size_t kMaxHelpFileSize = std::size_t{1} << 20;

inline constexpr std::size_t kMaxEntries = 10;   // the list box holds ten entries
inline constexpr std::size_t kEntryLength = 10;  // and each is ten characters wide
inline constexpr std::string_view kBackEntry =
    "zur\x81"
    "ck";  // the last entry: leave the viewer

struct HelpBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const HelpBox&, const HelpBox&) = default;
};

struct HelpSection {
  HelpBox box;                       // all zero when the numbers could not be read
  std::string text;                  // as it stands in the file, every line end as '\n'
  std::vector<std::string> entries;  // the related topics, cut to 10 characters; the last is "zurück"
};

// Looks for the line that equals `headLine` ("#" and an upper-cased name) and reads the section
// that follows it. Nothing when no line matches, or when the match is the file's last line.
// A text without its closing '#' and a list without "helpend" end at the end of the file; a list
// of more than nine topics keeps the first nine, so that "zurück" always has its place.
std::optional<HelpSection> FindSection(std::string_view file, std::string_view headLine);

// The sections of one help text, indexed by head line, so that each lookup goes straight to its
// section. A lookup finds what a search through the text from its first line finds (FindSection):
// the section after the first line of that head-line form.
class SectionIndex {
 public:
  explicit SectionIndex(std::string file);
  std::optional<HelpSection> Find(std::string_view headLine) const;

 private:
  std::string file_;                                     // the text up to a Ctrl-Z
  std::unordered_map<std::string, std::size_t> bodies_;  // head line (upper-cased) -> where its box line starts
};

// The help file on the disk: read when it is first needed, and again only when it has changed since
// (another size, modification time or file under the name).
class HelpFile {
 public:
  void SetPath(std::string path);
  const std::string& path() const { return path_; }

  // The file's sections; null when it is missing, no regular file, cannot be read to its end or
  // holds more than kMaxHelpFileSize bytes.
  const SectionIndex* Sections();

 private:
  std::string path_;
  std::optional<platform::FileStamp> stamp_;  // of the file that sections_ holds
  std::optional<SectionIndex> sections_;
};

// The names of all head lines of the file, in file order, as written (not upper-cased). A head line
// is a line that begins with '#' and has at least one character after it.
std::vector<std::string> SectionNames(std::string_view file);

}  // namespace zam::help
