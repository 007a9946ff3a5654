// Popup boxes: a framed box over whatever the screen shows, with a text window inside the frame.
// Closing a popup gives back the cells under it, the previous window, cursor and text attribute.
// Popups nest; level 0 is the state before the first popup.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Screen.h"

namespace zam::screen {

struct PopupRecord {
  int left = 0, top = 0, right = 0, bottom = 0;  // frame rectangle, screen coordinates
  int cursorColumn = 1, cursorRow = 1;           // saved when a higher popup was opened
  platform::Rect window;                         // text window saved likewise
  std::vector<platform::Cell> underImage;        // cells under the frame rectangle, row by row
  std::uint8_t textAttribute = 0x07;
};

enum class TitlePosition { Top = 0, Bottom = 1 };

class PopupStack {
 public:
  explicit PopupStack(platform::Screen& screen) : screen_(screen) {}

  // Opens a new level; nothing happens unless right - left >= 3, bottom - top >= 3 and the
  // rectangle lies on the screen.
  void OpenPopup(int left, int top, int right, int bottom);
  void PopupTitle(TitlePosition position, std::string_view text);
  void ClosePopup();
  void ActivatePopup(int level);

  int ActiveLevel() const { return active_; }
  int OpenLevels() const { return open_; }

  // Frame and title attribute; white on black at start.
  std::uint8_t popupAttribute = 0x0F;

 private:
  static constexpr int kLevels = 256;
  void SaveStateInto(PopupRecord& record) const;
  // Shows level `level` (and every level below it) on `cells`, hiding the higher ones.
  void ExchangeUnderImage(PopupRecord& record, platform::CellBuffer& cells);
  void OpenInside(int level);

  platform::Screen& screen_;
  std::array<std::unique_ptr<PopupRecord>, kLevels> records_;
  int active_ = 0;
  int open_ = 0;
  bool initialised_ = false;
};

}  // namespace zam::screen
