// The terminal backend. Three pieces:
//   - TerminalRenderer: the screen buffer as escape sequences, only the cells that changed;
//   - TerminalGuard: the terminal's state as found, raw mode and the alternate screen, and the
//     signal and exit handlers that give the terminal back whatever way the program ends;
//   - TerminalConsole: keys (poll, read, KeyDecoder), flushing, resizes, the bell, child programs.
#include "platform/TerminalConsole.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/ChildProcess.h"
#include "platform/Cp437.h"

namespace zam::platform {

// ---------------------------------------------------------------------------------------------
// Rendering

namespace {

// PC colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey)
// to the ANSI colour order (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Brightness of the sixteen PC colours (the usual VGA palette, weighted 0.299 R + 0.587 G +
// 0.114 B), used in monochrome to tell a light background from a dark one.
constexpr std::array<int, 16> kLuminance = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kIntensityBit = 0x08;

void AppendNumber(std::string& output, int number) { output += std::to_string(number); }

void AppendCursorPosition(std::string& output, int column, int row) {
  output += "\x1b[";
  AppendNumber(output, row);
  output += ';';
  AppendNumber(output, column);
  output += 'H';
}

// DECSCUSR shapes: a blinking underline for the normal cursor, a blinking block.
const char* CursorShapeSequence(CursorShape shape) { return shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q"; }

// The glyphs of the control codes are symbols whose width some terminals and fonts get wrong;
// after one of them the renderer positions the cursor again instead of trusting it moved by one.
bool HasUncertainWidth(std::uint8_t character) { return character < 0x20 || character == 0x7F; }

}  // namespace

TerminalRenderer::TerminalRenderer(bool monochrome) : monochrome_(monochrome) {
  for (int byte = 0; byte < 256; ++byte)
    glyphs_[static_cast<std::size_t>(byte)] = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
}

void TerminalRenderer::Invalidate() {
  sentValid_ = false;
  attributeSent_ = -1;
  cursorIndex_ = -1;
  visibleSent_ = -1;
  shapeSent_ = -1;
  cursorColumnSent_ = -1;
  cursorRowSent_ = -1;
}

void TerminalRenderer::AppendAttribute(std::uint8_t attribute, std::string& output) const {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  output += "\x1b[0";
  if (monochrome_) {
    if (attribute & kIntensityBit) output += ";1";
    if (kLuminance[static_cast<std::size_t>(background)] > kLuminance[static_cast<std::size_t>(foreground)])
      output += ";7";
  } else {
    output += ';';
    AppendNumber(output, ((attribute & kIntensityBit) ? 90 : 30) + kAnsiColour[foreground & 0x07]);
    output += ';';
    AppendNumber(output, 40 + kAnsiColour[static_cast<std::size_t>(background)]);
  }
  if (attribute & kBlinkBit) output += ";5";
  output += 'm';
}

void TerminalRenderer::AppendCell(int index, const Cell& cell, std::string& output) {
  if (cursorIndex_ != index) AppendCursorPosition(output, index % kScreenColumns + 1, index / kScreenColumns + 1);
  if (attributeSent_ != cell.attribute) {
    AppendAttribute(cell.attribute, output);
    attributeSent_ = cell.attribute;
  }
  output += glyphs_[cell.character];
  // Autowrap is off, so after the last column the cursor stays there; the next cell is placed.
  const bool lastColumn = index % kScreenColumns == kScreenColumns - 1;
  cursorIndex_ = lastColumn || HasUncertainWidth(cell.character) ? -1 : index + 1;
}

void TerminalRenderer::Render(const Screen& screen, std::string& output) {
  const CellBuffer& cells = screen.Cells();
  bool cellsSent = false;
  if (!sentValid_) {
    output += "\x1b[0m\x1b[H\x1b[2J";
    attributeSent_ = -1;
    cursorIndex_ = -1;
  }
  for (int index = 0; index < kScreenCells; ++index) {
    const Cell& cell = cells[static_cast<std::size_t>(index)];
    Cell& sent = sent_[static_cast<std::size_t>(index)];
    if (sentValid_ && cell == sent) continue;
    if (!cellsSent && visibleSent_ != 0) {
      output += "\x1b[?25l";  // keep the cursor from wandering visibly over the update
      visibleSent_ = 0;
    }
    cellsSent = true;
    AppendCell(index, cell, output);
    sent = cell;
  }
  sentValid_ = true;
  AppendCursor(screen, cellsSent, output);
}

void TerminalRenderer::AppendCursor(const Screen& screen, bool cellsSent, std::string& output) {
  const CursorShape shape = screen.cursorShape();
  if (shape == CursorShape::Hidden) {
    if (visibleSent_ != 0) output += "\x1b[?25l";
    visibleSent_ = 0;
    return;
  }
  const int column = std::clamp(screen.ScreenCursorColumn(), 1, kScreenColumns);
  const int row = std::clamp(screen.ScreenCursorRow(), 1, kScreenRows);
  if (cellsSent || column != cursorColumnSent_ || row != cursorRowSent_) {
    AppendCursorPosition(output, column, row);
    cursorColumnSent_ = column;
    cursorRowSent_ = row;
    cursorIndex_ = (row - 1) * kScreenColumns + (column - 1);
  }
  if (shapeSent_ != static_cast<int>(shape)) {
    output += CursorShapeSequence(shape);
    shapeSent_ = static_cast<int>(shape);
  }
  if (visibleSent_ != 1) output += "\x1b[?25h";
  visibleSent_ = 1;
}

void TerminalRenderer::RenderNotice(int columns, int rows, std::string& output) {
  std::string notice = kTerminalTooSmallNotice;
  notice += " (jetzt " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
  if (columns > 0 && notice.size() > static_cast<std::size_t>(columns))
    notice.resize(static_cast<std::size_t>(columns));
  output += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  output += notice;
  Invalidate();
  visibleSent_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Taking the terminal and giving it back

namespace {

// Alternate screen on, autowrap off (the renderer writes into the last column of the last row).
constexpr char kTakeSequence[] = "\x1b[?1049h\x1b[?7l";
// Attributes reset, autowrap on, the user's cursor shape, cursor shown, normal screen back.
constexpr char kGiveBackSequence[] = "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

// Signals after which the program ends: the terminal is given back first, then the signal takes
// its default course.
constexpr std::array<int, 9> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                               SIGBUS,  SIGFPE, SIGILL, SIGABRT};

void WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd wait{fd, POLLOUT, 0};
      poll(&wait, 1, 100);
      continue;
    }
    if (written <= 0) return;  // the terminal is gone
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace

class TerminalGuard {
 public:
  static std::unique_ptr<TerminalGuard> Create(std::string& error);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Raw mode and the alternate screen.
  void Take();
  // Raw mode only, on the normal screen (a key wait under a child program's output).
  void TakeInput();
  // Normal screen, cursor, the termios as found. Safe to call from a signal handler; does
  // nothing when the terminal is not taken.
  void GiveBack();

