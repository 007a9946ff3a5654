// The scripted console: the whole program runs without a terminal, its keys come from a script and
// its screen is written out as text. Tests drive the program this way, and so can a teacher's or a
// CI job's script.
//
// Key notation: every character stands for itself (UTF-8 characters become their code page 437
// byte; line ends in the script are ignored). Names in angle brackets stand for keys:
//   <Enter> <Esc> <Tab> <BS> <Space> <lt> (a literal '<')
//   <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <S-Tab>
//   <F1> ... <F10>   <C-Left> <C-Right> <C-Home> <C-End> <C-PgUp> <C-PgDn>
//   <C-A> ... <C-Z>  (control letters 1..26)   <A-A> ... <A-Z> (Alt letters)
//   <xHH>            one byte given in hexadecimal (code page 437)
// and two directives:
//   <Dump>           write the screen out when the program next waits for a key (the key tests of
//                    a run do not count)
//   <Poll N>         the next key becomes visible only after N more "key waiting?" tests (so a key
//                    can arrive in the middle of a run, deterministically)
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Console.h"

namespace zam::platform {

// Once a script has no keys left, a run (G, T n) that does not end by itself ends the program after
// this many further key tests, one per instruction: a few seconds of a free run.
inline constexpr std::uint64_t kDefaultRunLimit = 1'000'000'000;

struct ScriptItem {
  enum class Kind { Key, Dump } kind = Kind::Key;
  KeyCode key;
  long pollsBefore = 0;  // "key waiting?" tests that must pass before the key is visible
};

// Parses the notation; returns false with a message for an unknown name.
bool ParseKeyScript(std::string_view script, std::vector<ScriptItem>& items, std::string& error);

// The screen as text: 25 rows of UTF-8, trailing blanks removed, each ended by '\n'.
std::string ScreenText(const Screen& screen);
// One row (1..25) as UTF-8 without trailing blanks.
std::string ScreenRow(const Screen& screen, int row);
// The attributes as 25 rows of 80 two-digit hexadecimal numbers.
std::string ScreenAttributes(const Screen& screen);

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<ScriptItem> items);
  // Convenience for tests: parses the notation and aborts the test run on a bad script.
  static std::vector<ScriptItem> Parse(std::string_view script);

  void Beep() override { ++beepCount_; }
  void Present() override {}
  // A clock of its own that stands still but for Pause, which moves it on at once: a run at a set
  // pace takes no real time here, and the time it would have taken can be read.
  std::chrono::nanoseconds Now() override { return clock_; }
  void Pause(std::chrono::nanoseconds span) override {
    if (span > std::chrono::nanoseconds::zero()) clock_ += span;
  }
  // The child writes its standard output to standard error, so that the dumps stay clean.
  int RunChild(const std::string& program, const std::vector<std::string>& arguments) override;

  // How many more "is a key waiting?" tests a run may make once the script has no keys left, before
  // the program ends as it does when it waits for a key then (InputExhausted, reason RunLimit).
  void SetRunLimit(std::uint64_t keyTests) { runBudget_ = keyTests; }

  // Where <Dump> and the final dump go; by default they are collected in dumps().
  void SetDumpSink(std::function<void(const std::string&)> sink) { dumpSink_ = std::move(sink); }
  void SetDumpAttributes(bool on) { dumpAttributes_ = on; }
  std::string DumpScreen() const;
  const std::vector<std::string>& dumps() const { return dumps_; }

  int beepCount() const { return beepCount_; }
  // The "is a key waiting?" tests answered so far.
  long pollCount() const { return static_cast<long>(KeyTestCount()); }
  bool KeysLeft() const;

  // Records of child programs started: program and arguments (tests check command lines).
  struct ChildCall {
    std::string program;
    std::vector<std::string> arguments;
  };
  const std::vector<ChildCall>& childCalls() const { return childCalls_; }

 protected:
  bool WaitKey(KeyCode& key) override;
  bool PollKey() override;
  bool KeyWithin(int milliseconds) override;
  int PollInterval() const override { return quietPolls_; }

 private:
  void RunDirectives();

  std::deque<ScriptItem> items_;
  std::function<void(const std::string&)> dumpSink_;
  bool dumpAttributes_ = false;
  std::vector<std::string> dumps_;
  std::vector<ChildCall> childCalls_;
  int beepCount_ = 0;
  int quietPolls_ = 1;  // after a "no": the tests that are surely answered "no" too, this one included
  std::chrono::nanoseconds clock_{};
  std::uint64_t runBudget_ = kDefaultRunLimit;  // tests left to a run once the keys have run out
};

}  // namespace zam::platform
