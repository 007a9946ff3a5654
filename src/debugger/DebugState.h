// The debugger's state that lives for the whole run of the program: the two breakpoints and the
// switches that decide how much single steps and runs show.
#pragma once

#include <array>
#include <cstdint>

namespace zam::debugger {

struct Breakpoint {
  std::uint16_t address = 0;
  bool active = false;
};

struct DebugSwitches {
  bool stepOnEmptyLine = false;    // T ON: an empty command line runs T
  bool traceListing = false;       // DIS ON: every instruction of a run goes into the trace pane
  bool liveUpdate = false;         // REG ON / UP ON: the panes are redrawn after every instruction
  bool watchpointsActive = false;  // set by WP, cleared by WC ALL: runs test the watchpoints
};

struct DebugState {
  DebugSwitches switches;
  std::array<Breakpoint, 2> breakpoints{};
};

}  // namespace zam::debugger
