// The command table: every row can be reached, typed lines reach the commands they name, and the
// help topic follows the rows.
#include <gtest/gtest.h>

#include <string>

#include "monitor/AssemblerCommands.h"
#include "monitor/Commands.h"
#include "monitor/DebugCommands.h"
#include "monitor/Dispatch.h"
#include "monitor/ExternalPrograms.h"
#include "monitor/ProgramFileCommands.h"
#include "monitor/RunCommands.h"
#include "support/ProgramHarness.h"

namespace {

using namespace zam::monitor;
using zam::testing::ProgramHarness;

// A line that a row is meant to take: its first character followed by what its rule compares.
std::string ExampleLine(char first, const CommandRow& row) {
  const std::string text(row.text);
  switch (row.rule) {
    case Rule::Any: return std::string(1, first) + "Q9";  // a second character that no row names
    case Rule::WordIs:
    case Rule::WordNoArgument: return text;
    case Rule::WordWithArgument: return text + " 1";
    case Rule::SecondIs:
    case Rule::SecondThirdAre: return std::string(1, first) + text;
    case Rule::Argument2Is: return std::string(1, first) + " X " + text;
  }
  return {};
}

// An earlier row that takes a later row's words makes the later one dead.
TEST(Dispatcher, EveryRowTakesItsOwnLines) {
  const auto table = CommandTable();
  ASSERT_TRUE(table.back().first.empty()) << "the last row takes every other first character";
  for (const CommandRow& row : table) {
    const std::string firsts = row.first.empty() ? std::string("Z8/.$") : std::string(row.first);
    for (const char first : firsts) {
      const std::string line = ExampleLine(first, row);
      EXPECT_EQ(&FindCommandRow(SplitCommandLine(line)), &row) << "line '" << line << "'";
    }
  }
}

// Lines typed as a user would, and the routine the command table of the monitor gives them.
TEST(Dispatcher, LinesReachTheirCommands) {
  using namespace zam;
  struct Case {
    const char* line;
    CommandAction action;  // nullptr: silently ignored
  };
  // clang-format off
  const Case cases[] = {
      {"!ls -l", SystemCommand},         {"!", SystemCommand},
      {"5", InterruptKeyCommand},        {"7", InterruptKeyCommand},        {"8", UnknownCommand},
      {"?", HelpCommand},                {"H", HelpCommand},                {"HELP", HelpCommand},
      {"A 100", LineAssemblerCommand},                                      {"AX", nullptr},
      {"ASM PROG.ZAM", AssembleFileCommand},                                {"ASM", nullptr},
      {"BC", ClearBreakpoints}, {"BP 1 2", BreakpointCommand},
      {"B", UnknownCommand},             {"BX", UnknownCommand},
      {"CLS", ClearCommandPane},         {"CLSX", ClearCommandPane},        {"CLS 12", ClearCommandPane},
      {"CL", nullptr},                   {"C", ClearHaltState},             {"CX", nullptr},
      {"DIS ON", TraceListingSwitch},    {"DI 1", DisplayPortsCommand},
      {"DC 1", DisplayMemoryCommand},                             {"D", UnknownCommand},
      {"DX", UnknownCommand},
      {"E 100", EnterMemory},            {"ED", EditorCommand},             {"EDIT X.ZAM", EditorCommand},
      {"EDITOR", EditorCommand},         {"EX", nullptr},
      {"F 1 2 3", FillMemory},           {"FOO", FillMemory},               {"G", RunProgram},
      {"I 10", InputPort},               {"KOMPATVAL", ToggleNumberMode},   {"K", nullptr},
      {"L X.HEX /H", LoadHexCommand},                            {"L X.BIN 100", LoadBinaryCommand},
      {"L /H", LoadBinaryCommand},
      {"MEM", FreeMemory},               {"MEMO", MoveMemory},              {"MV 1 2 3", MoveMemory},
      {"O 1 2", OutputPort},             {"P1 10", DisplayPortCommand},     {"P2 10", DisplayPortCommand},
      {"P3", nullptr},                   {"P 0 10 X", PrintMemoryCommand},
      {"P", MissingPrintRange},          {"PX 1", nullptr},
      {"Q", QuitCommand},                {"QUIT", QuitCommand},
      {"RESET", ResetCommand},           {"REG ON", RegisterUpdateSwitch},  {"RAND", RandomMemory},
      {"R A 1", SetRegister},            {"RX", UnknownCommand},
      {"TA X.ZAM", ExternalAssemblerCommand},                               {"TASM", ExternalAssemblerCommand},
      {"T", SingleStep},       {"T 5", TraceCommand},   {"T ON", TraceCommand},
      {"TX", TraceCommand},
      {"UP ON", LiveUpdateSwitch},       {"UPDATE", LiveUpdateSwitch},      {"U 100", ListCommand},
      {"U", ListCommand},
      {"VER", VersionCommand},           {"V", UnknownCommand},             {"VERS", UnknownCommand},
      {"WP A=1", DeclareWatchpoint},                              {"WC 1", ClearWatchpoint},
      {"W?", ListWatchpoints}, {"W 0 10 X", WriteBinaryCommand},
      {"WX", UnknownCommand},
      {"XYZ", UnknownCommand},           {"$1", UnknownCommand},            {"/H", UnknownCommand},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(FindCommandRow(SplitCommandLine(c.line)).action, c.action) << "line '" << c.line << "'";
}

TEST(Dispatcher, HelpTopicWhileAndAfterACommand) {
  struct Case {
    const char* keys;
    const char* topic;
  };
  const Case cases[] = {
      {"Q<Enter>", "Q"},                            // while the quit prompt waits
      {"Q<Enter>n<Enter>", "Hilfe"},                // and after it
      {"e 100<Enter>", "E"},                        // while memory is entered
      {"e 100<Enter><Enter>", "Hilfe"},             // and after it
      {"asm x.zam<Enter>", "ASM"},                  // ASM leaves its topic in place
      {"asm x.zam<Enter>ver<Enter>", "ASM"},        // other commands keep it
      {"asm x.zam<Enter>ex<Enter>", "Hilfe"},       // every E command resets it, even an ignored one
      {"ed<Enter>", "Editor"},                      // while the editor runs
      {"asm x.zam<Enter>ed<Enter><Esc>", "Hilfe"},  // and after it
      {"asm<Enter>", "Hilfe"},                      // ASM without a file name does nothing
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(c.keys);
    EXPECT_EQ(run.monitor->state().helpTopic, c.topic) << c.keys;
  }
}

}  // namespace