  int inputFd() const { return STDIN_FILENO; }
  int outputFd() const { return STDOUT_FILENO; }
  int wakeFd() const { return wakeRead_; }
  // True once after every resize; empties the wake-up pipe.
  bool TakeResize();
  // Empties the wake-up pipe and leaves a resize pending (for when the screen is taken again).
  void DrainWake();
  // The program's screen is on the terminal (alternate screen, raw mode).
  bool ScreenTaken() const { return taken_ != 0; }
  bool ResizePending() const { return resized_ != 0; }
  // From the SIGWINCH handler.
  void NoteResize();
  // From the SIGTSTP handler, before the process stops: gives the terminal back as at the end.
  void Suspend();
  // From the SIGCONT handler: takes the terminal again as it was before the stop (also after a
  // stop this process could not see, SIGSTOP) and has the whole screen sent anew.
  void Resume();
  void ResumeIfSuspended() {
    if (suspended_) Resume();
  }

 private:
  TerminalGuard() = default;
  void InstallHandlers();
  void RestoreHandlers();

  termios original_{};
  termios raw_{};
  volatile std::sig_atomic_t taken_ = 0;
  volatile std::sig_atomic_t inputOnly_ = 0;  // raw mode on the normal screen
  volatile std::sig_atomic_t resized_ = 0;
  volatile std::sig_atomic_t suspended_ = 0;       // given back by Suspend, not yet resumed
  volatile std::sig_atomic_t suspendedTaken_ = 0;  // what Suspend gave back
  volatile std::sig_atomic_t suspendedInputOnly_ = 0;
  int wakeRead_ = -1;  // the SIGWINCH handler writes a byte here to wake a waiting poll()
  int wakeWrite_ = -1;
  std::array<struct sigaction, kEndingSignals.size()> savedEnding_{};
  struct sigaction savedResize_ {};
  struct sigaction savedStop_ {};
  struct sigaction savedContinue_ {};
};

namespace {

// The one terminal that the signal and exit handlers give back. A signal handler can reach
// nothing else, so this pointer is the single piece of state outside an object.
std::atomic<TerminalGuard*> activeGuard{nullptr};

extern "C" void GiveBackAndReraise(int signalNumber) {
  const int savedErrno = errno;
  if (TerminalGuard* guard = activeGuard.load()) guard->GiveBack();
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND, so the default action is in place again; the
  // signal is blocked while this runs and takes effect as soon as the handler returns.
  raise(signalNumber);
}

extern "C" void NoteResizeSignal(int) {
  const int savedErrno = errno;
  if (TerminalGuard* guard = activeGuard.load()) guard->NoteResize();
  errno = savedErrno;
}

// Stops the process as SIGTSTP does by default: that action is put in place for the moment of one
// raise, with SIGTSTP let through (it is blocked while its handler runs). Returns once the process
// is continued, or at once where the system does not stop it (an orphaned process group, which
// nobody could continue).
void StopThisProcess() {
  struct sigaction byDefault {};
  struct sigaction ours {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &stopOnly, &before);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// The SIGCONT handler takes the terminal again while the raise returns; where no stop happened,
// this handler does it itself.
extern "C" void SuspendSignal(int) {
  const int savedErrno = errno;
  TerminalGuard* guard = activeGuard.load();
  if (guard != nullptr) guard->Suspend();
  StopThisProcess();
  if (guard != nullptr) guard->ResumeIfSuspended();
  errno = savedErrno;
}

extern "C" void ResumeSignal(int) {
  const int savedErrno = errno;
  if (TerminalGuard* guard = activeGuard.load()) guard->Resume();
  errno = savedErrno;
}

extern "C" void GiveBackAtExit() {
  if (TerminalGuard* guard = activeGuard.load()) guard->GiveBack();
}

termios RawMode(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | BRKINT | INPCK | ISTRIP);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

std::unique_ptr<TerminalGuard> TerminalGuard::Create(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "ZAM braucht ein Terminal: Standardeingabe und -ausgabe sind keines";
    return nullptr;
  }
  if (activeGuard.load() != nullptr) {
    error = "das Terminal ist schon in Gebrauch";
    return nullptr;
  }
  std::unique_ptr<TerminalGuard> guard(new TerminalGuard());
  if (tcgetattr(STDIN_FILENO, &guard->original_) != 0) {
    error = std::string("Terminal: ") + std::strerror(errno);
    return nullptr;
  }
  guard->raw_ = RawMode(guard->original_);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("Terminal: ") + std::strerror(errno);
    return nullptr;
  }
  guard->wakeRead_ = wake[0];
  guard->wakeWrite_ = wake[1];
  activeGuard.store(guard.get());
  static const bool exitHandlerRegistered = std::atexit(GiveBackAtExit) == 0;
  (void)exitHandlerRegistered;
  guard->InstallHandlers();
  guard->Take();
  return guard;
}

TerminalGuard::~TerminalGuard() {
  GiveBack();
  activeGuard.store(nullptr);
  RestoreHandlers();
  close(wakeRead_);
  close(wakeWrite_);
}

void TerminalGuard::InstallHandlers() {
  struct sigaction ending {};
  ending.sa_handler = GiveBackAndReraise;
  ending.sa_flags = SA_RESETHAND;
  sigemptyset(&ending.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &ending, &savedEnding_[i]);
  // No SA_RESTART, so that a poll() waiting for a key also returns at once.
  struct sigaction resize {};
  resize.sa_handler = NoteResizeSignal;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &savedResize_);
  struct sigaction stop {};
  stop.sa_handler = SuspendSignal;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &savedStop_);
  struct sigaction resume {};
  resume.sa_handler = ResumeSignal;
  sigemptyset(&resume.sa_mask);
  sigaction(SIGCONT, &resume, &savedContinue_);
}

