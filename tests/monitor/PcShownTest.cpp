// Every command that moves PC shows the new PC at once: in the register pane and as the
// instruction at PC on the trace pane's last line, so that the next T runs what the screen shows.
// So does every command that puts other bytes under PC (an assembly, a load, E, F, M).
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

TEST(PcShown, EveryCommandThatWritesTheInstructionAtPcShowsItAnew) {
  struct Case {
    const char* keys;       // typed after 3000 holds 3E 05 (MVI A,05) and R PC 3000H showed it
    const char* traceLine;  // the trace pane's last line afterwards
  };
  // PROG.ZAM puts MVI B,07 at 3000; DATA.ZAM puts a byte at 4000 only.
  // clang-format off
  const Case cases[] = {
      {"ASM PROG.ZAM<Enter>",                  "3000: MVI  B,07"},
      {"A 3000H<Enter>MVI B,7<Enter>END<Enter>", "3000: MVI  B,07"},
      {"L PROG.HEX /H<Enter>",                 "3000: MVI  B,07"},
      {"E 3000H<Enter>06 07<Enter><Enter>",    "3000: MVI  B,07"},
      {"F 3001H 1 7<Enter>",                   "3000: MVI  A,07"},
      {"M 3002H 2 3000H<Enter>",               "3000: MVI  B,07"},
      {"ED PROG.ZAM<Enter><F9><Esc>",          "3000: MVI  B,07"},
      // Nothing new under PC: no line is added.
      {"ASM DATA.ZAM<Enter>",                  "3000: MVI  A,05"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ProgramHarness harness;
    harness.WriteFile("PROG.ZAM", "        ORG 3000H\r\n        MVI B,7\r\n        END\r\n");
    harness.WriteFile("PROG.HEX", ":023000000607C1\r\n");
    harness.WriteFile("DATA.ZAM", "        ORG 4000H\r\n        DB 1\r\n        END\r\n");
    const auto run =
        harness.Run(std::string("E 3000H<Enter>3E 05 06 07<Enter><Enter>R PC 3000H<Enter>") + c.keys + "<Dump>");
    EXPECT_EQ(LastTraceLine(run), c.traceLine) << c.keys << "\n" << run.Text();
    // R PC cleared the pane and wrote one line; a changed instruction adds one more.
    std::size_t lines = 0;
    for (const std::string& row : run.TracePane()) lines += row.empty() ? 0 : 1;
    EXPECT_EQ(lines, std::string(c.traceLine) == "3000: MVI  A,05" ? 1u : 2u) << c.keys << "\n" << run.Text();
  }
}

}  // namespace
