// The console's key-test countdown as a run at a set pace meets it: between two pauses of the pace
// a slow run makes only a few key tests, so a pause must not leave a key waiting for the countdown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/Console.h"

namespace {

// A backend that asks the terminal only every 128 key tests, as the terminal console does after a
// "no", and whose key arrives when the test says so.
class CountingConsole final : public zam::platform::Console {
 public:
  bool keyWaiting = false;
  int polls = 0;

  void Beep() override {}
  void Present() override {}
  int RunChild(const std::string&, const std::vector<std::string>&) override { return 0; }

 protected:
  bool WaitKey(zam::platform::KeyCode&) override { return false; }
  bool PollKey() override {
    ++polls;
    return keyWaiting;
  }
  int PollInterval() const override { return 128; }
};

}  // namespace

TEST(Console, AKeyTestAfterAPauseAsksTheBackend) {
  CountingConsole console;
  EXPECT_FALSE(console.KeyPressed());  // asks, and counts down 128 tests from here
  EXPECT_EQ(console.polls, 1);
  console.keyWaiting = true;
  EXPECT_FALSE(console.KeyPressed());  // within the countdown: not asked
  EXPECT_EQ(console.polls, 1);
  console.Pause(std::chrono::nanoseconds(1));
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.polls, 2);
}
