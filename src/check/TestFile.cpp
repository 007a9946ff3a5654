/*
 * Turns the text of a test file into a TestPlan in one pass. ParseTestFile counts the lines and
 * hands each to Parser::Line, which cuts the comment, finds the keyword in one of two tables and
 * calls the reader for the rest through a member pointer. What the reader fills goes to the
 * prelude or file settings until a case has begun, then to the latest case. The first fault ends
 * the parse: Fail stores it with the current line number, and its false is passed up. Labels stay
 * names with an offset, so checks that need their addresses are not made here. Parser::Check
 * judges the finished plan.
 */
#include "check/TestFile.h"

#include <cstdio>
#include <optional>

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextLines.h"
#include "cpu/Machine.h"

namespace zam::check {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of a text, each with where it starts; blanks and tabs separate them.
struct Word {
  // A view into the text given to WordsAt, so a Word is valid only as long as that text is.
  std::string_view text;
  std::size_t start = 0;
};

// Each round skips blanks, then takes the run of other characters up to the next blank or the end.
// "X.BIN AT 1000H" gives words starting at 0, 6 and 9; BinaryImage and ExpectList use these starts
// to cut the original text.
std::vector<Word> WordsAt(std::string_view text) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Trailing blanks leave i equal to start at the end of the text; the test keeps them from
    // adding an empty word.
    if (i > start) words.push_back({text.substr(start, i - start), start});
  }
  return words;
}

// Copies the words into strings, because callers pass the temporary result of ToUpperAscii, which
// is gone once the statement ends.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (const Word& word : WordsAt(text)) words.emplace_back(word.text);
  return words;
}

