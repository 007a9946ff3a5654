#include "platform/ScriptedConsole.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

#include "platform/ChildProcess.h"
#include "platform/Cp437.h"

namespace zam::platform {

namespace {

const std::map<std::string, KeyCode, std::less<>>& NamedKeys() {
  static const std::map<std::string, KeyCode, std::less<>> keys = {
      // clang-format off
      {"ENTER", {13, 0}},        {"ESC", {27, 0}},          {"TAB", {9, 0}},
      {"BS", {8, 0}},            {"BACKSPACE", {8, 0}},     {"SPACE", {' ', 0}},
      {"LT", {'<', 0}},          {"UP", {0, scan::kUp}},    {"DOWN", {0, scan::kDown}},
      {"LEFT", {0, scan::kLeft}}, {"RIGHT", {0, scan::kRight}}, {"HOME", {0, scan::kHome}},
      {"END", {0, scan::kEnd}},  {"PGUP", {0, scan::kPageUp}}, {"PGDN", {0, scan::kPageDown}},
      {"INS", {0, scan::kInsert}}, {"DEL", {0, scan::kDelete}}, {"S-TAB", {0, scan::kShiftTab}},
      {"C-LEFT", {0, scan::kCtrlLeft}}, {"C-RIGHT", {0, scan::kCtrlRight}},
      {"C-HOME", {0, scan::kCtrlHome}}, {"C-END", {0, scan::kCtrlEnd}},
      {"C-PGUP", {0, scan::kCtrlPageUp}}, {"C-PGDN", {0, scan::kCtrlPageDown}},
      // clang-format on
  };
  return keys;
}

// PC scan codes of the Alt letters, A to Z.
constexpr std::uint8_t kAltLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

bool ParseName(std::string_view name, std::vector<ScriptItem>& items, long& pendingPolls, std::string& error) {
  const std::string upper = Upper(name);
  auto push = [&](KeyCode key) {
    items.push_back({ScriptItem::Kind::Key, key, pendingPolls});
    pendingPolls = 0;
  };
  if (upper == "DUMP") {
    items.push_back({ScriptItem::Kind::Dump, {}, 0});
    return true;
  }
  if (upper.rfind("POLL ", 0) == 0) {
    char* end = nullptr;
    errno = 0;
    const long count = std::strtol(upper.c_str() + 5, &end, 10);
    if (end == upper.c_str() + 5 || *end != '\0' || count < 0) {
      error = "bad poll count in <" + std::string(name) + ">";
      return false;
    }
    // The counts before one key add up; neither one nor their sum may leave the range of long.
    if (errno == ERANGE || count > std::numeric_limits<long>::max() - pendingPolls) {
      error = "poll count out of range in <" + std::string(name) + ">";
      return false;
    }
    pendingPolls += count;
    return true;
  }
  if (auto it = NamedKeys().find(upper); it != NamedKeys().end()) {
    push(it->second);
    return true;
  }
  if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F') {
    const int number = std::atoi(upper.c_str() + 1);
    if (number >= 1 && number <= 10) {
      push({0, static_cast<std::uint8_t>(scan::kF1 + number - 1)});
      return true;
    }
  }
  if (upper.size() == 3 && upper[1] == '-' && upper[2] >= 'A' && upper[2] <= 'Z') {
    if (upper[0] == 'C') {
      push({static_cast<std::uint8_t>(upper[2] - 'A' + 1), 0});
      return true;
    }
    if (upper[0] == 'A') {
      push({0, kAltLetterScan[upper[2] - 'A']});
      return true;
    }
  }
  if (upper.size() == 3 && upper[0] == 'X') {
    char* end = nullptr;
    const long value = std::strtol(upper.c_str() + 1, &end, 16);
    if (*end == '\0' && value > 0 && value < 256) {
      push({static_cast<std::uint8_t>(value), 0});
      return true;
    }
  }
  error = "unknown key name <" + std::string(name) + ">";
  return false;
}

// Decodes one UTF-8 character starting at text[i]; advances i. Returns -1 for a malformed byte.
long DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return -1;
  long code = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return -1;
    code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return code;
}

}  // namespace

