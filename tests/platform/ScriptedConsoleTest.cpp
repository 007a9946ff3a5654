// The key notation of the scripted console, its dumps and its deterministic "key waiting?" answers.
#include <gtest/gtest.h>

#include "platform/ScriptedConsole.h"

using namespace zam::platform;

namespace {

std::vector<KeyCode> Keys(std::string_view script) {
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(script, items, error)) << error;
  std::vector<KeyCode> keys;
  for (const auto& item : items)
    if (item.kind == ScriptItem::Kind::Key) keys.push_back(item.key);
  return keys;
}

TEST(KeyScript, Notation) {
  const struct {
    const char* script;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"aB <Enter>", {{'a', 0}, {'B', 0}, {' ', 0}, {13, 0}}},
      {"<esc><TAB><bs><Space><lt>", {{27, 0}, {9, 0}, {8, 0}, {' ', 0}, {'<', 0}}},
      {"<Up><Down><Left><Right>", {{0, 72}, {0, 80}, {0, 75}, {0, 77}}},
      {"<Home><End><PgUp><PgDn><Ins><Del>", {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
      {"<F1><F10><S-Tab>", {{0, 59}, {0, 68}, {0, 15}}},
      {"<C-Left><C-Right><C-Home><C-End><C-PgUp><C-PgDn>",
       {{0, 115}, {0, 116}, {0, 119}, {0, 117}, {0, 132}, {0, 118}}},
      {"<C-A><C-k><C-Z><A-P><A-D>", {{1, 0}, {11, 0}, {26, 0}, {0, 25}, {0, 32}}},
      {"<x84><xE1>", {{0x84, 0}, {0xE1, 0}}},
      // clang-format off
      {"\xC3\xA4\xC3\x9F", {{0x84, 0}, {0xE1, 0}}},  // UTF-8 ä and ß
      {"a\nb\r\nc", {{'a', 0}, {'b', 0}, {'c', 0}}},     // line ends in the script are ignored
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(Keys(c.script), c.keys) << c.script;
}

TEST(KeyScript, BadNamesAreRefused) {
  for (const char* script : {"<Bogus>", "<F11>", "<x00>", "<xZZ>", "a<Enter", "<Poll x>", "\xE2\x82\xAC"}) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(script, items, error)) << script;
    EXPECT_FALSE(error.empty());
  }
}

TEST(KeyScript, PollCountsBeyondTheirRangeAreRefused) {
  // Found by fuzzing: the sum of the two counts overflowed (undefined behaviour), and a count too
  // large for long was taken as the largest.
  for (const char* script : {"<Poll 9223372036854775807><Poll 1>x", "<Poll 99999999999999999999>x"}) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(script, items, error)) << script;
    EXPECT_NE(error.find("<Poll"), std::string::npos) << error;
  }
  std::vector<ScriptItem> items;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("<Poll 9223372036854775806><Poll 1>x", items, error)) << error;
  EXPECT_EQ(items.at(0).pollsBefore, 9223372036854775807L);
}

TEST(ScriptedConsole, ExtendedKeysArriveAsZeroThenScanCode) {
  ScriptedConsole console(ScriptedConsole::Parse("a<F2>"));
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_TRUE(console.KeyPressed());  // the scan code is still waiting
  EXPECT_EQ(console.ReadKey(), 60);
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_THROW(console.ReadKey(), InputExhausted);
}

TEST(ScriptedConsole, ReadKeyCodeGivesWholeKeys) {
  ScriptedConsole console(ScriptedConsole::Parse("a<F2><Up><Home>"));
  EXPECT_EQ(console.ReadKeyCode(), (KeyCode{'a', 0}));
  EXPECT_EQ(console.ReadKeyCode(), (KeyCode{0, 60}));
  // A key begun byte by byte is finished whole.
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKeyCode(), (KeyCode{0, 72}));
  EXPECT_EQ(console.ReadKeyCode(), (KeyCode{0, 71}));
  EXPECT_THROW(console.ReadKeyCode(), InputExhausted);
}

TEST(ScriptedConsole, PollDelaysAKeyDeterministically) {
  ScriptedConsole console(ScriptedConsole::Parse("<Poll 3>x"));
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.pollCount(), 4);
  EXPECT_EQ(console.ReadKey(), 'x');
}

TEST(ScriptedConsole, PollCountsStartAgainAfterAKeyIsRead) {
  // "a" is read before its ten tests have passed; "b" still needs its own five, counted from the
  // read on, and every test counts, answered fast or slow.
  ScriptedConsole console(ScriptedConsole::Parse("<Poll 10>a<Poll 5>b"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'a');
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(console.KeyPressed()) << i;
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_TRUE(console.KeyPressed());  // asked again, not skipped
  EXPECT_EQ(console.pollCount(), 10);
  EXPECT_EQ(console.ReadKey(), 'b');
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(console.pollCount(), 1010);
}

TEST(ScriptedConsole, DumpsAtTheirPlaceInTheScript) {
  ScriptedConsole console(ScriptedConsole::Parse("a<Dump>b"));
  console.SetDumpAttributes(true);
  console.screen().Write("\xC9\xCD");
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_TRUE(console.dumps().empty());
  console.screen().Write("!");
  EXPECT_EQ(console.ReadKey(), 'b');  // the dump is taken when the program next waits
  ASSERT_EQ(console.dumps().size(), 1u);
  const std::string& dump = console.dumps()[0];
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "\xE2\x95\x94\xE2\x95\x90!");
  // 25 text rows, then 25 rows of 80 attribute bytes in hexadecimal.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 50);
  EXPECT_NE(dump.find(std::string("07070707")), std::string::npos);
}

TEST(ScriptedConsole, ADumpWaitsForAKeyWaitNotForAKeyTest) {
  // A run tests for keys before every instruction; the dump shows the screen once the program
  // waits for a key again, after the run.
  ScriptedConsole console(ScriptedConsole::Parse("a<Dump><Poll 2>b<Dump>"));
  EXPECT_EQ(console.ReadKey(), 'a');
  console.screen().Write("run");
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_TRUE(console.dumps().empty());
  console.screen().Write(" ended");
  EXPECT_EQ(console.ReadKey(), 'b');
  ASSERT_EQ(console.dumps().size(), 1u);
  EXPECT_EQ(console.dumps()[0].substr(0, console.dumps()[0].find('\n')), "run ended");
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(console.dumps().size(), 1u);
  EXPECT_THROW(console.ReadKey(), InputExhausted);
  EXPECT_EQ(console.dumps().size(), 2u);
}

TEST(ScriptedConsole, ATimedWaitTakesTheNextKeyAtOnce) {
  ScriptedConsole console(ScriptedConsole::Parse("<Dump><Poll 5>x"));
  EXPECT_TRUE(console.WaitForKey(250));  // a wait, not a key test: the poll count does not hold it
  EXPECT_EQ(console.dumps().size(), 1u);
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_TRUE(console.WaitForKey(250));  // no key will come: the read that follows says so
  EXPECT_THROW(console.ReadKey(), InputExhausted);
}

TEST(ScriptedConsole, ARunEndsAfterItsLimitOnceTheKeysHaveRunOut) {
  ScriptedConsole console(ScriptedConsole::Parse("<Poll 5>x"));
  console.SetRunLimit(10);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(console.KeyPressed());  // polls before a key: no limit
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'x');
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(console.KeyPressed()) << i;
  try {
    console.KeyPressed();
    ADD_FAILURE() << "the run went on past its limit";
  } catch (const InputExhausted& exhausted) {
    EXPECT_EQ(exhausted.reason, InputExhausted::Reason::RunLimit);
  }
}

}  // namespace