// "A = 5" and "A= 5" become "A=5", so that every assignment is one word.
std::string JoinAssignments(std::string_view text) {
  // At each '=' the blanks already copied are taken back from the result and those that follow are
  // skipped; blanks elsewhere stay and still separate words. A missing value therefore pulls in
  // the next word: "A= B=5" becomes "A=B=5", which Assignments splits at the first '='.
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=') {
      while (!result.empty() && IsBlank(result.back())) result.pop_back();
      result += '=';
      while (i + 1 < text.size() && IsBlank(text[i + 1])) ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

// A word of the test file inside a message: quoted, and cut and made harmless for the terminal.
std::string Quote(std::string_view word) { return "'" + Printable(word, kMaxEchoedWord) + "'"; }

// A count: decimal digits (up to 18 of them, so that any count fits).
std::optional<std::uint64_t> ReadCount(std::string_view word) {
  // The largest value of 18 digits is 999,999,999,999,999,999, well below 2^64, so the loop needs
  // no overflow test. Leading zeros count towards the 18.
  if (word.empty() || word.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

// A byte as E reads it: hexadecimal digits, here with an optional H after them.
std::optional<std::uint32_t> ReadHexWord(std::string_view word) {
  // H is no hexadecimal digit, so dropping it is unambiguous: "5H" reads as 5. A lone "H" is kept
  // as it is, so that the word does not become empty. Only the capital letter is looked for;
  // callers pass upper-case text.
  if (word.size() > 1 && word.back() == 'H') word.remove_suffix(1);
  std::uint32_t value = 0;
  if (word.empty() || !common::ReadHexadecimal(word, value)) return std::nullopt;
  return value;
}

// A word that may be a label: a letter, '_', '.', '?' or '@' first, then letters, digits and these
// four, as the extended syntax spells its names (MAIN@GO for the local label @GO after MAIN:,
// ??0001 for a LOCAL name).
bool IsName(std::string_view word) {
  const auto isMark = [](char c) { return c == '_' || c == '.' || c == '?' || c == '@'; };
  // Small letters are refused, so the word must have been put into upper case before, as the
  // readers do with the whole rest of their line.
  if (word.empty() || !((word[0] >= 'A' && word[0] <= 'Z') || isMark(word[0]))) return false;
  for (char c : word)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || isMark(c))) return false;
  return true;
}

// The state of one parse. The readers are public members because the keyword tables outside the
// class point to them. Each returns true, or false after Fail has filled the error, possibly with
// its target half filled; the parse ends there, so no later step uses it.
class Parser {
 public:
  explicit Parser(ParseError& error) : error_(error) {}

  // Returns false so that a reader can report and leave in one statement, "return Fail(...)". The
  // fault gets the value line_ has at this moment, so line_ must be right before the call.
  bool Fail(std::string message) {
    error_ = {line_, std::move(message)};
    return false;
  }

  bool Address(std::string_view word, std::uint16_t& address) {
    // As the command line reads it, but a value above FFFF is refused instead of cut.
    const common::WideNumber value = common::ParseWideNumber(word, false);
    if (value.error) return Fail("bad number " + Quote(word));
    if (value.value > 0xFFFF)
      return Fail("address " + Printable(word, kMaxEchoedWord) + " is out of range (0000H to FFFFH)");
    address = static_cast<std::uint16_t>(value.value);
    return true;
  }

  // An address or 16-bit value: a number, or a label with an optional offset (SUMME+1, ENDE-2).
  bool Value16(std::string_view word, WordValue& value) {
    // A word that reads as a number is taken as one even if it could also be a label. A word that
    // cannot start a name goes to Address as well, so that the message speaks of a bad number.
    // Value.label stays empty on this path, which is how later checks tell a number from a label.
    if (!common::ParseWideNumber(word, false).error || word.empty() || !IsName(word.substr(0, 1)))
      return Address(word, value.value);
    // The name ends at the first sign: "SUMME+1" gives the label SUMME and offset 1, "ENDE-2"
    // gives ENDE and -2. Neither sign is allowed by IsName, so the cut cannot fall inside a valid
    // name.
    const std::size_t sign = word.find_first_of("+-");
    const std::string_view name = word.substr(0, sign);
    if (!IsName(name)) return Fail("bad number or label " + Quote(word));
    value.label = std::string(name);
    value.offset = 0;
    if (sign == std::string_view::npos) return true;
    std::uint16_t offset = 0;
    if (!Address(word.substr(sign + 1), offset)) return false;
    // The offset is widened to 32 bits before the minus, so the whole range from -65535 to 65535
    // fits.
    value.offset = word[sign] == '-' ? -static_cast<std::int32_t>(offset) : offset;
    return true;
  }

  bool Byte(std::string_view word, std::uint16_t& byte) {
    const std::optional<std::uint32_t> value = ReadHexWord(word);
    if (!value) return Fail("bad byte " + Quote(word) + " (hexadecimal digits expected)");
    if (*value > 0xFF) return Fail("value " + Printable(word, kMaxEchoedWord) + " does not fit into a byte");
    byte = static_cast<std::uint16_t>(*value);
    return true;
  }

  bool Count(std::string_view word, std::uint64_t& count) {
    const std::optional<std::uint64_t> value = ReadCount(word);
    if (!value) return Fail("bad count " + Quote(word) + " (decimal digits expected)");
    count = *value;
    return true;
  }

  // The left side of an assignment: a register, pair, flag, [address], [first..last] or port(p).
  bool Item(const std::string& name, Assignment& item) {
    struct Named {
      std::string_view name;
      ItemKind kind;
      std::uint8_t index;
    };
    // clang-format off
    static constexpr Named kNames[] = {
        {"A", ItemKind::Register, 3}, {"B", ItemKind::Register, 4}, {"C", ItemKind::Register, 5},
        {"D", ItemKind::Register, 6}, {"E", ItemKind::Register, 7}, {"H", ItemKind::Register, 8},
        {"L", ItemKind::Register, 9}, {"PC", ItemKind::Word, 1},    {"SP", ItemKind::Word, 2},
        {"BC", ItemKind::Pair, 4},    {"DE", ItemKind::Pair, 6},    {"HL", ItemKind::Pair, 8},
        {"PSW", ItemKind::FlagByte, 0},
        {"S", ItemKind::Flag, cpu::flag::kSign},        {"Z", ItemKind::Flag, cpu::flag::kZero},
        {"AC", ItemKind::Flag, cpu::flag::kAuxCarry},   {"P", ItemKind::Flag, cpu::flag::kParity},
        {"CY", ItemKind::Flag, cpu::flag::kCarry},
    };
    // clang-format on
    for (const Named& named : kNames) {
      // The names match exactly and the table is in upper case, which relies on Assignments having
      // converted the line.
      if (name == named.name) {
        item.kind = named.kind;
        item.index = named.index;
        return true;
      }
    }
    // More than two characters means there is something between the brackets; "[]" falls through
    // to the unknown item message.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
      const std::string inside = name.substr(1, name.size() - 2);
      const std::size_t dots = inside.find("..");
      item.kind = ItemKind::Memory;
      if (dots == std::string::npos) {
        if (!Value16(inside, item.first)) return false;
        // A single address is a range of one, so the count check in Assignments asks for exactly
        // one byte when the address is a number: "[2100H]=05 06" is refused.
        item.last = item.first;
        return true;
      }
      if (!Value16(inside.substr(0, dots), item.first) || !Value16(inside.substr(dots + 2), item.last)) return false;
      // The order can be judged only when both ends are numbers. Assignments relies on this check
      // when it subtracts the ends to get the size of the range.
      if (item.first.label.empty() && item.last.label.empty() && item.last.value < item.first.value)
        return Fail("range " + Printable(name, kMaxEchoedWord) + " runs backwards");
      return true;
    }
    // "PORT(" has five characters and ")" one, so more than six leaves at least one digit. For
    // "PORT(12)", of length 8, the cut starts at 5 and takes 8 - 6 = 2 characters, "12". The port
    // number is kept in item.first.value.
    if (name.size() > 6 && name.compare(0, 5, "PORT(") == 0 && name.back() == ')') {
      item.kind = ItemKind::Port;
      return Byte(name.substr(5, name.size() - 6), item.first.value);
    }
    return Fail("unknown register or item " + Quote(name));
  }

  // Reads the right side according to the kind that Item has already set, so Item must have run
  // first. Registers, PSW, memory and ports take a byte through the default branch.
  bool Value(Assignment& item, const std::string& word, std::uint16_t& value) {
    switch (item.kind) {
      case ItemKind::Word:
      case ItemKind::Pair:
        if (!Value16(word, item.word)) return false;
        // For a label this is still 0; the label itself stays in item.word, and the 0 that
        // Assignments adds to item.values only holds its place.
        value = item.word.value;
        return true;
      case ItemKind::Flag:
        if (word != "0" && word != "1") return Fail("a flag is 0 or 1, not " + Quote(word));
        value = word == "1" ? 1 : 0;
        return true;
      default: return Byte(word, value);
    }
  }

  // Assignments "NAME=value", a memory range followed by its further bytes.
  bool Assignments(std::string_view text, std::vector<Assignment>& items) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(JoinAssignments(text)));
    if (words.empty()) return Fail("assignments expected");
    for (const std::string& word : words) {
      const std::size_t equals = word.find('=');
      if (equals == std::string::npos) {
        // A word without '=' can only continue the memory item directly before it. In
        // "[2100H..2101H]=01 02 A=05" the 02 joins the range and "A=05" starts a new item; after a
        // register, flag or port, a bare word is a fault.
        if (items.empty() || items.back().kind != ItemKind::Memory) return Fail("'=' expected in " + Quote(word));
        std::uint16_t byte = 0;
        if (!Byte(word, byte)) return false;
        items.back().values.push_back(byte);
        continue;
      }
      Assignment item;
      if (!Item(word.substr(0, equals), item)) return false;
      std::uint16_t value = 0;
      if (!Value(item, word.substr(equals + 1), value)) return false;
      item.values.push_back(value);
      items.push_back(item);
    }
    // The sizes are checked after all words are read, since a range collects its bytes over
    // several words. Ranges with a label at either end are passed over, as their size is not known
    // yet.
    for (const Assignment& item : items) {
      if (item.kind != ItemKind::Memory || !item.first.label.empty() || !item.last.label.empty()) continue;
      // Both ends are included: 2100H to 2103H needs 3 + 1 = 4 bytes. The sum is made as size_t,
      // so the full range 0000H to FFFFH gives 65,536 and not 0.
      const std::size_t wanted = static_cast<std::size_t>(item.last.value - item.first.value) + 1;
      if (item.values.size() != wanted)
        return Fail("the range needs " + std::to_string(wanted) + " bytes, " + std::to_string(item.values.size()) +
                    " given");
    }
    return true;
  }

  // "p = v1 v2 ...": a port and the bytes that go with it (input, expect output).
  bool PortBytes(std::string_view text, const char* form, Statement& statement) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(JoinAssignments(text)));
    const std::size_t equals = words.empty() ? std::string::npos : words[0].find('=');
    const std::string expected = std::string(form) + " expected";
    // An '=' at position 0 means that the port number is missing, as in "input = 05".
    if (equals == std::string::npos || equals == 0) return Fail(expected);
    std::uint16_t port = 0;
    if (!Byte(words[0].substr(0, equals), port)) return false;
    statement.port = static_cast<std::uint8_t>(port);
    return Bytes(words[0].substr(equals + 1), words, statement.bytes, expected);
  }

  // The bytes after '=': the rest of the first word, then the further words.
  bool Bytes(const std::string& first, const std::vector<std::string>& words, std::vector<std::uint8_t>& bytes,
             const std::string& whenNone) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      // The first word still holds "port=" or "address=", so the caller passes what stands after
      // its '='. For "12=01 02" the loop reads "01" from first and then "02" from words[1].
      const std::string& word = i == 0 ? first : words[i];
      // The part after '=' is empty only when nothing follows it; skipping it leaves the list
      // empty, and the caller's own message is given instead of one about a bad byte.
      if (word.empty()) continue;
      std::uint16_t byte = 0;
      if (!Byte(word, byte)) return false;
      bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    if (bytes.empty()) return Fail(whenNone);
    return true;
  }

  // source FILE, hex FILE: the rest of the line names the file.
  bool FileName(std::string_view rest, Statement& statement) {
    if (rest.empty()) return Fail("a file name is missing");
    statement.file = std::string(rest);
    return true;
  }

  // bin FILE AT address (the file is what stands before the last word AT).
  bool BinaryImage(std::string_view rest, Statement& statement) {
    const std::vector<Word> words = WordsAt(rest);
    // The size is tested first, because size() - 2 would wrap around on a shorter list. Looking at
    // the last word but one lets the file name itself contain blanks or the word AT.
    if (words.size() < 3 || common::ToUpperAscii(words[words.size() - 2].text) != "AT")
      return Fail("'bin FILE AT address' expected");
    if (!Address(common::ToUpperAscii(words.back().text), statement.address.value)) return false;
    // The name is cut from the original text, so its letter case and inner blanks survive; only
    // the address was put into upper case.
    return FileName(Trim(rest.substr(0, words[words.size() - 2].start)), statement);
  }

  // set NAME=value ...
  bool SetList(std::string_view rest, Statement& statement) { return Assignments(rest, statement.items); }

  // expect NAME=value ..., or expect output p = v1 v2 ...
  bool ExpectList(std::string_view rest, Statement& statement) {
    const std::vector<Word> words = WordsAt(rest);
    if (!words.empty() && common::ToUpperAscii(words[0].text) == "OUTPUT") {
      // Line has already set the kind to Expect from the table, and this overrides it. It works
      // only because Line sets the kind before it calls the reader.
      statement.kind = StatementKind::ExpectOutput;
      return PortBytes(rest.substr(words[0].start + words[0].text.size()), "'expect output port = bytes'", statement);
    }
    return Assignments(rest, statement.items);
  }

  // memory address = bytes
  bool MemoryBytes(std::string_view rest, Statement& statement) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(JoinAssignments(rest)));
    const std::size_t equals = words.empty() ? std::string::npos : words[0].find('=');
    if (equals == std::string::npos) return Fail("'memory address = bytes' expected");
    if (!Value16(words[0].substr(0, equals), statement.address)) return false;
    if (!Bytes(words[0].substr(equals + 1), words, statement.bytes, "bytes expected after '='")) return false;
    // With a label the start address is still unknown, so the fit is tested only for a number.
    if (statement.address.label.empty()) return FitsMemory(statement.address.value, statement.bytes.size());
    return true;
  }

  // Bytes from an address on must end at FFFF at the latest: memory does not wrap here.
  bool FitsMemory(std::uint16_t address, std::size_t count) {
    // The difference is the room left up to and including FFFFH: from FFF0H on 16 bytes fit, from
    // 0000H on all 65,536. Subtracting instead of adding the count to the address leaves nothing
    // that could overflow.
    if (count <= 0x10000u - address) return true;
    char text[96];
    std::snprintf(text, sizeof text, "%zu bytes from %04XH on run past FFFFH", count, address);
    return Fail(text);
  }

  // port number = value
  bool PortValue(std::string_view rest, Statement& statement) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(JoinAssignments(rest)));
    // The whole statement must be one word after joining, so a second value or a second port is
    // refused here. The result has the same form as a port item of "set".
    const std::size_t equals = words.size() == 1 ? words[0].find('=') : std::string::npos;
    if (equals == std::string::npos) return Fail("'port number = value' expected");
    Assignment item;
    item.kind = ItemKind::Port;
    std::uint16_t value = 0;
    if (!Byte(words[0].substr(0, equals), item.first.value) || !Byte(words[0].substr(equals + 1), value)) return false;
    item.values.push_back(value);
    statement.items.push_back(item);
    return true;
  }

  // input port = v1 v2 ...
  bool InputBytes(std::string_view rest, Statement& statement) {
    return PortBytes(rest, "'input port = bytes'", statement);
  }

  // interrupt 5.5 | 6.5 | 7.5 after N instructions
  bool InterruptAfter(std::string_view rest, Statement& statement) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(rest));
    if (words.size() != 4 || words[1] != "AFTER" || (words[3] != "INSTRUCTIONS" && words[3] != "INSTRUCTION") ||
        (words[0] != "5.5" && words[0] != "6.5" && words[0] != "7.5"))
      return Fail("'interrupt 5.5|6.5|7.5 after N instructions' expected");
    // The words were checked above, so the first character is 5, 6 or 7 and gives the number
    // directly.
    statement.interrupt = words[0][0] - '0';
    return Count(words[2], statement.count);
  }

  // run [limit N]
  bool RunLimit(std::string_view rest, Statement& statement) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(rest));
    // A plain "run" leaves limitGiven false and the count at 0; that 0 is not a limit, so
    // limitGiven has to be looked at first.
    if (words.empty()) return true;
    if (words.size() != 2 || words[0] != "LIMIT") return Fail("'run' or 'run limit N' expected");
    statement.limitGiven = true;
    return Count(words[1], statement.count);
  }

  // cycles [at most | at least] N
  bool CycleBound(std::string_view rest, Statement& statement) {
    std::vector<std::string> words = Words(common::ToUpperAscii(rest));
    if (words.size() == 3 && words[0] == "AT" && (words[1] == "MOST" || words[1] == "LEAST")) {
      statement.bound = words[1] == "MOST" ? Bound::AtMost : Bound::AtLeast;
      // Once "AT MOST" or "AT LEAST" is removed, both forms end as a single number. Without these
      // words the bound keeps its default, Exactly.
      words.erase(words.begin(), words.begin() + 2);
    }
    if (words.size() != 1) return Fail("'cycles [at most | at least] N' expected");
    return Count(words[0], statement.count);
  }

  // syntax, limit and points: one each for the file (before the first case) and for each case.
  bool SyntaxSetting(std::string_view rest, Settings& settings) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(rest));
    std::optional<SourceSyntax> named;
    if (words.size() == 1 && words[0] == "STANDARD") named = SourceSyntax::Standard;
    if (words.size() == 1 && words[0] == "EXTENDED") named = SourceSyntax::Extended;
    if (words.size() == 2 && words[0] == "EXTENDED" && words[1] == "HEX") named = SourceSyntax::ExtendedHex;
    if (!named) return Fail("'syntax standard', 'syntax extended' or 'syntax extended hex' expected");
    // The settings passed in belong to the file or to one case, so a syntax line in a case does
    // not clash with the one for the whole file; two in the same place do.
    if (settings.syntax) return Fail("a second syntax line");
    settings.syntax = named;
    return true;
  }
  bool LimitSetting(std::string_view rest, Settings& settings) {
    const std::vector<std::string> words = Words(rest);
    if (words.size() != 1) return Fail("'limit N' expected");
    if (settings.limit) return Fail("a second limit line");
    // The emplace makes the optional present, holding 0, before Count writes the number into it.
    // If Count fails the 0 stays, but the parse ends with an error.
    return Count(words[0], settings.limit.emplace());
  }
  bool PointsSetting(std::string_view rest, Settings& settings) {
    const std::vector<std::string> words = Words(rest);
    if (words.size() != 1) return Fail("'points N' expected");
    if (settings.points) return Fail("a second points line");
    std::uint64_t& points = settings.points.emplace();
    if (!Count(words[0], points)) return false;
    if (points > kMaxPoints) return Fail("at most " + std::to_string(kMaxPoints) + " points a case");
    return true;
  }

  // Line and Check are defined after the class; Line uses the keyword tables, which in turn need
  // the readers' declarations.
  bool Line(std::string_view text, TestPlan& plan);
  bool Check(const TestPlan& plan);

  // Counts from 1 while lines are read. ParseTestFile raises it before each line, and Check sets
  // it to the line of the case it complains about.
  int line_ = 0;

 private:
  static constexpr std::uint64_t kMaxPoints = 1'000'000;
  ParseError& error_;
};

