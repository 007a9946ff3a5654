// Device-level failures of file and printer operations and the handler that shows them. The host
// reports a failure as an errno value; a read-only file system, an I/O error, a full disk, a device
// that is not there or a printer that does not answer is handed to the installed handler with the
// nearest code of the PC's critical-error table, before the operation reports its own failure.
//
// errno to code, as the table has no exact counterpart for most host errors:
//   EROFS                      0  write-protected
//   ENODEV                     1  unknown unit
//   ENXIO                      2  drive not ready
//   EIO                       10  write fault (writing) / 11 read fault (reading)
//   ENOSPC, EDQUOT, EFBIG     10  write fault (writing; EFBIG: past the file-size limit)
//   anything else             12  general failure
// Every failure of the printer is code 10, the printer's "not switched on" answer: it covers a
// missing spooler, one that ended with an error and a pipe that broke.
#pragma once

#include <functional>

#include "platform/Files.h"

namespace zam::platform {

enum class TransferDirection { Read, Write };
enum class DeviceKind { Disk, Printer };

// Codes of the table that the handler knows by name.
namespace critical {
inline constexpr int kWriteProtected = 0;
inline constexpr int kUnknownUnit = 1;
inline constexpr int kNotReady = 2;
inline constexpr int kWriteFault = 10;
inline constexpr int kReadFault = 11;
inline constexpr int kGeneralFailure = 12;
}  // namespace critical

int CriticalErrorCode(FileError error, TransferDirection direction, DeviceKind device);

class DeviceErrors {
 public:
  using Handler = std::function<void(int code)>;

  // Installs a handler and returns the one it replaces, so that the caller can put it back.
  Handler Install(Handler handler);
  bool Installed() const { return static_cast<bool>(handler_); }

  // Calls the handler when the failure is at the device level (any failure of the printer).
  // Returns true when it did.
  bool Report(FileError error, TransferDirection direction, DeviceKind device = DeviceKind::Disk);

 private:
  Handler handler_;
};

}  // namespace zam::platform
