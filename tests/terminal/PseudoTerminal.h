// The built program on a pseudo-terminal of its own, for what only a terminal shows without the
// cost of a tmux server: the bytes it sends, the terminal modes it leaves behind, how it ends after
// a signal. The program runs in a session of its own with the terminal as its controlling
// terminal (so a resize reaches it as SIGWINCH), every signal at its default action, no core
// files, and TERM=xterm unless the test says otherwise.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zam::testing {

// Terminal output with its control sequences (ESC [ ... final) taken out.
std::string WithoutSequences(std::string_view output);

class PseudoTerminal {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::optional<std::string> term = "xterm";  // nullopt: TERM not set
    std::string directory;                      // the program's working directory; empty: this one's
    std::vector<std::string> arguments;
  };

  explicit PseudoTerminal(const Options& options);
  ~PseudoTerminal();  // kills the program if it still runs
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Started() const { return child_ > 0; }
  pid_t pid() const { return child_; }

  // Everything the program has sent so far.
  const std::string& output() const { return output_; }
  // Reads until `text` has come after position `from` of the output, or the time is up.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::size_t from = 0);
  // Reads what comes within `span`.
  // The same, but for text as the screen shows it: the control sequences taken out of the output.
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                   std::size_t from = 0);
  void Drain(std::chrono::milliseconds span);
  void Send(std::string_view bytes);
  void Resize(int columns, int rows);

  // Waits for the program's end; the wait status, or nullopt when it still runs after `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The terminal's modes now, and as they were before the program started.
  termios Modes() const;
  const termios& modesBefore() const { return before_; }

 private:
  void ReadSome(int timeoutMilliseconds);

  int master_ = -1;
  int slave_ = -1;  // kept open here, to read the modes after the program has ended
  pid_t child_ = -1;
  bool reaped_ = false;
  termios before_{};
  std::string output_;
};

}  // namespace zam::testing
