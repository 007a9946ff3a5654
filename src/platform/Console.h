// The console: the one object through which the program reaches the screen, the keyboard and the
// bell. It has two implementations: the terminal (TerminalConsole) and the scripted console
// (ScriptedConsole) that the tests and batch users drive. Nothing outside platform/ talks to the
// host's terminal; everything else draws into screen() and asks for keys here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceErrors.h"
#include "platform/KeySource.h"
#include "platform/Screen.h"

namespace zam::platform {

// PC scan codes of the extended keys, as they follow a 0 byte from ReadKey.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
// clang-format off
inline constexpr std::uint8_t kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21,
                              kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25;
inline constexpr std::uint8_t kAltA = 30, kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35,
                              kAltJ = 36, kAltK = 37, kAltL = 38;
inline constexpr std::uint8_t kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48, kAltN = 49,
                              kAltM = 50;
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPageDown = 118,
                              kCtrlHome = 119, kCtrlPageUp = 132;
// clang-format on
}  // namespace scan

class Console : public KeySource {
 public:
  ~Console() override = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Blocking read of one whole key: a byte 1..255, or byte 0 with the scan code of an extended key.
  // The screen is brought up to date before waiting. Every reader takes keys this way, so that no
  // scan code is ever left behind for the next reader.
  KeyCode ReadKeyCode() final;

  // The same read byte by byte, PC style: an extended key gives 0 first and its scan code at the
  // next call.
  std::uint8_t ReadKey();

  // "Is a key waiting?" This sits in the run loop before every instruction, so its fast path is a
  // counter decrement; the backend is asked only when the counter runs out (PollInterval calls
  // after an answer "no"). After an answer "yes", after a key was read and while the scan code of
  // an extended key is waiting, the counter stays at 1, so that the next call asks again.
  bool KeyPressed() final {
    if (--pollCountdown_ > 0) [[likely]]
      return false;
    return PollSlowly();
  }
  // The tests left in the countdown before the backend is asked again are all answered "no".
  int QuietKeyTests() const final { return pollCountdown_ - 1; }
  void SkipKeyTests(int count) final { pollCountdown_ -= count; }

  // The host's monotonic clock, and a sleep. The scripted console has a clock of its own that only
  // Pause moves, so that a paced run takes no real time there and its tests can read the time.
  std::chrono::nanoseconds Now() override;
  void Pause(std::chrono::nanoseconds span) override;

  // Waits at most `milliseconds` for a key and tells whether one is there, without taking it
  // (ReadKeyCode takes it). The screen is brought up to date first. This is how a question that
  // blinks while it waits for its answer waits: no caller outside platform/ holds a clock or
  // sleeps. True also at the end of input, so that the read that follows reports it.
  bool WaitForKey(int milliseconds);

  // A plain console line read with echo at the cursor: Backspace removes the last character, Enter
  // ends the line (and moves to the next row). At most 255 characters.
  std::string ReadConsoleLine();

  // The bell. Rate-limited by the backend.
  virtual void Beep() = 0;

  // Brings the real display up to date now (terminal: sends the changed cells and flushes).
  virtual void Present() = 0;

  // Runs a program with the terminal in its normal state and waits for it. Returns 0 when the child
  // was started and has ended, otherwise a non-zero start error (program missing, not executable).
  virtual int RunChild(const std::string& program, const std::vector<std::string>& arguments) = 0;

  // Runs a child program as RunChild does, then writes `prompt` on a line of its own below what the
  // child wrote and waits for one key (an extended key is read whole), so that the user can read
  // the child's output before the program's screen comes back. Returns RunChild's result.
  virtual int RunChildThenPrompt(const std::string& program, const std::vector<std::string>& arguments,
                                 std::string_view prompt);

  // True when the screen is drawn without colours (the monochrome case, for example NO_COLOR).
  virtual bool Monochrome() const { return false; }

  // How many "is a key waiting?" tests were answered so far, fast or slow.
  std::uint64_t KeyTestCount() const {
    return keyTestsDone_ + static_cast<std::uint64_t>(pollStretch_ - pollCountdown_);
  }

  // Where file and printer operations hand device-level failures (the critical-error handler).
  DeviceErrors& deviceErrors() { return deviceErrors_; }

  void SetPresentHook(std::function<void()> hook) final { presentHook_ = std::move(hook); }

 protected:
  Console() = default;

  // Waits for the next key of the backend. Returns false when no key will ever come (the scripted
  // console's keys ran out, or the terminal's input ended).
  virtual bool WaitKey(KeyCode& key) = 0;
  // Non-blocking: true when a key is waiting in the backend. Must not consume it.
  virtual bool PollKey() = 0;
  // The backend's part of WaitForKey: true as soon as a key is waiting (not consumed) or no key
  // will ever come, false when the time is up without one. A backend without a clock may answer
  // true at once: the read that follows then waits as ReadKeyCode does.
  virtual bool KeyWithin(int milliseconds) {
    (void)milliseconds;
    return true;
  }
  // How many KeyPressed calls, counting the one that asked, are answered "no" before the backend is
  // asked again, after PollKey said no. A backend that knows when its answer can change next (the
  // scripted console) may give more than a fixed interval.
  virtual int PollInterval() const { return 1; }
  void RunPresentHook() {
    if (presentHook_) presentHook_();
  }

 private:
  bool PollSlowly();
  // Starts a new stretch of `calls` KeyPressed calls before the backend is asked again.
  void SetPollCountdown(int calls) {
    keyTestsDone_ += static_cast<std::uint64_t>(pollStretch_ - pollCountdown_);
    pollCountdown_ = pollStretch_ = calls;
  }

  Screen screen_;
  std::deque<std::uint8_t> pendingBytes_;  // the scan code half of an extended key
  DeviceErrors deviceErrors_;
  int pollCountdown_ = 1;
  int pollStretch_ = 1;             // what the countdown started from
  std::uint64_t keyTestsDone_ = 0;  // tests answered before the current stretch
  std::function<void()> presentHook_;
};

// Thrown by ReadKey when the input has ended for good (the scripted console's keys ran out, or the
// terminal went away). The program's entry point catches it and ends with a non-zero exit code.
// The scripted console also throws it from a key test, when a run went on too long after the
// script's last key (RunLimit).
struct InputExhausted {
  enum class Reason { KeysRanOut, RunLimit } reason = Reason::KeysRanOut;
};

}  // namespace zam::platform