// The keywords of a statement line and the reader of the rest of each.
struct Keyword {
  std::string_view name;
  StatementKind kind;
  bool (Parser::*read)(std::string_view rest, Statement& statement);
};
// clang-format off
constexpr Keyword kKeywords[] = {
    {"SOURCE", StatementKind::Source, &Parser::FileName},
    {"HEX", StatementKind::Hex, &Parser::FileName},
    {"BIN", StatementKind::Binary, &Parser::BinaryImage},
    {"SET", StatementKind::Set, &Parser::SetList},
    {"EXPECT", StatementKind::Expect, &Parser::ExpectList},
    {"MEMORY", StatementKind::Memory, &Parser::MemoryBytes},
    {"PORT", StatementKind::Port, &Parser::PortValue},
    {"INPUT", StatementKind::Input, &Parser::InputBytes},
    {"INTERRUPT", StatementKind::Interrupt, &Parser::InterruptAfter},
    {"RUN", StatementKind::Run, &Parser::RunLimit},
    {"CYCLES", StatementKind::Cycles, &Parser::CycleBound},
};
// clang-format on

// The keywords that set something for the file or the case instead of doing something.
struct SettingKeyword {
  std::string_view name;
  bool (Parser::*read)(std::string_view rest, Settings& settings);
};
// Line searches this table before the statements. The reader gets a Settings object instead of a
// Statement, so these lines leave no step in the plan.
constexpr SettingKeyword kSettingKeywords[] = {
    {"SYNTAX", &Parser::SyntaxSetting},
    {"LIMIT", &Parser::LimitSetting},
    {"POINTS", &Parser::PointsSetting},
};

