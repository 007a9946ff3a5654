// The printer device "PRN": the host's print spooler (lp, else lpr, the first found on PATH) fed
// through a pipe. The spooler's own output goes to /dev/null so that it cannot draw over the
// screen. Without a spooler, opening fails as opening a printer that is not ready does.
//
// A spooler that stops reading (or does not end once the job is written) is a printer that does
// not answer: after kPrinterStallLimit without progress, or as soon as the give-up test says so
// (the user's Esc), the job is given up, the spooler is ended, and the job fails with ETIMEDOUT.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace zam::platform {

// How long a spooler may take no byte of the job, or take to end after it, before the job is given up.
inline constexpr std::chrono::milliseconds kPrinterStallLimit{10'000};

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
  // Ends the job and waits for the spooler; EIO when it could not run or ended with an error,
  // ETIMEDOUT when it was given up. Returns the first error of the whole job.
  FileError Close();
  FileError Error() const { return error_; }
  bool IsOpen() const { return pipe_ >= 0; }

  // Asked a few times a second once the spooler has kept the job waiting for a second; true gives
  // the job up.
  void SetGiveUpTest(std::function<bool()> test) { giveUp_ = std::move(test); }
  void SetStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

 private:
  int pipe_ = -1;
  pid_t spooler_ = -1;
  // Whether the give-up test, asked only once a wait has lasted a while, gives the job up.
  bool AskGiveUp(std::chrono::steady_clock::time_point waitingSince) const;
  // Waits until the pipe takes bytes again; false when the job is to be given up.
  bool WaitUntilWritable();
  // Waits for the spooler's end, ending it when it takes too long or the job was given up: 0 when
  // it ended well, EIO when it ended with an error, ETIMEDOUT when it was given up.
  FileError WaitForSpooler(bool givenUp);

  FileError error_ = 0;
  std::function<bool()> giveUp_;
  std::chrono::milliseconds stallLimit_ = kPrinterStallLimit;
  struct sigaction savedBrokenPipe_ = {};  // SIGPIPE is ignored while the job is open
};

}  // namespace zam::platform
