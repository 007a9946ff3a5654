// ! and the external assembler call (TA, TASM): the program and arguments the child gets, the key
// prompt on the cleared screen, the monitor screen given back, and the HEX file loaded afterwards.
// The external assembler is a small stand-in script that records its arguments and writes a HEX
// file under the name it is given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "monitor/ExternalPrograms.h"
#include "support/EnvironmentVariable.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

using zam::testing::EnvironmentVariable;

namespace {

std::uint8_t Byte(const ProgramRun& run, unsigned address) {
  return run.monitor->machine().memory.Read(static_cast<std::uint16_t>(address));
}

void WriteScript(const ProgramHarness& harness, const std::string& name, const std::string& body) {
  harness.WriteFile(name, "#!/bin/sh\n" + body);
  std::filesystem::permissions(harness.directory() / name, std::filesystem::perms::owner_all);
}

// The stand-in assembler: its arguments one per line in ARGS, and a HEX file named by its last
// argument with 3E 05 at 0100.
void InstallAssembler(const ProgramHarness& harness) {
  WriteScript(harness, "fake_tasm.sh",
              "printf '%s\\n' \"$@\" > ARGS\n"
              "for last; do :; done\n"
              "printf ':020100003E05BA\\r\\n:00000001FF\\r\\n' > \"$last\"\n");
  harness.WriteFile("CONFIG.ZAM", "TASM: ./fake_tasm.sh\r\n");
}

// The screen dumps taken at <Dump>: the monitor before the command, the child's screen with the
// key prompt, the monitor after it.
struct Screens {
  std::string before, prompt, after;
};
Screens ScreensOf(const ProgramRun& run) {
  const auto& dumps = run.console->dumps();
  EXPECT_GE(dumps.size(), 3u);
  if (dumps.size() < 3) return {};
  return {dumps[0], dumps[1], dumps[2]};
}

// The screen the child program leaves behind: the prompt on the second row, nothing else.
std::string PromptScreen(const std::string& prompt) { return "\n" + prompt + "\n" + std::string(23, '\n'); }

// The monitor screen after a command typed at the prompt on screen row 9 (the command pane's
// fifth row) when the command wrote nothing: the command line there, a new prompt below it, and
// every other cell as before.
std::string AfterCommand(std::string screen, const std::string& line) {
  const auto replaceInRow = [&](int row, const std::string& text) {
    std::size_t start = 0;
    for (int i = 1; i < row; ++i) start = screen.find('\n', start) + 1;
    const std::string empty = "\u2551" + std::string(39, ' ') + "\u2551";
    const std::string prompt = "\u2551>" + std::string(38, ' ') + "\u2551";
    const std::size_t at = screen.find(row == 9 ? prompt : empty, start);
    EXPECT_NE(at, std::string::npos) << "row " << row;
    if (at == std::string::npos) return;
    screen.replace(at, (row == 9 ? prompt : empty).size(),
                   "\u2551" + text + std::string(39 - text.size(), ' ') + "\u2551");
  };
  replaceInRow(9, line);
  replaceInRow(10, ">");
  return screen;
}

TEST(ExternalAssembler, CommandLineAndTheHexLoadedAfterwards) {
  struct Case {
    const char* line;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"TASM prog.asm", {"-85", "-hp", "PROG.ASM", "PROG.HEX"}},
      {"TA prog", {"-85", "-hp", "PROG", "PROG.HEX"}},
      {"tasmx prog.z80", {"-85", "-hp", "PROG.Z80", "PROG.HEX"}},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    InstallAssembler(harness);
    const auto run = harness.Run(std::string(c.line) + "<Enter>x");
    ASSERT_EQ(run.console->childCalls().size(), 1u) << c.line;
    EXPECT_EQ(run.console->childCalls()[0].program, "./fake_tasm.sh") << c.line;
    EXPECT_EQ(run.console->childCalls()[0].arguments, c.arguments) << c.line;
    std::string recorded;
    for (const auto& argument : c.arguments) recorded += argument + "\n";
    EXPECT_EQ(harness.ReadFile("ARGS"), recorded) << c.line;  // what the child really got
    EXPECT_EQ(Byte(run, 0x0100), 0x3E) << c.line;
    EXPECT_EQ(Byte(run, 0x0101), 0x05) << c.line;
    EXPECT_EQ(run.LastAnswer(), std::string(">") + c.line) << c.line;
    EXPECT_EQ(run.console->beepCount(), 0) << c.line;
  }
}

TEST(ExternalAssembler, NamesResolvedForTheHostAndAPathKept) {
  ProgramHarness harness;
  InstallAssembler(harness);
  std::filesystem::create_directory(harness.directory() / "src");
  harness.WriteFile("src/prog.asm", "; source\n");
  const auto run = harness.Run("TA src\\prog.asm<Enter>x");
  ASSERT_EQ(run.console->childCalls().size(), 1u);
  // The existing source is found whatever its case; the HEX file is new and lies beside it.
  EXPECT_EQ(run.console->childCalls()[0].arguments,
            (std::vector<std::string>{"-85", "-hp", "src/prog.asm", "src/PROG.HEX"}));
  EXPECT_EQ(Byte(run, 0x0100), 0x3E);
}