bool ParseKeyScript(std::string_view script, std::vector<ScriptItem>& items, std::string& error) {
  long pendingPolls = 0;
  for (std::size_t i = 0; i < script.size();) {
    const char c = script[i];
    if (c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '<') {
      const std::size_t close = script.find('>', i + 1);
      if (close == std::string_view::npos) {
        error = "'<' without '>' (write <lt> for a literal '<')";
        return false;
      }
      if (!ParseName(script.substr(i + 1, close - i - 1), items, pendingPolls, error)) return false;
      i = close + 1;
      continue;
    }
    const long code = DecodeUtf8(script, i);
    const int byte = code < 0 ? -1 : code < 0x80 ? static_cast<int>(code) : UnicodeToCp437(static_cast<char32_t>(code));
    if (byte <= 0) {
      error = "character without a code page 437 form in the key script";
      return false;
    }
    items.push_back({ScriptItem::Kind::Key, {static_cast<std::uint8_t>(byte), 0}, pendingPolls});
    pendingPolls = 0;
  }
  return true;
}

std::string ScreenRow(const Screen& screen, int row) {
  std::string text;
  int lastNonBlank = 0;
  for (int column = 1; column <= kScreenColumns; ++column)
    if (screen.CellAt(column, row).character != ' ') lastNonBlank = column;
  for (int column = 1; column <= lastNonBlank; ++column) text += Cp437ToUtf8(screen.CellAt(column, row).character);
  return text;
}

std::string ScreenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += ScreenRow(screen, row) + '\n';
  return text;
}

std::string ScreenAttributes(const Screen& screen) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t attribute = screen.CellAt(column, row).attribute;
      text += kDigits[attribute >> 4];
      text += kDigits[attribute & 15];
    }
    text += '\n';
  }
  return text;
}

ScriptedConsole::ScriptedConsole(std::vector<ScriptItem> items) : items_(items.begin(), items.end()) {}

std::vector<ScriptItem> ScriptedConsole::Parse(std::string_view script) {
  std::vector<ScriptItem> items;
  std::string error;
  if (!ParseKeyScript(script, items, error)) {
    std::fprintf(stderr, "bad key script: %s\n", error.c_str());
    std::abort();
  }
  return items;
}

std::string ScriptedConsole::DumpScreen() const {
  std::string dump = ScreenText(screen());
  if (dumpAttributes_) dump += ScreenAttributes(screen());
  return dump;
}

void ScriptedConsole::RunDirectives() {
  while (!items_.empty() && items_.front().kind == ScriptItem::Kind::Dump) {
    items_.pop_front();
    RunPresentHook();  // a dump in the middle of a run shows what the run draws lazily, too
    const std::string dump = DumpScreen();
    if (dumpSink_)
      dumpSink_(dump);
    else
      dumps_.push_back(dump);
  }
}

bool ScriptedConsole::KeysLeft() const {
  for (const auto& item : items_)
    if (item.kind == ScriptItem::Kind::Key) return true;
  return false;
}

bool ScriptedConsole::WaitKey(KeyCode& key) {
  RunDirectives();
  if (items_.empty()) return false;
  key = items_.front().key;
  items_.pop_front();
  return true;
}

bool ScriptedConsole::KeyWithin(int) {
  // There is no time here: a timed wait is a wait, and takes the script's next key at once, as a
  // blocking read does (whatever <Poll N> stands before it).
  RunDirectives();
  return true;
}

bool ScriptedConsole::PollKey() {
  // Until the script's next key is due, nothing can change the answer: the console skips the
  // tests in between in one go (they still count towards <Poll N>), which makes a free run as
  // fast here as on the terminal while every key still arrives at its exact test. A <Dump> before
  // the key waits for the program to wait for a key: a run that tests for keys is not waiting.
  constexpr std::uint64_t kLongestStretch = 1U << 30;
  const auto next = std::find_if(items_.begin(), items_.end(),
                                 [](const ScriptItem& item) { return item.kind == ScriptItem::Kind::Key; });
  if (next == items_.end()) {
    // The keys have run out: nothing will ever stop this run. It may go on for runLimit_ more
    // tests (it may be heading for its HLT), then the program ends as when it waits for a key.
    if (runBudget_ == 0) throw InputExhausted{InputExhausted::Reason::RunLimit};
    const std::uint64_t stretch = std::min(runBudget_, kLongestStretch);
    runBudget_ -= stretch;
    quietPolls_ = static_cast<int>(stretch);
    return false;
  }
  if (next->pollsBefore > 0) {
    const long stretch = std::min(next->pollsBefore, static_cast<long>(kLongestStretch));
    next->pollsBefore -= stretch;
    quietPolls_ = static_cast<int>(stretch);
    return false;
  }
  return true;
}

int ScriptedConsole::RunChild(const std::string& program, const std::vector<std::string>& arguments) {
  childCalls_.push_back({program, arguments});
  // Standard output carries the screen dumps: what the child writes goes to standard error.
  return SpawnAndWait(program, arguments, ChildOutput::ToStandardError);
}

}  // namespace zam::platform
