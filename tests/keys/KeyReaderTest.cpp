// The key reader: extended keys become the editor's control codes (some as a pair), function keys
// run their routines, everything else passes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/KeyReader.h"
#include "monitor/Monitor.h"
#include "platform/ScriptedConsole.h"
#include "support/ProgramHarness.h"

using zam::keys::KeyReader;
using zam::platform::InputExhausted;
using zam::platform::KeyCode;
using zam::platform::ScriptedConsole;
using zam::platform::ScriptItem;

namespace {

// The keys GetKey gives for a script, until the script runs out.
std::vector<int> KeysFor(const std::string& script) {
  ScriptedConsole console(ScriptedConsole::Parse(script));
  KeyReader reader(console);
  std::vector<int> keys;
  try {
    for (;;) keys.push_back(reader.GetKey());
  } catch (const InputExhausted&) {
  }
  return keys;
}

TEST(KeyReader, TranslationTable) {
  // Each row: the key as typed, what GetKey gives, and what the next call gives without reading
  // the keyboard (0: nothing held back).
  // clang-format off
  const struct { const char* key; int returned; int pushed; } rows[] = {
      {"<Up>", 5, 0},         {"<Down>", 24, 0},       {"<Left>", 19, 0},
      {"<Right>", 4, 0},      {"<C-Left>", 1, 0},      {"<C-Right>", 6, 0},
      {"<PgUp>", 18, 0},      {"<PgDn>", 3, 0},        {"<Ins>", 22, 0},
      {"<Del>", 7, 0},        {"<Home>", 17, 19},      {"<End>", 17, 4},
      {"<C-PgUp>", 17, 18},   {"<C-PgDn>", 17, 3},     {"<C-Home>", 17, 5},
      {"<C-End>", 17, 24},
  };
  // clang-format on
  for (const auto& row : rows) {
    std::vector<int> expected = {row.returned};
    if (row.pushed != 0) expected.push_back(row.pushed);
    expected.push_back('z');
    EXPECT_EQ(KeysFor(std::string(row.key) + "z"), expected) << row.key;
  }
}

TEST(KeyReader, OtherKeysPassThrough) {
  // Plain bytes as they are; extended keys outside the table as their scan code: Alt-P is 25 (the
  // code of Ctrl-Y), Alt-D 32, Shift-Tab 15.
  EXPECT_EQ(KeysFor("a<C-K><Esc><xE1><A-P><A-D><S-Tab>"), (std::vector<int>{'a', 11, 27, 0xE1, 25, 32, 15}));
}

TEST(KeyReader, HeldBackKeyNeedsNoKeyboard) {
  ScriptedConsole console(ScriptedConsole::Parse("<Home>"));
  KeyReader reader(console);
  EXPECT_EQ(reader.GetKey(), 17);
  EXPECT_TRUE(reader.KeyWaiting());
  EXPECT_EQ(reader.GetKey(), 19);  // the script is empty: this must not read the console
  EXPECT_FALSE(reader.KeyWaiting());
  EXPECT_THROW(reader.GetKey(), InputExhausted);
}

TEST(KeyReader, ZeroWithNothingBehindIt) {
  ScriptedConsole console({{ScriptItem::Kind::Key, KeyCode{0, 0}, 0}, {ScriptItem::Kind::Key, KeyCode{'x', 0}, 0}});
  KeyReader reader(console);
  EXPECT_EQ(reader.GetKey(), 0);
  EXPECT_EQ(reader.GetKey(), 'x');
}

TEST(KeyReader, FunctionKeysRunTheirRoutineThenGiveTen) {
  ScriptedConsole console(ScriptedConsole::Parse("<F1><F2><F10><F5>"));
  KeyReader reader(console);
  std::vector<int> ran;
  int keysSeenByRoutine = -1;
  for (int number : {1, 2, 10}) reader.SetFunctionKeyHook(number, [&ran, number] { ran.push_back(number); });
  reader.SetFunctionKeyHook(2, [&] {
    ran.push_back(2);
    keysSeenByRoutine = static_cast<int>(ran.size());
  });
  EXPECT_EQ(reader.GetKey(), 10);
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_EQ(reader.GetKey(), 10);
  EXPECT_EQ(keysSeenByRoutine, 2);  // the routine ran inside the call that read F2
  EXPECT_EQ(reader.GetKey(), 10);
  EXPECT_EQ(reader.GetKey(), 10);  // F5: nothing installed, nothing runs
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 10}));
}

