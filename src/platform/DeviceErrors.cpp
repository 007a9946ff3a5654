/*
 * Sorts an errno value into one of the PC's critical-error codes and hands it to the one installed
 * handler. Report filters first, by IsDeviceError for a disk, and only then has CriticalErrorCode
 * pick the number for the handler.
 */
#include "platform/DeviceErrors.h"

#include <cerrno>
#include <utility>

namespace zam::platform {

int CriticalErrorCode(FileError error, TransferDirection direction, DeviceKind device) {
  if (device == DeviceKind::Printer) return critical::kWriteFault;
  const bool writing = direction == TransferDirection::Write;
  switch (error) {
    case EROFS: return critical::kWriteProtected;
    case ENODEV: return critical::kUnknownUnit;
    case ENXIO: return critical::kNotReady;
    case EIO: return writing ? critical::kWriteFault : critical::kReadFault;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return writing ? critical::kWriteFault : critical::kGeneralFailure;
    default: return critical::kGeneralFailure;
  }
}

DeviceErrors::Handler DeviceErrors::Install(Handler handler) { return std::exchange(handler_, std::move(handler)); }

bool DeviceErrors::Report(FileError error, TransferDirection direction, DeviceKind device) {
  if (error == 0 || !handler_) return false;
  // A disk error such as ENOENT stops here with false, so the handler is not called for it; a
  // printer error skips this test.
  if (device == DeviceKind::Disk && !IsDeviceError(error)) return false;
  // The handler may install another one while it runs; call a copy.
  const Handler handler = handler_;
  handler(CriticalErrorCode(error, direction, device));
  return true;
}

}  // namespace zam::platform
