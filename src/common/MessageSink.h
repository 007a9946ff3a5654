// Where a core that works for a command reports to the user without knowing the screen: a message
// line in the error colour (with or without a beep), or an ordinary output line. The monitor is the
// sink in the program; tests collect the lines.
#pragma once

#include <string_view>

namespace zam::common {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(bool beep, std::string_view text) = 0;
  virtual void WriteLine(std::string_view text) = 0;
};

}  // namespace zam::common
