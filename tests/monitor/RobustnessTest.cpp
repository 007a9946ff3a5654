// Whatever is typed at the prompt, the program answers and comes back to it: thousands of random
// command lines built from the command letters, numbers in every form and stray bytes. (The line
// assembler A, which keeps its own popup until END, has its own tests.)
#include <gtest/gtest.h>

#include <random>

#include "support/ProgramHarness.h"

namespace {

TEST(Robustness, RandomCommandLinesNeverBreakTheMonitor) {
  // clang-format off
  const char* words[] = {"E", "F", "M", "R", "I", "O", "P1", "P2", "U", "DI", "DC", "RESET", "MEM", "KOMPATVAL",
                         "C", "CLS", "DIS", "REG", "UP", "VER", "B", "X", "W", "PC", "SP", "PSW", "HL",
                         "FFFFH", "0", "10000H", "1FFH", "$", "777O", "101B", "99999999999", "-", ",", "ON", "OFF"};
  // clang-format on
  std::mt19937 random(20261222);
  for (int round = 0; round < 20; ++round) {
    std::string keys;
    for (int line = 0; line < 100; ++line) {
      const int count = static_cast<int>(random() % 5);
      for (int w = 0; w < count; ++w) {
        if (random() % 8 == 0) {
          const auto byte = static_cast<unsigned>(random() % 224 + 32);
          if (byte == '<')
            keys += "<lt>";
          else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<x%02X>", byte);
            keys += hex;
          }
        } else {
          keys += words[random() % std::size(words)];
        }
        keys += ' ';
      }
      // The value lines of E end at the first empty line; keep feeding them values and blanks.
      keys += "<Enter>";
      if (random() % 4 == 0) keys += "12 34<Enter><Enter>";
    }
    // A random '?' or H opens the help viewer, which reads keys until Esc: Esc at the end leaves it
    // (and only clears a command line).
    keys += "<Esc>";
    zam::testing::ProgramHarness harness;
    const auto run = harness.Run(keys);
    EXPECT_TRUE(run.keysRanOut) << "round " << round;
    EXPECT_FALSE(run.console->KeysLeft()) << "round " << round;         // every line was read
    EXPECT_EQ(run.screen().Window().Width(), 39) << "round " << round;  // back in the command pane
  }
}

}  // namespace

namespace {

// Any CONFIG.ZAM, even binary garbage with overlong lines and stray key words, leaves the program
// starting up to its prompt.
TEST(Robustness, AnyConfigurationFileStillStartsTheMonitor) {
  // clang-format off
  const char* fragments[] = {"MEM:", "INOUT:", "P1:", "P2:", "PC:", "TASM:", "DATEN:", "HINTERGRUND:", "KOMPATVAL",
                             "SCHNEE", "STATUSTEXT:", "WHITE", "DARCGRAY", "FFFFH", "$", "1B", ";", "\t", " ", "\r",
                             "\n", "\r\n", "\x1A"};
  // clang-format on
  std::mt19937 random(4711);
  for (int round = 0; round < 30; ++round) {
    std::string config;
    for (int piece = 0; piece < 400; ++piece) {
      if (random() % 5 == 0)
        config += static_cast<char>(random() % 256);
      else
        config += fragments[random() % std::size(fragments)];
    }
    if (round % 3 == 0) config += std::string(5000, 'X');  // an overlong line
    zam::testing::ProgramHarness harness;
    harness.WriteFile("CONFIG.ZAM", config);
    const auto run = harness.Run("VER<Enter>");
    EXPECT_TRUE(run.keysRanOut) << "round " << round;
    EXPECT_EQ(run.LastAnswer(), "ZAM - Version 1.60e") << "round " << round;
  }
}

}  // namespace
