// The printer device "PRN": the host's print spooler (lp, else lpr, the first found on PATH) fed
// through a pipe. The spooler's own output goes to /dev/null so that it cannot draw over the
// screen. Without a spooler, opening fails as opening a printer that is not ready does.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace zam::platform {

// The spooler program that "PRN" feeds, or empty when PATH holds none.
std::string FindPrintSpooler();

class Printer {
 public:
  Printer() = default;
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Starts the spooler. ENXIO when there is none; the errno of a failed pipe or fork otherwise.
  FileError Open();
  // Text lines as on every PC device: each ends with CR LF.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Ends the job and waits for the spooler; EIO when it could not run or ended with an error.
  // Returns the first error of the whole job.
  FileError Close();
  FileError Error() const { return error_; }
  bool IsOpen() const { return pipe_ >= 0; }

 private:
  int pipe_ = -1;
  pid_t spooler_ = -1;
  FileError error_ = 0;
  struct sigaction savedBrokenPipe_ = {};  // SIGPIPE is ignored while the job is open
};

}  // namespace zam::platform
