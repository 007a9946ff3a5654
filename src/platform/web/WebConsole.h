// The console of the web page: the program's 80 x 25 screen shown in a terminal widget, which is
// sent the same escape sequences as a terminal (TerminalRenderer), and the widget's key bytes
// decoded as a terminal's (BrowserKeys). The program runs on the page's own thread. Every wait
// for a key hands the thread back to the browser until a key comes, and a long computation (G,
// T n, a blinking question) does so every few milliseconds from its key test, so that keys arrive,
// the screen is drawn and the page never freezes; the key test's count stays exact, as only the
// backend's slow path yields.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/BrowserKeys.h"
#include "platform/Console.h"
#include "platform/TerminalRenderer.h"

namespace zam::platform {

// What a page says where a terminal would run a child program.
inline constexpr char kNoChildProgramsNotice[] = "Externe Programme sind im Browser nicht verf\x81gbar.";

class WebConsole final : public Console {
 public:
  WebConsole();

  // The program has ended: the last screen is shown and the page told.
  void ShowEnd(int exitCode);

  void Beep() override;
  void Present() override;
  // A browser runs no programs: each call is a start error.
  int RunChild(const std::string& program, const std::vector<std::string>& arguments) override;
  // Says so on the screen that the caller cleared for the child, with the prompt, and waits for
  // the key as after a child; then the start error.
  int RunChildThenPrompt(const std::string& program, const std::vector<std::string>& arguments,
                         std::string_view prompt) override;
  // A run at a set pace sleeps between its slices: the page is given back for that long, with the
  // screen as it stands.
  void Pause(std::chrono::nanoseconds span) override;

 protected:
  bool WaitKey(KeyCode& key) override;
  bool PollKey() override;
  bool KeyWithin(int milliseconds) override;
  int PollInterval() const override { return pollInterval_; }

 private:
  // The page is given back this often while the program computes, and the key tests between two
  // looks at the clock are kept to a fraction of a millisecond, however long one test takes.
  static constexpr double kYieldPeriodMilliseconds = 8;
  static constexpr double kClockLookMilliseconds = 0.25;
  static constexpr int kMaximumPollInterval = 4096;
  static constexpr double kBeepPeriodMilliseconds = 100;

  // Feeds the key bytes that the page holds into the decoder.
  void TakeInput();
  void AdaptPollInterval(double now);

  volatile std::uint8_t inputWaiting_ = 0;  // set by the page when key bytes wait
  TerminalRenderer renderer_;
  BrowserKeys keys_;
  std::string output_;
  int pollInterval_ = 1;
  double lastYield_ = 0;
  double lastPoll_ = 0;
  double lastBeep_ = -kBeepPeriodMilliseconds;
};

}  // namespace zam::platform
