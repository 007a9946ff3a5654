// The key reader of the full-screen parts of the program (the editor, the help viewer's topic
// list). It turns the keyboard's extended keys into the control codes the editor dispatches on:
// a cursor key becomes one control code, or two (Home is Ctrl-Q then Ctrl-S, the second held back
// for the next call), and a function key runs the routine registered for it at the moment it is
// read and then comes back as 10. There is one reader for the whole run; its routines stay
// installed, so a function key works wherever the program waits for a key here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/Console.h"

namespace zam::keys {

inline constexpr int kFunctionKeys = 10;
// What GetKey gives after running a function key's routine.
inline constexpr std::uint8_t kFunctionKeyResult = 10;

// The control codes that GetKey gives for one extended key: `key`, and `pushed` (0: none) at the
// next call.
struct Translation {
  std::uint8_t key = 0;
  std::uint8_t pushed = 0;
};
// The translation of one scan code; a scan code without one comes back as itself (pushed 0).
// Function keys are not translated here: GetKey runs their routines.
Translation TranslateScanCode(std::uint8_t scanCode);

class KeyReader {
 public:
  explicit KeyReader(platform::Console& console);

  // Blocks until a key is there: the held-back key of a translated pair first, else the next key
  // of the console, translated. A 0 byte with nothing behind it gives 0.
  std::uint8_t GetKey();

  // Every function key's routine does nothing.
  void InitKeyHooks();
  // Installs the routine of F`number` (1..10; other numbers are ignored). An empty routine does
  // nothing.
  void SetFunctionKeyHook(int number, std::function<void()> routine);
  // Runs the routine of F`number` (1..10), as GetKey does when it reads that key. For readers
  // that take whole key codes themselves, such as the command line.
  void RunFunctionKeyHook(int number);
  // The routine of F`number` (1..10) as installed (empty for any other number), so that a part
  // that installs its own routines for a while can put the earlier ones back.
  std::function<void()> FunctionKeyHook(int number) const;

  // Non-blocking: a held-back key or a console key is waiting.
  bool KeyWaiting();
  // Non-blocking: when the next key is waiting and gives `key`, takes it and returns true.
  // Otherwise the waiting key (read from the console if need be, but not yet translated, so that a
  // function key's routine has not run) stays for the next GetKey. For commands that repeat while
  // their key is held down.
  bool TakeWaitingKey(std::uint8_t key);

  platform::Console& console() { return console_; }

 private:
  // The translation of a key read from the console, running a function key's routine.
  std::uint8_t Translate(const platform::KeyCode& code);

  platform::Console& console_;
  std::uint8_t pushedKey_ = 0;
  std::optional<platform::KeyCode> waitingKey_;  // read ahead by TakeWaitingKey, not translated
  std::array<std::function<void()>, kFunctionKeys> hooks_{};
};

}  // namespace zam::keys
