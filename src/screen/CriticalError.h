// The critical-error handler: a device-level failure of a file or printer operation is shown in
// German in a popup over whatever the screen holds, under the headline "ACHTUNG - kritischer
// Hardwarefehler:". The popup stays until a key is pressed (a hint on its last row says so), then
// the screen, window, cursor and text colour are as before and the operation goes on to report
// its own failure. The answer to the failed operation is always "fail": nothing is retried.
#pragma once

#include <string_view>

#include "platform/Console.h"
#include "platform/DeviceErrors.h"
#include "screen/Popups.h"

namespace zam::screen {

// The message of the table for a code; only its low 8 bits count, 12 and above are the general one.
std::string_view CriticalErrorMessage(int code);

// The handler itself: popup (15, 10, 65, 14), headline, message, hint, one key, popup closed.
void ShowCriticalError(platform::Console& console, PopupStack& popups, int code);

// Installs the handler on the console's device errors for the lifetime of this object and puts
// back the one it found when it ends.
class CriticalErrorHandler {
 public:
  CriticalErrorHandler(platform::Console& console, PopupStack& popups);
  ~CriticalErrorHandler();
  CriticalErrorHandler(const CriticalErrorHandler&) = delete;
  CriticalErrorHandler& operator=(const CriticalErrorHandler&) = delete;

 private:
  platform::Console& console_;
  platform::DeviceErrors::Handler previous_;
};

}  // namespace zam::screen