bool Parser::Line(std::string_view text, TestPlan& plan) {
  // The comment is cut before anything else is looked at, so a ';' ends the line even inside a
  // file or case name.
  const std::size_t comment = text.find(';');
  if (comment != std::string_view::npos) text = text.substr(0, comment);
  text = Trim(text);
  if (text.empty()) return true;
  std::size_t split = 0;
  while (split < text.size() && !IsBlank(text[split])) ++split;
  const std::string keyword = common::ToUpperAscii(text.substr(0, split));
  // For a keyword standing alone, split is the length of the text and rest is empty; each reader
  // decides whether that is allowed.
  const std::string_view rest = Trim(text.substr(split));

  if (keyword == "CASE") {
    if (rest.empty()) return Fail("a case needs a name");
    // Names are compared as written, so "Add" and "ADD" are two different cases although keywords
    // ignore letter case.
    for (const TestCase& other : plan.cases)
      if (other.name == rest)
        return Fail("a case named " + Quote(rest) + " is already at line " + std::to_string(other.line));
    plan.cases.push_back({std::string(rest), line_, {}, {}});
    return true;
  }
  for (const SettingKeyword& row : kSettingKeywords)
    if (keyword == row.name)
      return (this->*row.read)(rest, plan.cases.empty() ? plan.settings : plan.cases.back().settings);
  for (const Keyword& row : kKeywords) {
    if (keyword != row.name) continue;
    Statement statement;
    statement.line = line_;
    statement.kind = row.kind;
    // The statement is added only after its reader has succeeded, so the plan holds no half-read
    // statements.
    if (!(this->*row.read)(rest, statement)) return false;
    (plan.cases.empty() ? plan.prelude : plan.cases.back().statements).push_back(std::move(statement));
    return true;
  }
  return Fail("unknown keyword " + Quote(text.substr(0, split)));
}

