/*
 * Plays scripted keys through a complete monitor and reads the resulting screen back as UTF-8
 * text. Run hands console and monitor over together in the ProgramRun, so the screen can be
 * examined after the program ends.
 */
#include "support/ProgramHarness.h"

#include "platform/Cp437.h"

namespace zam::testing {

std::string ProgramRun::Cells(int row, int from, int to) const {
  std::string text;
  for (int column = from; column <= to; ++column) text += platform::Cp437ToUtf8(screen().CellAt(column, row).character);
  return text;
}

namespace {
std::vector<std::string> PaneRows(const ProgramRun& run, int left, int top, int right, int bottom) {
  std::vector<std::string> rows;
  for (int row = top; row <= bottom; ++row) {
    std::string text = run.Cells(row, left, right);
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}
}  // namespace

std::vector<std::string> ProgramRun::CommandPane() const { return PaneRows(*this, 41, 5, 79, 12); }
std::vector<std::string> ProgramRun::TracePane() const { return PaneRows(*this, 2, 14, 39, 24); }

std::string ProgramRun::LastAnswer() const {
  const auto rows = CommandPane();
  // Searches upwards for the lowest bare prompt and stops at index 1, so that rows[i - 1] exists.
  for (std::size_t i = rows.size(); i-- > 1;)
    if (rows[i] == ">") return rows[i - 1];
  return "(no prompt in the command pane)";
}

ProgramRun ProgramHarness::Run(std::string_view keys, std::vector<std::string> arguments, platform::Heap heap) {
  ProgramRun run;
  run.console = std::make_unique<platform::ScriptedConsole>(platform::ScriptedConsole::Parse(keys));
  run.monitor = std::make_unique<monitor::Monitor>(*run.console, std::move(arguments), heap);
  try {
    run.exitCode = run.monitor->Run();
  } catch (const platform::InputExhausted&) {
    // The exit code stays -1 here.
    run.keysRanOut = true;
  }
  return run;
}

}  // namespace zam::testing
