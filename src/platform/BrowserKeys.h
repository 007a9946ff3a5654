// Keys from the terminal widget of the web page. The widget sends, for every key press, the bytes
// a terminal would send, and they are decoded as a terminal's (KeyDecoder). Two things differ from
// a terminal:
//   - the widget hands over each key press (or paste) whole, so an unfinished sequence at the end
//     of one delivery is finished at once: a lone Esc is the Esc key without the terminal's wait;
//   - the chords a browser keeps for itself (Ctrl-W, Ctrl-N and Ctrl-T close a tab or open one,
//     and no page can stop that) have alternatives: Alt-W, Alt-N and Alt-T give Ctrl-W, Ctrl-N and
//     Ctrl-T. No part of the program reads those Alt keys. In full-screen mode with the keyboard
//     lock the browser passes the Ctrl chords themselves through.
// Pure: the web console feeds it, and tests feed it byte tables.
#pragma once

#include <string_view>

#include "platform/Console.h"
#include "platform/KeyDecoder.h"

namespace zam::platform {

enum class Delivery { Partial, Complete };

class BrowserKeys {
 public:
  // Bytes of the widget; Complete when they end one delivery (a long paste may come in pieces).
  void Feed(std::string_view bytes, Delivery delivery);
  bool HasKey() const { return decoder_.HasKey(); }
  // The oldest key, with the browser's alternatives put back; only when HasKey().
  KeyCode TakeKey();

 private:
  KeyDecoder decoder_;
};

}  // namespace zam::platform