// A plan that could pass without checking anything is a fault of the test file: every case must
// run and state something about the result.
bool Parser::Check(const TestPlan& plan) {
  for (const TestCase& testCase : plan.cases) {
    bool runs = false;
    bool checks = false;
    // The prelude counts for every case, so a run or expect line before the first case can meet
    // the demand for all of them.
    for (const std::vector<Statement>* part : {&plan.prelude, &testCase.statements}) {
      for (const Statement& statement : *part) {
        runs = runs || statement.kind == StatementKind::Run;
        checks = checks || statement.kind == StatementKind::Expect || statement.kind == StatementKind::ExpectOutput ||
                 statement.kind == StatementKind::Cycles;
      }
    }
    if (runs && checks) continue;
    line_ = testCase.line == 0 ? 1 : testCase.line;
    const std::string what = testCase.line == 0 ? "the test file" : "case " + Quote(testCase.name);
    if (!checks) return Fail(what + " checks nothing (no expect or cycles line)");
    // Reached only when there are checks but no run; a case that lacks both gets the message
    // above.
    return Fail(what + " expects but never runs (no run line)");
  }
  return true;
}

}  // namespace

bool ParseTestFile(std::string_view text, const std::string& defaultName, TestPlan& plan, ParseError& error) {
  plan = {};
  Parser parser(error);
  common::TextLines lines(text);
  std::string line;
  while (lines.Next(line)) {
    // Raised for blank and comment lines too, so the numbers in messages match the file.
    ++parser.line_;
    if (line.size() > kMaxTestLine)
      return parser.Fail("the line is longer than " + std::to_string(kMaxTestLine) + " characters");
    if (!parser.Line(line, plan)) return false;
  }
  if (plan.cases.empty()) {
    // Without case lines all statements have landed in the prelude and become the body of the
    // single case. The settings stay with the file, where PointsOf, SyntaxOf and LimitOf find them
    // as the fallback.
    plan.cases.push_back({defaultName, 0, std::move(plan.prelude), {}});
    // A vector that was moved from has no promised content. It must be empty, or its statements
    // could count as prelude and as case at once.
    plan.prelude.clear();
  }
  return parser.Check(plan);
}

