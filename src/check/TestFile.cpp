#include "check/TestFile.h"

#include <optional>

#include "common/Numbers.h"
#include "common/Text.h"
#include "cpu/Machine.h"
#include "platform/Files.h"

namespace zam::check {

namespace {

using cpu::RegisterIndex;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// "A = 5" and "A= 5" become "A=5", so that every assignment is one word.
std::string JoinAssignments(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=') {
      while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.pop_back();
      result += '=';
      while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

// A count: decimal digits.
std::optional<std::uint64_t> ReadCount(std::string_view word) {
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
  if (word.size() > 1 && word.back() == 'H') word.remove_suffix(1);
  std::uint32_t value = 0;
  if (word.empty() || !common::ReadHexadecimal(word, value)) return std::nullopt;
  return value;
}

class Parser {
 public:
  explicit Parser(ParseError& error) : error_(error) {}

  bool Fail(std::string message) {
    error_ = {line_, std::move(message)};
    return false;
  }

  bool Address(const std::string& word, std::uint16_t& address) {
    // As the command line reads it, but a value above FFFF is refused instead of cut.
    const common::WideNumber value = common::ParseWideNumber(word, false);
    if (value.error) return Fail("bad number '" + word + "'");
    if (value.value > 0xFFFF) return Fail("address " + word + " is out of range (0000H to FFFFH)");
    address = static_cast<std::uint16_t>(value.value);
    return true;
  }

  bool Byte(const std::string& word, std::uint16_t& byte) {
    const std::optional<std::uint32_t> value = ReadHexWord(word);
    if (!value) return Fail("bad byte '" + word + "' (hexadecimal digits expected)");
    if (*value > 0xFF) return Fail("value " + word + " does not fit into a byte");
    byte = static_cast<std::uint16_t>(*value);
    return true;
  }

  bool Count(const std::string& word, std::uint64_t& count) {
    const std::optional<std::uint64_t> value = ReadCount(word);
    if (!value) return Fail("bad count '" + word + "' (decimal digits expected)");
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
      if (name == named.name) {
        item.kind = named.kind;
        item.index = named.index;
        return true;
      }
    }
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
      const std::string inside = name.substr(1, name.size() - 2);
      const std::size_t dots = inside.find("..");
      item.kind = ItemKind::Memory;
      if (dots == std::string::npos) {
        if (!Address(inside, item.first)) return false;
        item.last = item.first;
        return true;
      }
      if (!Address(inside.substr(0, dots), item.first) || !Address(inside.substr(dots + 2), item.last)) return false;
      if (item.last < item.first) return Fail("range " + name + " runs backwards");
      return true;
    }
    if (name.size() > 6 && name.compare(0, 5, "PORT(") == 0 && name.back() == ')') {
      item.kind = ItemKind::Port;
      return Byte(name.substr(5, name.size() - 6), item.first);
    }
    return Fail("unknown register or item '" + name + "'");
  }

  bool Value(const Assignment& item, const std::string& word, std::uint16_t& value) {
    switch (item.kind) {
      case ItemKind::Word:
      case ItemKind::Pair: return Address(word, value);
      case ItemKind::Flag:
        if (word != "0" && word != "1") return Fail("a flag is 0 or 1, not '" + word + "'");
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
        if (items.empty() || items.back().kind != ItemKind::Memory) return Fail("'=' expected in '" + word + "'");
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
    for (const Assignment& item : items) {
      if (item.kind != ItemKind::Memory) continue;
      const std::size_t wanted = static_cast<std::size_t>(item.last - item.first) + 1;
      if (item.values.size() != wanted)
        return Fail("the range needs " + std::to_string(wanted) + " bytes, " + std::to_string(item.values.size()) +
                    " given");
    }
    return true;
  }

  // source FILE, hex FILE: the rest of the line names the file.
  bool FileName(std::string_view rest, Statement& statement) {
    if (rest.empty()) return Fail("a file name is missing");
    statement.file = std::string(rest);
    return true;
  }

  // bin FILE AT address
  bool BinaryImage(std::string_view rest, Statement& statement) {
    const std::vector<std::string> words = Words(rest);
    if (words.size() < 3 || common::ToUpperAscii(words[words.size() - 2]) != "AT")
      return Fail("'bin FILE AT address' expected");
    const std::size_t at = common::ToUpperAscii(rest).rfind(" AT ");
    if (at == std::string::npos) return Fail("'bin FILE AT address' expected");
    if (!Address(common::ToUpperAscii(words.back()), statement.address)) return false;
    return FileName(Trim(rest.substr(0, at)), statement);
  }

  // set and expect: NAME=value ...
  bool AssignmentList(std::string_view rest, Statement& statement) { return Assignments(rest, statement.items); }

  // memory address = bytes
  bool MemoryBytes(std::string_view rest, Statement& statement) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(JoinAssignments(rest)));
    const std::size_t equals = words.empty() ? std::string::npos : words[0].find('=');
    if (equals == std::string::npos) return Fail("'memory address = bytes' expected");
    if (!Address(words[0].substr(0, equals), statement.address)) return false;
    std::vector<std::string> values = {words[0].substr(equals + 1)};
    values.insert(values.end(), words.begin() + 1, words.end());
    for (const std::string& word : values) {
      if (word.empty()) continue;
      std::uint16_t byte = 0;
      if (!Byte(word, byte)) return false;
      statement.bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    if (statement.bytes.empty()) return Fail("bytes expected after '='");
    return true;
  }