void TerminalGuard::RestoreHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &savedEnding_[i], nullptr);
  sigaction(SIGWINCH, &savedResize_, nullptr);
  sigaction(SIGTSTP, &savedStop_, nullptr);
  sigaction(SIGCONT, &savedContinue_, nullptr);
}

void TerminalGuard::Take() {
  tcsetattr(inputFd(), TCSANOW, &raw_);
  WriteFully(outputFd(), kTakeSequence, sizeof kTakeSequence - 1);
  taken_ = 1;
}

void TerminalGuard::TakeInput() {
  tcsetattr(inputFd(), TCSANOW, &raw_);
  inputOnly_ = 1;
}

void TerminalGuard::GiveBack() {
  if (inputOnly_) {
    inputOnly_ = 0;
    tcsetattr(inputFd(), TCSANOW, &original_);
  }
  if (!taken_) return;
  taken_ = 0;
  WriteFully(outputFd(), kGiveBackSequence, sizeof kGiveBackSequence - 1);
  tcsetattr(inputFd(), TCSANOW, &original_);
}

void TerminalGuard::Suspend() {
  suspendedTaken_ = taken_;
  suspendedInputOnly_ = inputOnly_;
  suspended_ = 1;
  GiveBack();
}

void TerminalGuard::Resume() {
  const bool taken = suspended_ ? suspendedTaken_ != 0 : taken_ != 0;
  const bool inputOnly = suspended_ ? suspendedInputOnly_ != 0 : inputOnly_ != 0;
  suspended_ = 0;
  // Also after a stop without notice (SIGSTOP): whoever had the terminal meanwhile may have
  // changed its modes.
  if (taken) {
    Take();
    NoteResize();  // the next present sends every cell
  } else if (inputOnly) {
    TakeInput();
  }
}

void TerminalGuard::NoteResize() {
  resized_ = 1;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

void TerminalGuard::DrainWake() {
  char drain[64];
  while (read(wakeRead_, drain, sizeof drain) > 0) {
  }
}

bool TerminalGuard::TakeResize() {
  DrainWake();
  if (!resized_) return false;
  resized_ = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The console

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

bool TerminalConsole::WaitKey(KeyCode& key) {
  for (;;) {
    if (decoder_.HasKey()) {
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

bool TerminalConsole::PollKey() {
  if (decoder_.HasKey() || inputEnded_) return true;
  const auto now = Clock::now();
  if (now - lastPoll_ < kPollPeriod) return false;
  lastPoll_ = now;
  const bool flushDue = now - lastFlush_ >= kFlushPeriod;
  if (flushDue) RunPresentHook();
  if (guard_->ResizePending() || (flushDue && screen().Generation() != generationPresented_)) Present();
  ReadInput(0);
  ExpireEscape(Clock::now());
  // At the end of input a key read reports it (InputExhausted) instead of the run going on blind.
  return decoder_.HasKey() || inputEnded_;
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
