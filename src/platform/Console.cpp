#include "platform/Console.h"

#include <thread>

namespace zam::platform {

KeyCode Console::ReadKeyCode() {
  if (!pendingBytes_.empty()) {
    // The 0 of this key went out through ReadKey; what is left is its scan code.
    const std::uint8_t scanCode = pendingBytes_.front();
    pendingBytes_.pop_front();
    return KeyCode{0, scanCode};
  }
  Present();
  KeyCode key;
  const bool read = WaitKey(key);
  SetPollCountdown(1);  // what a key test answers may have changed with the key read
  if (!read) throw InputExhausted{};
  return key;
}

std::uint8_t Console::ReadKey() {
  if (!pendingBytes_.empty()) {
    const std::uint8_t byte = pendingBytes_.front();
    pendingBytes_.pop_front();
    return byte;
  }
  const KeyCode key = ReadKeyCode();
  if (key.IsExtended() && key.scanCode != 0) {
    pendingBytes_.push_back(key.scanCode);
    SetPollCountdown(1);
  }
  return key.byte;
}

bool Console::WaitForKey(int milliseconds) {
  if (!pendingBytes_.empty()) return true;
  Present();
  const bool waiting = KeyWithin(milliseconds);
  SetPollCountdown(1);  // the backend was asked; the next key test asks again
  return waiting;
}

int Console::RunChildThenPrompt(const std::string& program, const std::vector<std::string>& arguments,
                                std::string_view prompt) {
  const int result = RunChild(program, arguments);
  screen_.WriteLine();
  screen_.WriteLine(prompt);
  ReadKeyCode();
  return result;
}

std::chrono::nanoseconds Console::Now() { return std::chrono::steady_clock::now().time_since_epoch(); }

void Console::Pause(std::chrono::nanoseconds span) {
  if (span > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(span);
  // Time has passed: the next key test asks the backend instead of counting down, so that a run at
  // a slow pace (a few instructions between pauses) takes a key and shows its screen at once.
  SetPollCountdown(1);
}

bool Console::PollSlowly() {
  if (!pendingBytes_.empty()) {
    SetPollCountdown(1);
    return true;
  }
  const bool waiting = PollKey();
  SetPollCountdown(waiting ? 1 : PollInterval());
  return waiting;
}

std::string Console::ReadConsoleLine() {
  constexpr std::size_t kMaxLength = 255;
  std::string line;
  for (;;) {
    const KeyCode code = ReadKeyCode();
    if (code.IsExtended()) continue;  // extended keys have no meaning in a plain line read
    const std::uint8_t key = code.byte;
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
