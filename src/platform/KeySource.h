// What a running program needs of the console, and no more: the "is a key waiting?" test before
// every instruction, the key read, the clock and the pause of a run at a set pace, and the hook
// that brings up to date what a run writes only lazily before the screen is shown. The Console is
// one KeySource; a test may make its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace zam::platform {

// One key as the PC keyboard delivers it: a byte 1..255, or (byte 0, scan code) for an extended key.
// (0, 0) is a 0 byte with nothing behind it.
struct KeyCode {
  std::uint8_t byte = 0;
  std::uint8_t scanCode = 0;
  bool IsExtended() const { return byte == 0; }
  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

class KeySource {
 public:
  virtual ~KeySource() = default;

  // "Is a key waiting?" Every call counts as one key test.
  virtual bool KeyPressed() = 0;
  // How many of the coming KeyPressed calls are sure to answer "no" (0 when the next one may say
  // yes). A run may take that many in one go with SkipKeyTests instead of calling KeyPressed each
  // time; they count as made.
  virtual int QuietKeyTests() const = 0;
  // Counts `count` key tests as made, each answered "no"; `count` is at most QuietKeyTests().
  virtual void SkipKeyTests(int count) = 0;

  // Blocking read of one whole key (an extended key's scan code comes with it).
  virtual KeyCode ReadKeyCode() = 0;

  // A monotonic clock: the time since some fixed point. Its only use is to measure spans.
  virtual std::chrono::nanoseconds Now() = 0;
  // Waits about `span` without using the processor (a run at a set pace between its slices).
  virtual void Pause(std::chrono::nanoseconds span) = 0;

  // Called right before the screen is shown in the middle of a computation, so that a run can first
  // bring up to date what it writes only lazily (the PC in the command pane). Empty: no hook.
  virtual void SetPresentHook(std::function<void()> hook) = 0;
};

// Installs a present hook for the length of a scope: the hook is removed on every way out, so that
// it never outlives what it refers to.
class PresentHookScope {
 public:
  PresentHookScope(KeySource& keys, std::function<void()> hook) : keys_(keys) { keys_.SetPresentHook(std::move(hook)); }
  ~PresentHookScope() { keys_.SetPresentHook(nullptr); }
  PresentHookScope(const PresentHookScope&) = delete;
  PresentHookScope& operator=(const PresentHookScope&) = delete;

 private:
  KeySource& keys_;
};

}  // namespace zam::platform