std::string Printable(std::string_view text, std::size_t maxLength) {
  std::string result;
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Tested only while text remains, so a text of exactly maxLength characters is shown whole,
    // without dots. An escaped byte counts as one character although it prints four.
    if (shown == maxLength) {
      result += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    // The length of a well-formed UTF-8 sequence here, 0 for a byte that starts none.
    std::size_t length = byte < 0x80             ? 1
                         : (byte & 0xE0) == 0xC0 ? 2
                         : (byte & 0xF0) == 0xE0 ? 3
                         : (byte & 0xF8) == 0xF0 ? 4
                                                 : 0;
    // The lead byte gives its low bits and each following byte adds six: C3 A9 gives 03, then 03 *
    // 64 + 29H = E9H. For a byte that starts no sequence the value means nothing, but length 0
    // keeps it from being used.
    char32_t code = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    // A sequence cut off by the end of the text is rejected before the loop below would read past
    // it.
    if (length == 0 || i + length > text.size()) length = 0;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by the length. It refuses overlong
    // forms: C0 AF decodes to 2FH, which is below 80H for two bytes, so both bytes are escaped.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed =
        length != 0 && code >= kLeast[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (wellFormed && !control) {
      result.append(text.substr(i, length));
      i += length;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      result += escaped;
      // Only one byte is passed over, so the rest of a bad sequence is judged anew. The control
      // U+0085, stored as C2 85, comes out as \xC2\x85.
      ++i;
    }
    ++shown;
  }
  return result;
}

}  // namespace zam::check
