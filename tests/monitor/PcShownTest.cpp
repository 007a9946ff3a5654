// Every command that moves PC shows the new PC at once: in the register pane and as the
// instruction at PC on the trace pane's last line, so that the next T runs what the screen shows.
#include <gtest/gtest.h>

#include <string>

#include "support/ProgramHarness.h"

namespace {

using zam::testing::ProgramHarness;

// The last line the trace pane shows.
std::string LastTraceLine(const zam::testing::ProgramRun& run) {
  const auto rows = run.TracePane();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (!row->empty()) return *row;
  return {};
}

TEST(PcShown, EveryCommandThatMovesPcShowsTheInstructionThere) {
  struct Case {
    const char* keys;  // typed after memory 3000 holds 3E 05 (MVI A,05) and one T stepped from 0000
    const char* pcField;
    const char* traceLine;
  };
  // clang-format off
  const Case cases[] = {
      {"RESET<Enter>",            "PC:  0000", "0000: RET"},
      {"R PC 3000H<Enter>",       "PC:  3000", "3000: MVI  A,05"},
      {"L CODE.BIN 3000H<Enter>", "PC:  3000", "3000: MVI  A,05"},
      {"G 3000H 10X<Enter>",      "PC:  3000", "3000: MVI  A,05"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ProgramHarness harness;
    harness.WriteFile("CODE.BIN", std::string("\x3E\x05", 2));
    const auto run = harness.Run(std::string("E 3000H<Enter>3E 05<Enter><Enter>T<Enter>") + c.keys + "<Dump>");
    EXPECT_NE(run.Text().find(c.pcField), std::string::npos) << c.keys << "\n" << run.Text();
    EXPECT_EQ(LastTraceLine(run), c.traceLine) << c.keys << "\n" << run.Text();
  }
}

}  // namespace