TEST(KeyReader, ATakenKeyMustMatchAndAFunctionKeyWaitsForGetKey) {
  // A repeating command takes its own key when it is waiting, translated (Down is Ctrl-X); any
  // other key stays for the next GetKey, a function key with its routine not yet run.
  ScriptedConsole console(ScriptedConsole::Parse("<Down><F2><Home>x"));
  KeyReader reader(console);
  int saves = 0;
  reader.SetFunctionKeyHook(2, [&] { ++saves; });
  EXPECT_TRUE(reader.TakeWaitingKey(24));
  EXPECT_FALSE(reader.TakeWaitingKey(24));
  EXPECT_FALSE(reader.TakeWaitingKey(10));  // F2 gives 10 only by running its routine
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(reader.KeyWaiting());
  EXPECT_EQ(reader.GetKey(), 10);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(reader.TakeWaitingKey(17));  // Home is Ctrl-Q, then Ctrl-S held back
  EXPECT_FALSE(reader.TakeWaitingKey(17));
  EXPECT_EQ(reader.GetKey(), 19);
  EXPECT_EQ(reader.GetKey(), 'x');
  EXPECT_FALSE(reader.TakeWaitingKey('x'));  // nothing left
}

TEST(KeyReader, InitKeyHooksAndNumbersOutOfRange) {
  ScriptedConsole console(ScriptedConsole::Parse("<F3>"));
  KeyReader reader(console);
  int runs = 0;
  reader.SetFunctionKeyHook(3, [&] { ++runs; });
  reader.SetFunctionKeyHook(0, [&] { runs += 100; });
  reader.SetFunctionKeyHook(11, [&] { runs += 100; });
  reader.RunFunctionKeyHook(3);
  reader.RunFunctionKeyHook(0);
  reader.RunFunctionKeyHook(11);
  EXPECT_EQ(runs, 1);
  reader.InitKeyHooks();
  EXPECT_EQ(reader.GetKey(), 10);
  EXPECT_EQ(runs, 1);
}

TEST(KeyReader, RoutineMayReadKeysAndReplaceItself) {
  // F1 inside F1's own routine (help opened again from help), and a routine that installs another
  // one for its key while it runs.
  ScriptedConsole console(ScriptedConsole::Parse("<F1><Home><F1>q<F1>"));
  KeyReader reader(console);
  std::string trace;
  int depth = 0;
  reader.SetFunctionKeyHook(1, [&] {
    ++depth;
    trace += "[";
    if (depth == 1)
      for (std::uint8_t key = 0; key != 'q';) {
        key = reader.GetKey();
        trace += std::to_string(key) + " ";
      }
    trace += "]";
    if (--depth == 0) reader.SetFunctionKeyHook(1, [&] { trace += "second"; });
  });
  EXPECT_EQ(reader.GetKey(), 10);
  EXPECT_EQ(trace, "[17 19 []10 113 ]");
  EXPECT_EQ(reader.GetKey(), 10);
  EXPECT_EQ(trace, "[17 19 []10 113 ]second");
}

}  // namespace

namespace {

TEST(KeyReader, F1OnTheMonitorsLinesRunsTheF1Routine) {
  // At the prompt (empty and after a command word) and in E's value line.
  zam::testing::ProgramHarness harness;  // a fresh working directory
  ScriptedConsole console(ScriptedConsole::Parse("<F1>  bp<F1> 100<Esc>E 1000H<Enter><F1><Enter>"));
  zam::monitor::Monitor monitor(console, {});
  int runs = 0;
  monitor.keys().SetFunctionKeyHook(1, [&] { ++runs; });
  EXPECT_THROW(monitor.Run(), InputExhausted);
  EXPECT_EQ(runs, 3);
}

}  // namespace
