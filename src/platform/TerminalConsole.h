// The console on a real terminal: the program's 80 x 25 screen buffer shown on the terminal's
// alternate screen, keys read in raw mode and decoded into PC keys, the bell, and child programs
// run with the terminal in its normal state. The terminal is given back as it was found on every
// way out of the program: normal destruction, std::exit, a terminating or fatal signal; and while
// the program is stopped (SIGTSTP), taken again with the whole screen sent anew when it continues.
//
// TerminalRenderer is the output half without any terminal: it turns the screen buffer into the
// escape sequences that bring the terminal up to date, sending only the cells that changed since
// the last call.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/KeyDecoder.h"
#include "platform/Screen.h"

namespace zam::platform {

inline constexpr char kTerminalTooSmallNotice[] = "Terminal zu klein: ZAM braucht 80 x 25 Zeichen";

class TerminalRenderer {
 public:
  // Monochrome: no colours; the intensity bit shows as bold, a background lighter than the text
  // as reverse video (so that the editor's block and status line stay visible).
  explicit TerminalRenderer(bool monochrome);

  // Appends the escape sequences and UTF-8 text that turn what was sent last into the screen's
  // cells, cursor position and cursor shape. Appends nothing when nothing changed.
  void Render(const Screen& screen, std::string& output);
  // Appends a cleared terminal with one line saying that it is smaller than 80 x 25.
  void RenderNotice(int columns, int rows, std::string& output);
  // The next Render clears the terminal and sends every cell (after a resize, a child program).
  void Invalidate();

 private:
  void AppendCell(int index, const Cell& cell, std::string& output);
  void AppendAttribute(std::uint8_t attribute, std::string& output) const;
  void AppendCursor(const Screen& screen, bool cellsSent, std::string& output);

  bool monochrome_;
  std::array<std::string, 256> glyphs_;  // UTF-8 of every code page 437 byte
  CellBuffer sent_{};
  bool sentValid_ = false;
  int attributeSent_ = -1;  // -1: unknown
  int cursorIndex_ = -1;    // where the terminal's cursor is after the last glyph, -1: unknown
  int visibleSent_ = -1;    // cursor shown 1, hidden 0, unknown -1
  int shapeSent_ = -1;      // -1: unknown
  int cursorColumnSent_ = -1;
  int cursorRowSent_ = -1;
};

class TerminalGuard;  // the terminal's original state and the signal handlers (TerminalConsole.cpp)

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
  int PollInterval() const override { return kPollInterval; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kPollInterval = 128;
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
  Clock::time_point lastByte_{};
  Clock::time_point lastBeep_{};
};

}  // namespace zam::platform