TEST(ExternalAssembler, KeyPromptAndTheMonitorScreenComesBack) {
  ProgramHarness harness;
  InstallAssembler(harness);
  // VER first, so that the prompt stands on the pane's fifth row; the memory pane shows 1800,
  // which the load at 0100 leaves alone.
  const auto run = harness.Run("VER<Enter><Dump>TA prog<Enter><Dump>x<Dump>");
  const Screens screens = ScreensOf(run);
  EXPECT_EQ(screens.prompt, PromptScreen("Zur R\u00fcckkehr zu ZAM beliebige Taste dr\u00fccken"));
  EXPECT_EQ(screens.after, AfterCommand(screens.before, ">TA prog"));
  EXPECT_EQ(run.monitor->panes().CurrentPane(), 3);
  // The monitor's colours are back too: the new prompt in MASKE on HINTERGRUND (7 on blue).
  EXPECT_EQ(run.screen().CellAt(41, 10).attribute, 0x17);
  EXPECT_EQ(Byte(run, 0x0100), 0x3E);
}

TEST(ExternalAssembler, FailuresOfTheCall) {
  struct Case {
    const char* config;
    const char* line;
    std::vector<std::string> answer;  // the command pane's rows after the command line
    int beeps;
    bool child;
  };
  const Case cases[] = {
      // The program that was tried is named below the message.
      {"TASM: ./NOSUCH.EXE\r\n", "TASM prog.asm", {"Fehler beim Programm-Aufruf (TASM)", "./NOSUCH.EXE", ">"}, 1, true},
      {"TASM: ./not_executable.sh\r\n",
       "TA prog",
       {"Fehler beim Programm-Aufruf (TASM)", "./not_executable.sh", ">"},
       1,
       true},
      {"TASM: ./silent.sh\r\n", "TA prog", {"Datei nicht gefunden:", "PROG.HEX", ">"}, 1, true},
      {"", "TA", {"Dateiname fehlt", ">"}, 1, false},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    harness.WriteFile("CONFIG.ZAM", c.config);
    harness.WriteFile("not_executable.sh", "#!/bin/sh\nexit 0\n");
    WriteScript(harness, "silent.sh", "exit 0\n");
    const auto run = harness.Run(std::string(c.line) + (c.child ? "<Enter>x" : "<Enter>"));
    EXPECT_EQ(run.console->childCalls().size(), c.child ? 1u : 0u) << c.line;
    const auto rows = run.CommandPane();
    for (std::size_t i = 0; i < c.answer.size(); ++i) EXPECT_EQ(rows[3 + i], c.answer[i]) << c.config << c.line;
    EXPECT_EQ(run.console->beepCount(), c.beeps) << c.config;
    // In the error colour on the monitor's background (light magenta on blue).
    EXPECT_EQ(run.screen().CellAt(41, 8).attribute, 0x1D) << c.config;
    EXPECT_EQ(Byte(run, 0x0100), 0) << c.config;
  }
}

TEST(ExternalAssembler, PathLongerThanEightyCharactersIsKeptWhole) {
  ProgramHarness harness;
  const std::string directory = "tools/" + std::string(60, 'a') + "/" + std::string(40, 'b');
  std::filesystem::create_directories(harness.directory() / directory);
  WriteScript(harness, directory + "/tasm.sh",
              "for last; do :; done\nprintf ':020100003E05BA\\r\\n:00000001FF\\r\\n' > \"$last\"\n");
  harness.WriteFile("CONFIG.ZAM", "TASM: ./" + directory + "/tasm.sh\r\n");  // 118 characters
  auto run = harness.Run("TA prog<Enter>x");
  ASSERT_EQ(run.console->childCalls().size(), 1u);
  EXPECT_EQ(run.console->childCalls()[0].program, "./" + directory + "/tasm.sh");
  EXPECT_EQ(Byte(run, 0x0100), 0x3E);
  EXPECT_EQ(run.console->beepCount(), 0);
}

TEST(ExternalAssembler, BareProgramNameIsLookedUpInTheCurrentDirectoryThenOnPath) {
  ProgramHarness harness;
  std::filesystem::create_directory(harness.directory() / "bin");
  WriteScript(harness, "bin/tasm", "for last; do :; done\nprintf ':02010000AABB98\\r\\n' > \"$last\"\n");
  harness.WriteFile("CONFIG.ZAM", "TASM: tasm\r\n");  // read as TASM
  const char* oldPath = std::getenv("PATH");
  const EnvironmentVariable path("PATH", (harness.directory() / "bin").string() + ":" + (oldPath ? oldPath : ""));
  auto run = harness.Run("TA prog<Enter>x");
  ASSERT_EQ(run.console->childCalls().size(), 1u);
  EXPECT_EQ(run.console->childCalls()[0].program, (harness.directory() / "bin/tasm").string());
  EXPECT_EQ(Byte(run, 0x0100), 0xAA);
  // A program of that name in the current directory comes first.
  WriteScript(harness, "Tasm", "for last; do :; done\nprintf ':02010000CCDD54\\r\\n' > \"$last\"\n");
  run = harness.Run("TA prog<Enter>x");
  EXPECT_EQ(run.console->childCalls()[0].program, "./Tasm");
  EXPECT_EQ(Byte(run, 0x0100), 0xCC);
}

