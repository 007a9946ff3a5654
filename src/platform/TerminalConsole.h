// The console on a real terminal: the program's 80 x 25 screen buffer shown on the terminal's
// alternate screen, keys read in raw mode and decoded into PC keys, the bell, and child programs
// run with the terminal in its normal state. The terminal is given back as it was found on every
// way out of the program: normal destruction, std::exit, a terminating or fatal signal; and while
// the program is stopped (SIGTSTP), taken again with the whole screen sent anew when it continues.
// The output goes through the TerminalRenderer (TerminalRenderer.h), the terminal's state through
// the TerminalGuard (TerminalGuard.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/KeyDecoder.h"
#include "platform/Screen.h"
#include "platform/TerminalRenderer.h"

namespace zam::platform {

class TerminalGuard;  // the terminal's original state and the signal handlers (TerminalGuard.h)

class TerminalConsole final : public Console {
 public:
  // Takes over the terminal on standard input and output. Fails with a message when they are not
  // a terminal or a terminal console exists already.
  static std::unique_ptr<TerminalConsole> Create(std::string& error);
  ~TerminalConsole() override;

  void Beep() override;
  void Present() override;
  int RunChild(const std::string& program, const std::vector<std::string>& arguments) override;
  // The prompt and its key wait stay on the normal screen, under the child's output.
  int RunChildThenPrompt(const std::string& program, const std::vector<std::string>& arguments,
                         std::string_view prompt) override;
  bool Monochrome() const override { return monochrome_; }

 protected:
  bool WaitKey(KeyCode& key) override;
  bool PollKey() override;
  bool KeyWithin(int milliseconds) override;
  int PollInterval() const override { return pollInterval_; }

 private:
  using Clock = std::chrono::steady_clock;
  // The key tests between two looks at the clock adapt to how fast they come, so that the clock is
  // read a few thousand times a second at most and the terminal still every millisecond.
  static constexpr int kMinPollInterval = 128;
  static constexpr int kMaxPollInterval = 1 << 16;
  static constexpr auto kPollPeriod = std::chrono::milliseconds(1);
  static constexpr auto kFlushPeriod = std::chrono::milliseconds(20);
  static constexpr auto kBeepPeriod = std::chrono::milliseconds(100);

  TerminalConsole(std::unique_ptr<TerminalGuard> guard, bool monochrome);

  // Reads what the terminal has sent within timeoutMilliseconds (-1: until something comes) into
  // the decoder; handles a resize that arrives meanwhile.
  void ReadInput(int timeoutMilliseconds);
  // Turns an unfinished key into what it is once its time is up (a lone Esc into 27).
  void ExpireEscape(Clock::time_point now);
  int EscapeWaitMilliseconds(Clock::time_point now) const;
  void HandleResize();
  bool TooSmall() const;
  // Whether the decoder holds a key; drops them all, with the bell, while the too-small notice
  // stands.
  bool KeyReady();
  void QuerySize();
  void WriteOutput();

  std::unique_ptr<TerminalGuard> guard_;
  bool monochrome_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  std::string output_;
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  bool noticeShown_ = false;
  bool inputEnded_ = false;
  std::uint64_t generationPresented_ = 0;
  Clock::time_point lastFlush_{};
  Clock::time_point lastPoll_{};
  Clock::time_point lastClockLook_{};
  int pollInterval_ = kMinPollInterval;
  Clock::time_point lastByte_{};
  Clock::time_point lastBeep_{};
};

}  // namespace zam::platform
