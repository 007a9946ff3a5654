/*
 * Switches the recording of runs and takes recorded steps back. Both commands read the argument
 * SplitCommandLine has already upper-cased. A step back has the monitor's history change the
 * machine in one call, then redraws the panes from the result. Monitor::Dispatch asks KeepsHistory
 * before running a command, to decide whether a changed machine ends the history.
 */
#include "monitor/HistoryCommands.h"

#include <string>

#include "common/Numbers.h"
#include "monitor/Commands.h"
#include "monitor/Dispatch.h"
#include "monitor/Monitor.h"
#include "monitor/RunCommands.h"
#include "monitor/StatusPanes.h"

namespace zam::monitor {

namespace {

void ShowStepBack(Monitor& monitor) {
  ShowInstructionAtPc(monitor);
  ShowRegisters(monitor);
  ShowPorts(monitor);
  ShowMemory(monitor);
  ShowStack(monitor);
}

std::string StepsText(std::size_t steps) { return std::to_string(steps) + (steps == 1 ? " Schritt" : " Schritte"); }

}  // namespace

// Any word other than ON or OFF leaves the flag alone and prints nothing.
void HistorySwitch(Monitor& monitor) {
  monitor.SelectCommandPane();
  const std::string& argument = monitor.words().argument(1);
  bool& record = monitor.state().recordRuns;
  if (argument == "ON") {
    record = true;
    monitor.WriteLine("Verlauf ein");
  } else if (argument == "OFF") {
    record = false;
    monitor.WriteLine("Verlauf aus");
  } else if (argument.empty()) {
    // Fits the command pane's line with the ring full: "Verlauf ein, 262144 Schritte gemerkt".
    monitor.WriteLine(std::string(record ? "Verlauf ein, " : "Verlauf aus, ") +
                      StepsText(monitor.stepHistory().Size()) + " gemerkt");
  }
}

void StepBackCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  std::uint32_t steps = 1;
  if (const std::string& argument = monitor.words().argument(1); !argument.empty()) {
    if (!common::ReadInteger(argument, steps)) {
      monitor.ShowMessage(true, "numerischer Ausdruck erwartet");
      return;
    }
  }
  history::History& history = monitor.stepHistory();
  cpu::Machine& machine = monitor.machine();
  // Z 0 ends before the empty check, so it gives no message even with nothing recorded.
  if (steps == 0) return;
  if (history.Empty()) {
    monitor.ShowMessage(true, "Kein Schritt im Verlauf");
    return;
  }
  // The steps go back at once; the screen then shows what T shows after a step: the instruction now
  // at PC and the machine's panes.
  const std::size_t undone = history.StepBack(machine, steps);
  ShowStepBack(monitor);
  monitor.SelectCommandPane();
  // With 3 steps recorded, Z 5 undoes 3 and says so here.
  if (undone < steps) monitor.WriteLine("Nur " + StepsText(undone) + " im Verlauf");
}

// Without StepBackCommand in this list, Dispatch would see the machine changed by Z and clear the
// steps still left to take back.
bool KeepsHistory(const CommandRow& row) {
  return row.action == SingleStep || row.action == TraceCommand || row.action == RunProgram ||
         row.action == InterruptKeyCommand || row.action == StepBackCommand;
}

}  // namespace zam::monitor