  // port number = value
  bool PortValue(std::string_view rest, Statement& statement) {
    const std::vector<std::string> words = Words(common::ToUpperAscii(JoinAssignments(rest)));
    const std::size_t equals = words.size() == 1 ? words[0].find('=') : std::string::npos;
    if (equals == std::string::npos) return Fail("'port number = value' expected");
    Assignment item;
    item.kind = ItemKind::Port;
    std::uint16_t value = 0;
    if (!Byte(words[0].substr(0, equals), item.first) || !Byte(words[0].substr(equals + 1), value)) return false;
    item.values.push_back(value);
    statement.items.push_back(item);
    return true;
  }

  // run [limit N]
  bool RunLimit(std::string_view rest, Statement& statement) {
    statement.count = kDefaultRunLimit;
    const std::vector<std::string> words = Words(common::ToUpperAscii(rest));
    if (words.empty()) return true;
    if (words.size() != 2 || words[0] != "LIMIT") return Fail("'run' or 'run limit N' expected");
    return Count(words[1], statement.count);
  }

  // cycles [at most | at least] N
  bool CycleBound(std::string_view rest, Statement& statement) {
    std::vector<std::string> words = Words(common::ToUpperAscii(rest));
    if (words.size() == 3 && words[0] == "AT" && (words[1] == "MOST" || words[1] == "LEAST")) {
      statement.bound = words[1] == "MOST" ? Bound::AtMost : Bound::AtLeast;
      words.erase(words.begin(), words.begin() + 2);
    }
    if (words.size() != 1) return Fail("'cycles [at most | at least] N' expected");
    return Count(words[0], statement.count);
  }

  bool Line(std::string_view text, TestPlan& plan);

  int line_ = 0;

 private:
  ParseError& error_;
};

// The keywords of a statement line and the reader of the rest of each ("case" starts a case and is
// read by Line itself).
struct Keyword {
  std::string_view name;
  StatementKind kind;
  bool (Parser::*read)(std::string_view rest, Statement& statement);
};
constexpr Keyword kKeywords[] = {
    {"SOURCE", StatementKind::Source, &Parser::FileName},       {"HEX", StatementKind::Hex, &Parser::FileName},
    {"BIN", StatementKind::Binary, &Parser::BinaryImage},       {"SET", StatementKind::Set, &Parser::AssignmentList},
    {"EXPECT", StatementKind::Expect, &Parser::AssignmentList}, {"MEMORY", StatementKind::Memory, &Parser::MemoryBytes},
    {"PORT", StatementKind::Port, &Parser::PortValue},          {"RUN", StatementKind::Run, &Parser::RunLimit},
    {"CYCLES", StatementKind::Cycles, &Parser::CycleBound},
};

bool Parser::Line(std::string_view text, TestPlan& plan) {
  const std::size_t comment = text.find(';');
  if (comment != std::string_view::npos) text = text.substr(0, comment);
  text = Trim(text);
  if (text.empty()) return true;
  std::size_t split = 0;
  while (split < text.size() && text[split] != ' ' && text[split] != '\t') ++split;
  const std::string keyword = common::ToUpperAscii(text.substr(0, split));
  const std::string_view rest = Trim(text.substr(split));

  if (keyword == "CASE") {
    if (rest.empty()) return Fail("a case needs a name");
    plan.cases.push_back({std::string(rest), line_, {}});
    return true;
  }
  for (const Keyword& row : kKeywords) {
    if (keyword != row.name) continue;
    Statement statement;
    statement.line = line_;
    statement.kind = row.kind;
    if (!(this->*row.read)(rest, statement)) return false;
    (plan.cases.empty() ? plan.prelude : plan.cases.back().statements).push_back(std::move(statement));
    return true;
  }
  return Fail("unknown keyword '" + std::string(text.substr(0, split)) + "'");
}

}  // namespace

bool ParseTestFile(std::string_view text, const std::string& defaultName, TestPlan& plan, ParseError& error) {
  plan = {};
  Parser parser(error);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++parser.line_;
    if (!parser.Line(text.substr(start, end - start), plan)) return false;
    start = end + 1;
  }
  if (plan.cases.empty()) {
    plan.cases.push_back({defaultName, 0, std::move(plan.prelude)});
    plan.prelude.clear();
  }
  return true;
}

namespace {

bool LoadStatement(Statement& statement, const std::string& directory, ParseError& error) {
  if (statement.file.empty()) return true;
  const std::string& name = statement.file;
  const std::string path = name.front() == '/' || directory.empty() ? name : directory + "/" + name;
  std::vector<std::uint8_t> bytes;
  if (platform::ReadByteFile(path, bytes) != 0) {
    error = {statement.line, "cannot read '" + name + "'"};
    return false;
  }
  statement.content.assign(bytes.begin(), bytes.end());
  if (statement.kind == StatementKind::Binary && statement.content.size() > 0x10000) {
    error = {statement.line, "'" + name + "' is larger than the memory"};
    return false;
  }
  return true;
}

}  // namespace

bool LoadProgramFiles(TestPlan& plan, const std::string& directory, ParseError& error) {
  for (Statement& statement : plan.prelude)
    if (!LoadStatement(statement, directory, error)) return false;
  for (TestCase& testCase : plan.cases)
    for (Statement& statement : testCase.statements)
      if (!LoadStatement(statement, directory, error)) return false;
  return true;
}

}  // namespace zam::check
