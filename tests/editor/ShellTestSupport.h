// What the tests of the editor's shell through the whole program share: the save question, the
// rows of the screen dumps, and two ways to meet a file system as a user meets it: a file-size
// limit (a write past it fails as on a full disk) and a user who is not the superuser (for whom
// a file without read permission cannot be read and a folder without write permission takes no
// new file).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ProgramHarness.h"

namespace zam::testing {

inline const char* const kSaveQuestion = " Text noch nicht gespeichert! Speichern? (J/N/ESC)";

// True when the run ended at the monitor's prompt (the monitor's frame on row 1).
inline bool AtPrompt(const ProgramRun& run) { return run.Row(1).starts_with("╔"); }

// Row `row` of dump `index`, as UTF-8.
inline std::string DumpRow(const ProgramRun& run, std::size_t index, int row) {
  const std::string& dump = run.console->dumps().at(index);
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
  return dump.substr(start, dump.find('\n', start) - start);
}

// The command pane's rows (screen columns 41..79, rows 5..12) of dump `index`, trailing blanks
// removed.
inline std::vector<std::string> DumpPane(const ProgramRun& run, std::size_t index) {
  std::vector<std::string> rows;
  for (int row = 5; row <= 12; ++row) {
    const std::string line = DumpRow(run, index, row);
    // Columns 41..79 of a row that holds UTF-8 frame characters: count characters, not bytes.
    std::string pane;
    int column = 1;
    for (std::size_t i = 0; i < line.size(); ++column) {
      std::size_t length = 1;
      const auto lead = static_cast<unsigned char>(line[i]);
      if (lead >= 0xF0)
        length = 4;
      else if (lead >= 0xE0)
        length = 3;
      else if (lead >= 0xC0)
        length = 2;
      if (column >= 41 && column <= 79) pane += line.substr(i, length);
      i += length;
    }
    pane.erase(pane.find_last_not_of(' ') + 1);
    rows.push_back(pane);
  }
  return rows;
}

// While it lives, files of this process may grow to `bytes` only, and a write past that fails
// (EFBIG) instead of ending the process, as the program itself has it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

// Runs `check` as a user for whom file permissions count: at once when the tests do not run as
// the superuser, otherwise in a child process that has become the user "nobody" (65534). `check`
// makes its own files and returns what went wrong ("" when nothing did); it must not use the test
// framework's assertions, which a child cannot report. Gives "skip: ..." when no such user can be
// had.
inline std::string AsAnotherUser(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "skip: no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "skip: no child process";
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string result;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::geteuid() == 0)
      result = "skip: the user nobody cannot be taken on here";
    else
      try {
        result = check();
      } catch (...) {
        result = "the check threw";
      }
    for (std::size_t done = 0; done < result.size();) {
      const ssize_t count = ::write(pipeEnds[1], result.data() + done, result.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(count));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child process did not end normally";
  return result;
}

}  // namespace zam::testing
