#include "monitor/ExternalPrograms.h"

#include <cstdint>
#include <utility>

#include "monitor/Commands.h"
#include "monitor/FileNames.h"
#include "monitor/Monitor.h"
#include "monitor/ProgramFileCommands.h"
#include "monitor/SymbolCommands.h"
#include "platform/Cp437.h"
#include "platform/Environment.h"
#include "platform/Files.h"

namespace zam::monitor {

namespace {

constexpr std::string_view kShellReturnPrompt =
    "Beliebige Taste dr\x81"
    "cken zur R\x81"
    "ckkehr zu ZAM";
constexpr std::string_view kAssemblerReturnPrompt =
    "Zur R\x81"
    "ckkehr zu ZAM beliebige Taste dr\x81"
    "cken";

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// A program file named as the user wrote it. A bare name is a file of the current directory, as
// on the PC; failing that it is looked for on PATH, letter case ignored.
std::string ResolveProgram(std::string_view name) {
  const std::string resolved = platform::ResolvePath(name);
  if (resolved.empty() || resolved.find('/') != std::string::npos) return resolved;
  if (platform::FileExists(resolved)) return "./" + resolved;
  const std::string path = platform::GetEnvironment("PATH").value_or("");
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      const std::string candidate = platform::ResolvePath(path.substr(start, end - start) + "/" + resolved);
      if (platform::FileExists(candidate)) return candidate;
    }
    start = end + 1;
  }
  return resolved;
}

// The whole screen as one window, white on black, cleared: where a child program runs.
void ClearFullScreen(platform::Screen& screen) {
  screen.OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  screen.SetTextColour(15);
  screen.SetTextBackground(0);
  screen.ClearWindow();
}

}  // namespace

int RunChildProgram(platform::Console& console, const std::string& program, const std::vector<std::string>& arguments,
                    std::string_view prompt) {
  // Nothing of this program has to be given up or taken out while the child runs on this host:
  // the child is a process of its own, and the console hands it the terminal. The key prompt
  // follows on the child's screen, so that its output can be read.
  return console.RunChildThenPrompt(program, arguments, prompt);
}

ProgramCall ShellCall(std::string_view command) {
  ProgramCall call{platform::CommandInterpreter(), {}};
  if (command.empty()) return call;
  // The line holds code page 437 bytes as typed; the host's shell and file names speak UTF-8.
  // ASCII, control codes included, passes unchanged.
  std::string hostCommand;
  for (const char c : command) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80)
      hostCommand += c;
    else
      hostCommand += platform::Cp437ToUtf8(byte);
  }
  call.arguments = {"-c", std::move(hostCommand)};
  return call;
}

std::string HexFileName(std::string_view source) {
  const std::size_t separator = source.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  // A dot that opens the name (".\", "..\") is no extension mark.
  const std::size_t dot = source.find('.', nameStart + 1);
  const std::string_view base = dot == std::string_view::npos ? source : source.substr(0, dot);
  return std::string(base) + ".HEX";
}

ProgramCall AssemblerCall(std::string_view tasmPath, std::string_view source) {
  std::vector<std::string> words = SplitAtBlanks(tasmPath);
  ProgramCall call;
  if (!words.empty()) {
    call.program = ResolveProgram(words.front());
    call.arguments.assign(words.begin() + 1, words.end());
  }
  call.arguments.insert(call.arguments.end(),
                        {"-85", "-hp", platform::ResolvePath(source), platform::ResolvePath(HexFileName(source))});
  return call;
}

void SystemCommand(Monitor& monitor) {
  // The command is the raw line after the '!', in the letter case that the user typed.
  const std::string& line = monitor.rawLine();
  const std::size_t mark = line.find('!');
  const ProgramCall call =
      ShellCall(mark == std::string::npos ? std::string_view() : std::string_view(line).substr(mark + 1));

  platform::Screen& screen = monitor.screen();
  monitor.panes().SaveScreen();
  const std::uint8_t attribute = screen.TextAttribute();
  ClearFullScreen(screen);
  monitor.SetCursorShape(platform::CursorShape::Normal);
  const int result = RunChildProgram(monitor.console(), call.program, call.arguments, kShellReturnPrompt);
  monitor.SetCursorShape(platform::CursorShape::Hidden);

  screen.SetTextAttribute(attribute);
  monitor.panes().SelectPane(screen::pane::kCommand);
  monitor.panes().RestoreScreen();
  if (result != 0) monitor.WriteLine("Fehler beim Programm-Aufruf");
}

void ExternalAssemblerCommand(Monitor& monitor) {
  const std::string& source = monitor.words().argument(1);
  if (source.empty()) {
    monitor.SelectCommandPane();
    monitor.ShowMessage(true, "Dateiname fehlt");
    return;
  }
  if (!FileNameIsWhole(monitor, 1, 0)) return;
  const ProgramCall call = AssemblerCall(monitor.state().tasmPath, source);

  platform::Screen& screen = monitor.screen();
  std::string shownAtPc = InstructionAtPcText(monitor);
  monitor.panes().SaveScreen();
  ClearFullScreen(screen);
  const int result = RunChildProgram(monitor.console(), call.program, call.arguments, kAssemblerReturnPrompt);

  monitor.panes().RestoreScreen();
  monitor.panes().SelectPane(screen::pane::kCommand);
  screen.SetTextColour(monitor.state().colours.label);
  screen.SetTextBackground(monitor.state().colours.background);
  if (result != 0) {
    // The path comes from CONFIG.ZAM, perhaps resolved against PATH: say which program it was.
    monitor.ShowMessage(true, "Fehler beim Programm-Aufruf (TASM)");
    if (!call.program.empty()) monitor.ShowMessage(false, call.program);
  } else {
    // The names of the program come from a symbol file beside the HEX file, if there is one.
    if (LoadHexFile(monitor, HexFileName(source)))
      LoadNamesBeside(monitor, HexFileName(source), WithoutSymbolFile::ForgetNames);
    ShowInstructionAtPcIfChanged(monitor, shownAtPc);
  }
}

}  // namespace zam::monitor
