/*
 * Turns a device error code into a German text and holds it on the screen in a popup until a key
 * is pressed. A CriticalErrorHandler connects this to the console: its constructor installs a
 * callback that runs ShowCriticalError, and its destructor reinstalls the handler found before.
 * Nested handlers must therefore end in reverse order. The callback refers to the console and
 * popup stack, so both must outlive it.
 */
#include "screen/CriticalError.h"

#include <array>

namespace zam::screen {

namespace {

// The position in the table is the code, so the order must not change.
constexpr std::array<std::string_view, 12> kMessages = {
    "Ger\x84t ist schreibgesch\x81tzt",
    "Unbekannte Einheit",
    " Laufwerk nicht bereit",
    "Unbekanntes Kommando",
    "CRC (bzw. ECC)-Fehler in den Daten",
    "Falsche Anforderungsblockl\x84nge",
    "Seek-Fehler",
    "Unbekanntes Format",
    "Sektor nicht gefunden",
    "Kein Papier im Drucker",
    "Schreibfehler (z.B. Drucker nicht eingeschaltet)",
    "Lesefehler",
};
constexpr std::string_view kGeneralFailure = "Allgemeiner nicht n\x84her spezifizierter Fehler";
constexpr std::string_view kHeadline = "ACHTUNG - kritischer Hardwarefehler:";
// The literal is split because a hex escape takes in every hex digit that follows, and the c of
// "cken" is one.
constexpr std::string_view kKeyHint =
    "Beliebige Taste dr\x81"
    "cken";

}  // namespace

std::string_view CriticalErrorMessage(int code) {
  // 0x102 selects entry 2, while -1 becomes 255 and gets the general text.
  const auto index = static_cast<std::size_t>(code & 0xFF);
  return index < kMessages.size() ? kMessages[index] : kGeneralFailure;
}

void ShowCriticalError(platform::Console& console, PopupStack& popups, int code) {
  platform::Screen& screen = console.screen();
  const int level = popups.ActiveLevel();
  popups.OpenPopup(15, 10, 65, 14);
  screen.HighVideo();
  screen.WriteLine(kHeadline);
  screen.LowVideo();
  screen.WriteLine(CriticalErrorMessage(code));
  // The third row of the box: written without a line end, which would scroll the box.
  screen.Write(kKeyHint);
  console.ReadKeyCode();
  popups.ClosePopup();
  popups.ActivatePopup(level);
}

CriticalErrorHandler::CriticalErrorHandler(platform::Console& console, PopupStack& popups)
    : console_(console), previous_(console.deviceErrors().Install([&console, &popups](int code) {
        ShowCriticalError(console, popups, code);
      })) {}

CriticalErrorHandler::~CriticalErrorHandler() { console_.deviceErrors().Install(std::move(previous_)); }

}  // namespace zam::screen
