// The terminal console: keys (poll, read, KeyDecoder), flushing the screen through the
// TerminalRenderer, resizes, the bell and child programs. The terminal itself is taken and given
// back by the TerminalGuard.
#include "platform/TerminalConsole.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/ChildProcess.h"
#include "platform/Cp437.h"
#include "platform/TerminalGuard.h"

namespace zam::platform {

namespace {

bool NoColourRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Create(std::string& error) {
  std::unique_ptr<TerminalGuard> guard = TerminalGuard::Create(error);
  if (!guard) return nullptr;
  return std::unique_ptr<TerminalConsole>(new TerminalConsole(std::move(guard), NoColourRequested()));
}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalGuard> guard, bool monochrome)
    : guard_(std::move(guard)), monochrome_(monochrome), renderer_(monochrome) {
  output_.reserve(32 * 1024);
  QuerySize();
}

TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::QuerySize() {
  winsize size{};
  if (ioctl(guard_->outputFd(), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
}

void TerminalConsole::HandleResize() {
  if (!guard_->TakeResize()) return;
  QuerySize();
  renderer_.Invalidate();
  noticeShown_ = false;
}

void TerminalConsole::Present() {
  // On the normal screen (a child's output above the key prompt) nothing of the program's screen
  // is sent; a resize meanwhile stays pending until the screen is taken again.
  if (!guard_->ScreenTaken()) return;
  HandleResize();
  output_.clear();
  if (columns_ < kScreenColumns || rows_ < kScreenRows) {
    if (!noticeShown_) renderer_.RenderNotice(columns_, rows_, output_);
    noticeShown_ = true;
  } else {
    if (noticeShown_) renderer_.Invalidate();
    noticeShown_ = false;
    renderer_.Render(screen(), output_);
  }
  WriteOutput();
  lastFlush_ = Clock::now();
  generationPresented_ = screen().Generation();
}

void TerminalConsole::WriteOutput() {
  if (output_.empty()) return;
  WriteFully(guard_->outputFd(), output_.data(), output_.size());
  output_.clear();
}

void TerminalConsole::Beep() {
  const auto now = Clock::now();
  if (now - lastBeep_ < kBeepPeriod) return;
  lastBeep_ = now;
  WriteFully(guard_->outputFd(), "\a", 1);
}

namespace {
// The child starts on a cleared normal screen, as it would on a PC's full screen.
constexpr char kClearNormalScreen[] = "\x1b[H\x1b[2J";
}  // namespace

int TerminalConsole::RunChild(const std::string& program, const std::vector<std::string>& arguments) {
  guard_->GiveBack();
  WriteFully(guard_->outputFd(), kClearNormalScreen, sizeof kClearNormalScreen - 1);
  const int result = SpawnAndWait(program, arguments);
  guard_->Take();
  guard_->TakeResize();
  QuerySize();  // the child may have seen a resize that this process did not handle
  renderer_.Invalidate();
  noticeShown_ = false;
  Present();
  return result;
}

int TerminalConsole::RunChildThenPrompt(const std::string& program, const std::vector<std::string>& arguments,
                                        std::string_view prompt) {
  guard_->GiveBack();
  WriteFully(guard_->outputFd(), kClearNormalScreen, sizeof kClearNormalScreen - 1);
  const int result = SpawnAndWait(program, arguments);
  guard_->TakeInput();
  std::string text = "\r\n";
  for (char c : prompt) text += Cp437ToUtf8(static_cast<std::uint8_t>(c));
  text += "\r\n";
  WriteFully(guard_->outputFd(), text.data(), text.size());
  KeyCode key;
  const bool keyRead = WaitKey(key);
  // The program's own screen gets the same lines, as if they had been written there.
  screen().WriteLine();
  screen().WriteLine(prompt);
  guard_->GiveBack();
  guard_->Take();
  guard_->TakeResize();
  QuerySize();
  renderer_.Invalidate();
  noticeShown_ = false;
  Present();
  if (!keyRead) throw InputExhausted{};
  return result;
}

bool TerminalConsole::TooSmall() const { return columns_ < kScreenColumns || rows_ < kScreenRows; }

bool TerminalConsole::KeyReady() {
  // Behind the too-small notice the user cannot see what a key would do: it is dropped, with the
  // bell, and nothing runs blind. (On the normal screen, under a child's output, keys count.)
  if (guard_->ScreenTaken() && TooSmall() && decoder_.HasKey()) {
    while (decoder_.HasKey()) decoder_.TakeKey();
    Beep();
  }
  return decoder_.HasKey();
}

bool TerminalConsole::WaitKey(KeyCode& key) {
  pollInterval_ = kMinPollInterval;  // what runs after a key may make its key tests far more slowly
  for (;;) {
    if (KeyReady()) {
      key = decoder_.TakeKey();
      return true;
    }
    if (inputEnded_) {
      if (!decoder_.Pending()) return false;
      decoder_.Timeout();  // an Esc as the very last byte still counts
      continue;
    }
    const auto now = Clock::now();
    ExpireEscape(now);
    if (decoder_.HasKey()) continue;
    ReadInput(decoder_.Pending() ? EscapeWaitMilliseconds(now) : -1);
  }
}

bool TerminalConsole::KeyWithin(int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  // The terminal is read at least once, so that a wait of 0 ms is a look at what was typed.
  bool looked = false;
  for (;;) {
    if (KeyReady() || inputEnded_) return true;
    const auto now = Clock::now();
    ExpireEscape(now);
    if (KeyReady()) return true;
    if (now >= deadline && looked) return false;
    // Rounded up, so that the wait never ends a little before the deadline and spins.
    int wait =
        static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));
    if (decoder_.Pending()) wait = std::min(wait, EscapeWaitMilliseconds(now));
    ReadInput(wait);
    looked = true;
  }
}

bool TerminalConsole::PollKey() {
  if (KeyReady() || inputEnded_) return true;
  const auto now = Clock::now();
  // Aim at one look at the clock every 1/8 to 1/2 of the poll period: a free run makes millions of
  // key tests a second, a run with the panes redrawn after every instruction only about one.
  const auto sinceLook = now - lastClockLook_;
  lastClockLook_ = now;
  if (sinceLook < kPollPeriod / 8)
    pollInterval_ = std::min(pollInterval_ * 2, kMaxPollInterval);
  else if (sinceLook > kPollPeriod / 2)
    pollInterval_ = std::max(pollInterval_ / 2, kMinPollInterval);
  if (now - lastPoll_ < kPollPeriod) return false;
  lastPoll_ = now;
  const bool flushDue = now - lastFlush_ >= kFlushPeriod;
  if (flushDue) RunPresentHook();
  if (guard_->ResizePending() || (flushDue && screen().Generation() != generationPresented_)) Present();
  ReadInput(0);
  ExpireEscape(Clock::now());
  // At the end of input a key read reports it (InputExhausted) instead of the run going on blind.
  return KeyReady() || inputEnded_;
}

void TerminalConsole::ExpireEscape(Clock::time_point now) {
  if (decoder_.Pending() && now - lastByte_ >= std::chrono::milliseconds(decoder_.TimeoutMilliseconds()))
    decoder_.Timeout();
}

int TerminalConsole::EscapeWaitMilliseconds(Clock::time_point now) const {
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastByte_).count();
  return static_cast<int>(std::max<long long>(0, decoder_.TimeoutMilliseconds() - waited)) + 1;
}

void TerminalConsole::ReadInput(int timeoutMilliseconds) {
  pollfd fds[2] = {{guard_->inputFd(), POLLIN, 0}, {guard_->wakeFd(), POLLIN, 0}};
  if (poll(fds, 2, timeoutMilliseconds) <= 0) return;  // nothing, or a signal: the caller loops
  if (fds[1].revents & POLLIN) {                       // a resize: repaint in full, once the screen is ours
    if (guard_->ScreenTaken())
      Present();
    else
      guard_->DrainWake();
  }
  if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return;
  char buffer[512];
  const ssize_t count = read(guard_->inputFd(), buffer, sizeof buffer);
  if (count > 0) {
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(count)));
    lastByte_ = Clock::now();
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    inputEnded_ = true;  // end of file or EIO: the terminal went away
  }
}

}  // namespace zam::platform
