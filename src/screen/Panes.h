// The monitor screen: the double-line frame with its titles, the seven pane windows (each remembers
// its own cursor), and the one save area that keeps the whole screen while a full-screen activity
// (editor, shell, external assembler) runs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Screen.h"

namespace zam::screen {

// The panes by number, as the monitor selects them.
namespace pane {
inline constexpr int kRegisters = 1;
inline constexpr int kTrace = 2;
inline constexpr int kCommand = 3;
inline constexpr int kMemory = 4;
inline constexpr int kPorts = 5;
inline constexpr int kDisplayPorts = 6;
inline constexpr int kStack = 7;
}  // namespace pane

struct PaneWindow {
  int left = 0, top = 0, right = 0, bottom = 0;  // screen coordinates, inclusive
  int cursorColumn = 1, cursorRow = 1;           // window coordinates
};

class Panes {
 public:
  explicit Panes(platform::Screen& screen) : screen_(screen) {}

  // Writes the frame cells and the four pane titles with `attribute`; the insides stay untouched.
  void DrawFrame(std::uint8_t attribute);
  // Writes text straight into the screen buffer from (column, row) to the right.
  void PutTitle(int column, int row, std::string_view text, std::uint8_t attribute);
  void DefinePane(int number, int left, int top, int right, int bottom, int background);
  // The seven panes of the monitor in their start-up order (1, 7, 2, 3, 4, 5, 6).
  void DefineMonitorPanes(int background);
  void SelectPane(int number);
  int CurrentPane() const { return current_; }
  const PaneWindow& Pane(int number) const { return panes_[static_cast<std::size_t>(number)]; }

  void SaveScreen();
  void RestoreScreen();

 private:
  platform::Screen& screen_;
  std::array<PaneWindow, 8> panes_{};
  int current_ = 0;
  platform::CellBuffer saved_{};
  int savedColumn_ = 1, savedRow_ = 1;
};

}  // namespace zam::screen
