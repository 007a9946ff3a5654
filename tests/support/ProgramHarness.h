// Runs the whole program on the scripted console: keys in the script notation, the screen and the
// exit code out. Each run happens in a fresh temporary directory (the program reads CONFIG.ZAM from
// the current directory), which the test can fill with files first.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/Monitor.h"
#include "platform/Environment.h"
#include "platform/ScriptedConsole.h"
#include "support/ScratchFolder.h"

namespace zam::testing {

struct ProgramRun {
  ProgramRun() = default;
  ProgramRun(ProgramRun&&) = default;
  // The old monitor goes before the old console it refers to.
  ProgramRun& operator=(ProgramRun&& other) noexcept {
    monitor.reset();
    console = std::move(other.console);
    monitor = std::move(other.monitor);
    exitCode = other.exitCode;
    keysRanOut = other.keysRanOut;
    return *this;
  }

  int exitCode = -1;
  bool keysRanOut = false;  // the program was still waiting for a key when the script ended
  std::unique_ptr<platform::ScriptedConsole> console;
  std::unique_ptr<monitor::Monitor> monitor;

  const platform::Screen& screen() const { return console->screen(); }
  std::string Row(int row) const { return platform::ScreenRow(console->screen(), row); }
  std::string Text() const { return platform::ScreenText(console->screen()); }
  // Text of a screen rectangle row, columns from..to, as UTF-8.
  std::string Cells(int row, int from, int to) const;
  // The rows of the command pane (screen columns 41..79, rows 5..12), trailing blanks removed.
  std::vector<std::string> CommandPane() const;
  std::vector<std::string> TracePane() const;
  // The command pane's row just above the last prompt: the last thing a command wrote there.
  std::string LastAnswer() const;
};

class ProgramHarness {
 public:
  const std::filesystem::path& directory() const { return folder_.path(); }
  void WriteFile(const std::string& name, std::string_view bytes) const { folder_.Write(name, bytes); }
  std::string ReadFile(const std::string& name) const { return folder_.Read(name); }

  ProgramRun Run(std::string_view keys, std::vector<std::string> arguments = {}, platform::Heap heap = {});

 private:
  ScratchFolder folder_{"zam-run-", ScratchFolder::Cwd::Enter};
};

}  // namespace zam::testing
