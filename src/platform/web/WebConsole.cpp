/*
 * Key bytes flow from the page through TakeInput into the decoder, and screen changes flow back as
 * the renderer's output. Waiting calls block in the page until a key or deadline comes, while
 * PollKey serves a running computation and yields only when enough time has passed. Each path that
 * hands over the thread then resets lastYield_ and lastPoll_, so that the browser's time is not
 * mistaken for slow key tests.
 */
#include "platform/web/WebConsole.h"

#include <algorithm>
#include <cerrno>

#include "platform/web/HostCalls.h"

namespace zam::platform {

WebConsole::WebConsole() : renderer_(false) {
  output_.reserve(32 * 1024);
  // The page sets the flag through this address, so the object must stay where it is.
  zam_web_attach(&inputWaiting_);
  lastYield_ = lastPoll_ = zam_web_now();
}

void WebConsole::Present() {
  output_.clear();
  renderer_.Render(screen(), output_);
  if (!output_.empty()) zam_web_output(output_.data(), output_.size());
}

void WebConsole::ShowEnd(int exitCode) {
  Present();
  zam_web_ended(exitCode);
}

void WebConsole::Beep() {
  const double now = zam_web_now();
  // A suppressed beep leaves lastBeep_ alone, so steady beeping still sounds about every 100 ms.
  if (now - lastBeep_ < kBeepPeriodMilliseconds) return;
  lastBeep_ = now;
  zam_web_beep();
}

int WebConsole::RunChild(const std::string&, const std::vector<std::string>&) { return ENOSYS; }

int WebConsole::RunChildThenPrompt(const std::string&, const std::vector<std::string>&, std::string_view prompt) {
  screen().WriteLine(kNoChildProgramsNotice);
  screen().WriteLine();
  screen().WriteLine(prompt);
  ReadKeyCode();
  return ENOSYS;
}

void WebConsole::TakeInput() {
  char buffer[4096];
  // Nothing here clears the flag: the loop ends only when zam_web_take_input has done so.
  while (inputWaiting_ != 0) {
    int complete = 0;
    const int count = zam_web_take_input(buffer, static_cast<int>(sizeof buffer), &complete);
    keys_.Feed(std::string_view(buffer, static_cast<std::size_t>(std::max(count, 0))),
               complete != 0 ? Delivery::Complete : Delivery::Partial);
  }
}

bool WebConsole::WaitKey(KeyCode& key) {
  TakeInput();
  while (!keys_.HasKey()) {
    zam_web_wait_input(-1);
    TakeInput();
  }
  key = keys_.TakeKey();
  lastYield_ = lastPoll_ = zam_web_now();
  return true;  // a page's keys never run out
}

bool WebConsole::KeyWithin(int milliseconds) {
  const double deadline = zam_web_now() + milliseconds;
  TakeInput();
  for (double now = zam_web_now(); !keys_.HasKey() && now < deadline; now = zam_web_now()) {
    // The cast drops the fraction: 0.4 ms left would give a wait of 0, and the added 1 makes it 1.
    zam_web_wait_input(static_cast<int>(deadline - now) + 1);
    TakeInput();
  }
  lastYield_ = lastPoll_ = zam_web_now();
  return keys_.HasKey();
}

void WebConsole::Pause(std::chrono::nanoseconds span) {
  RunPresentHook();
  Present();
  zam_web_sleep(std::chrono::duration<double, std::milli>(span).count());
  lastYield_ = lastPoll_ = zam_web_now();
}

// Looks 0.4 ms apart halve an interval of 64 to 32; below 0.0625 ms it doubles, and between the
// limits it stays.
void WebConsole::AdaptPollInterval(double now) {
  const double sinceLastLook = now - lastPoll_;
  lastPoll_ = now;
  if (sinceLastLook > kClockLookMilliseconds)
    pollInterval_ = std::max(1, pollInterval_ / 2);
  else if (sinceLastLook < kClockLookMilliseconds / 4)
    pollInterval_ = std::min(kMaximumPollInterval, pollInterval_ * 2);
}

bool WebConsole::PollKey() {
  if (inputWaiting_ != 0) TakeInput();
  if (keys_.HasKey()) return true;
  const double now = zam_web_now();
  AdaptPollInterval(now);
  if (now - lastYield_ < kYieldPeriodMilliseconds) return false;
  // The screen as it stands, then the browser's turn: its keys come in meanwhile.
  RunPresentHook();
  Present();
  zam_web_yield();
  lastYield_ = lastPoll_ = zam_web_now();
  TakeInput();
  return keys_.HasKey();
}

}  // namespace zam::platform