TEST(HexFileName, NameUpToTheFirstDotOfItsLastPart) {
  using zam::monitor::HexFileName;
  EXPECT_EQ(HexFileName("PROG.ASM"), "PROG.HEX");
  EXPECT_EQ(HexFileName("PROG"), "PROG.HEX");
  EXPECT_EQ(HexFileName("PROG.V2.ASM"), "PROG.HEX");
  EXPECT_EQ(HexFileName("C:\\SRC\\PROG.ASM"), "C:\\SRC\\PROG.HEX");
  EXPECT_EQ(HexFileName("..\\SRC.OLD\\PROG.ASM"), "..\\SRC.OLD\\PROG.HEX");  // dots in directories are no mark
  EXPECT_EQ(HexFileName(".\\PROG"), ".\\PROG.HEX");
}

// --- ! ------------------------------------------------------------------------------------------

TEST(SystemCommand, RunsTheCommandThroughTheInterpreter) {
  ProgramHarness harness;
  const EnvironmentVariable comspec("COMSPEC", "/bin/sh");
  const auto run = harness.Run("!echo Hello, World > out.txt<Enter>x");
  ASSERT_EQ(run.console->childCalls().size(), 1u);
  EXPECT_EQ(run.console->childCalls()[0].program, "/bin/sh");
  // The raw line, in the case that was typed.
  EXPECT_EQ(run.console->childCalls()[0].arguments, (std::vector<std::string>{"-c", "echo Hello, World > out.txt"}));
  EXPECT_EQ(harness.ReadFile("out.txt"), "Hello, World\n");
  EXPECT_EQ(run.LastAnswer(), ">!echo Hello, World > out.txt");
  EXPECT_EQ(run.console->beepCount(), 0);
}

// Umlauts are typed as code page 437 bytes; the host's shell reads UTF-8, so a command with them
// must reach it in UTF-8 (the file name Lösung.txt, the text Grüße), not as bytes it cannot read.
TEST(SystemCommand, UmlautsReachTheInterpreterAsTheHostWritesThem) {
  ProgramHarness harness;
  const EnvironmentVariable comspec("COMSPEC", "/bin/sh");
  const auto run = harness.Run("!echo Grüße > Lösung.txt<Enter>x");
  ASSERT_EQ(run.console->childCalls().size(), 1u);
  EXPECT_EQ(run.console->childCalls()[0].arguments,
            (std::vector<std::string>{"-c", "echo Gr\u00fc\u00dfe > L\u00f6sung.txt"}));
  EXPECT_EQ(harness.ReadFile("L\u00f6sung.txt"), "Gr\u00fc\u00dfe\n");
}

TEST(SystemCommand, AloneRunsTheInterpreterInteractively) {
  ProgramHarness harness;
  WriteScript(harness, "shell.sh", "echo \"$#\" > COUNT\n");
  const EnvironmentVariable comspec("COMSPEC", (harness.directory() / "shell.sh").string());
  const auto run = harness.Run("  !<Enter>x");
  ASSERT_EQ(run.console->childCalls().size(), 1u);
  EXPECT_TRUE(run.console->childCalls()[0].arguments.empty());
  EXPECT_EQ(harness.ReadFile("COUNT"), "0\n");
}

TEST(SystemCommand, KeyPromptThenTheMonitorScreenUnchanged) {
  ProgramHarness harness;
  const EnvironmentVariable comspec("COMSPEC", "/bin/sh");
  const auto run = harness.Run("VER<Enter><Dump>!true<Enter><Dump><F1><Dump>");
  const Screens screens = ScreensOf(run);
  EXPECT_EQ(screens.prompt, PromptScreen("Beliebige Taste dr\u00fccken zur R\u00fcckkehr zu ZAM"));
  // F1 answers the prompt and is taken whole: no half of it reaches the next command line.
  EXPECT_EQ(screens.after, AfterCommand(screens.before, ">!true"));
  EXPECT_EQ(run.monitor->panes().CurrentPane(), 3);
  EXPECT_EQ(run.screen().cursorShape(), zam::platform::CursorShape::Normal);  // at the prompt again
}

TEST(SystemCommand, InterpreterThatCannotRun) {
  ProgramHarness harness;
  const EnvironmentVariable comspec("COMSPEC", "/no/such/shell");
  const auto run = harness.Run("!ls<Enter>x");
  const auto rows = run.CommandPane();
  EXPECT_EQ(rows[3], "Fehler beim Programm-Aufruf");
  EXPECT_EQ(run.console->beepCount(), 0);
  // An ordinary line: the label colour (7 on blue), not the error colour.
  EXPECT_EQ(run.screen().CellAt(41, 8).attribute, 0x17);
  EXPECT_EQ(rows[4], ">");
}

}  // namespace
