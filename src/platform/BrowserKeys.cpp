/*
 * Passes the widget's bytes through the decoder and, as each key is taken, turns three Alt chords
 * into Ctrl bytes.
 */
#include "platform/BrowserKeys.h"

namespace zam::platform {

namespace {

// The Ctrl letters as bytes (Ctrl-A is 1).
constexpr std::uint8_t CtrlLetter(char letter) { return static_cast<std::uint8_t>(letter - 'A' + 1); }

}  // namespace

void BrowserKeys::Feed(std::string_view bytes, Delivery delivery) {
  decoder_.Feed(bytes);
  if (delivery == Delivery::Complete && decoder_.Pending()) decoder_.Timeout();
}

KeyCode BrowserKeys::TakeKey() {
  const KeyCode key = decoder_.TakeKey();
  if (!key.IsExtended()) return key;
  switch (key.scanCode) {
    // W is the 23rd letter, so Alt-W comes out as byte 23 with scan code 0.
    case scan::kAltW: return KeyCode{CtrlLetter('W'), 0};
    case scan::kAltN: return KeyCode{CtrlLetter('N'), 0};
    case scan::kAltT: return KeyCode{CtrlLetter('T'), 0};
    default: return key;
  }
}

}  // namespace zam::platform
