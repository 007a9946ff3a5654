#include "platform/Console.h"

namespace zam::platform {

std::uint8_t Console::ReadKey() {
  if (!pendingBytes_.empty()) {
    const std::uint8_t byte = pendingBytes_.front();
    pendingBytes_.pop_front();
    return byte;
  }
  Present();
  KeyCode key;
  if (!WaitKey(key)) throw InputExhausted{};
  if (key.IsExtended()) {
    pendingBytes_.push_back(key.scanCode);
    pollCountdown_ = 1;
  }
  return key.byte;
}

int Console::RunChildThenPrompt(const std::string& program, const std::vector<std::string>& arguments,
                                std::string_view prompt) {
  const int result = RunChild(program, arguments);
  screen_.WriteLine();
  screen_.WriteLine(prompt);
  if (ReadKey() == 0) ReadKey();
  return result;
}

bool Console::PollSlowly() {
  if (!pendingBytes_.empty()) {
    pollCountdown_ = 1;
    return true;
  }
  pollCountdown_ = PollInterval();
  return PollKey();
}

std::string Console::ReadConsoleLine() {
  constexpr std::size_t kMaxLength = 255;
  std::string line;
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();  // extended keys have no meaning in a plain line read
      continue;
    }
    if (key == 13) break;
    if (key == 8) {
      if (!line.empty()) {
        line.pop_back();
        screen_.Write("\b \b");
      }
      continue;
    }
    if (key < 32 || line.size() >= kMaxLength) continue;
    line.push_back(static_cast<char>(key));
    screen_.WriteChar(key);
  }
  screen_.WriteLine();
  return line;
}

}  // namespace zam::platform
