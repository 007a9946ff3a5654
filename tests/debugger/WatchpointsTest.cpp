// WP, WC and W? from the prompt, and watchpoints stopping a run.
#include <gtest/gtest.h>

#include "debugger/Watchpoints.h"
#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;

namespace {

TEST(Watchpoints, DeclarationsListAsWritten) {
  struct Case {
    const char* declaration;
    const char* listed;
  };
  const Case cases[] = {
      // clang-format off
      {"WP A = 12", " 1 A=0C"},           {"WP HL=1234H", " 1 HL=1234"},   {"WP [2000H]=0FFH", " 1 Speicher[2000]=00FF"},
      {"WP P[20H]=1", " 1 Port[20]=01"},  {"WP FLAGS=0FFH", " 1 Flags=D5"}, {"wp pc=100h", " 1 PC=0100"},
      {"WP SP=FFFEH", " 1 SP=FFFE"},      {"WP L=1FFH", " 1 L=FF"},         {"WP PSW=3", " 1 Flags=01"},
      {"WP [FFFFH]=0FFH", " 1 Speicher[FFFF]=00FF"}, {"WP P[1F0H]=2", " 1 Port[F0]=02"},
      {"  WP A=1", " 1 A=01"},            {"WPB=2", " 1 B=02"},
      // clang-format on
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string(c.declaration) + "<Enter>W?<Enter>");
    EXPECT_EQ(run.LastAnswer(), c.listed) << c.declaration;
    EXPECT_TRUE(run.monitor->state().debug.switches.watchpointsActive) << c.declaration;
  }
}

TEST(Watchpoints, SyntaxErrorsLeaveTheListUnchanged) {
  struct Case {
    const char* declaration;
    const char* message;
  };
  const Case cases[] = {
      {"WP", "Kein Ausdruck angegeben!"},
      {"WP AB=1", "Fehler in WP-Deklaration"},
      {"WP A 1", "Keine Zuweisung gefunden"},
      {"WP [12=3", "Fehler in Zuweisung"},
      {"WP A=X", "Fehler in Zuweisung"},
      {"WP P[ZZ]=1", "Fehler in Zuweisung"},
      {"WP =5", "Fehler in WP-Deklaration"},
      {"WP Q=5", "Fehler in WP-Deklaration"},
      {"WP  ", "Keine Zuweisung gefunden"},
      {"WP [2000H]=100H", "Wert ist zu gro\xC3\x9F"},
      {"  WP [1]=0FFFFH", "Wert ist zu gro\xC3\x9F"},
  };
  for (const Case& c : cases) {
    ProgramHarness harness;
    const auto run = harness.Run(std::string("WP B=1<Enter>") + c.declaration + "<Enter>");
    EXPECT_EQ(run.LastAnswer(), c.message) << c.declaration;
    const auto* first = run.monitor->watchpoints().First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->next, nullptr) << c.declaration;
  }
}

TEST(Watchpoints, ClearRenumbersAndReports) {
  ProgramHarness harness;
  const std::string three = "WP A=1<Enter>WP B=2<Enter>WP C=3<Enter>";
  auto run = harness.Run(three + "WC 1<Enter>W?<Enter>");
  auto pane = run.CommandPane();
  EXPECT_EQ(pane[5], " 1 B=02");
  EXPECT_EQ(pane[6], " 2 C=03");
  struct Case {
    const char* line;
    const char* message;
  };
  // clang-format off
  for (const Case& c : {Case{"WC 0", "0 ist kein g\xC3\xBCltiger WP"}, {"WC 9", "9 ist kein g\xC3\xBCltiger WP"},
                        {"WC X", "WP-Nummer erwartet"}, {"WC", "WP-Nummer erwartet"}, {"WC $2", ">W?"}}) {
    // clang-format on
    run = harness.Run(three + c.line + "<Enter>W?<Enter>");
    EXPECT_NE(run.Text().find(c.message), std::string::npos) << c.line;
  }
  run = harness.Run(three + "WC ALL<Enter>W?<Enter>");
  EXPECT_EQ(run.LastAnswer(), "Keine Watchpoints definiert");
  EXPECT_FALSE(run.monitor->state().debug.switches.watchpointsActive);
  run = harness.Run("WC ALL<Enter>WC 5<Enter>");  // an empty list says nothing
  EXPECT_EQ(run.LastAnswer(), ">WC 5");
  run = harness.Run("WP A=1<Enter>WC 1<Enter>");
  EXPECT_TRUE(run.monitor->state().debug.switches.watchpointsActive);  // stays set on an emptied list
}

TEST(Watchpoints, ListingPausesAfterEverySeventh) {
  ProgramHarness harness;
  std::string keys;
  for (int i = 1; i <= 8; ++i) keys += "WP A=" + std::to_string(i) + "<Enter>";
  keys += "CLS<Enter>W?<Enter>";
  auto run = harness.Run(keys);
  EXPECT_TRUE(run.keysRanOut);
  auto pane = run.CommandPane();
  // The seventh line end scrolled the W? line away; the pause prompt stands on the last row.
  EXPECT_EQ(pane[0], " 1 A=01");
  EXPECT_EQ(pane[6], " 7 A=07");
  EXPECT_EQ(pane[7],
            "---- Taste dr\xC3\xBC"
            "cken ----");
  run = harness.Run(keys + " ");
  pane = run.CommandPane();
  EXPECT_EQ(run.Text().find("Taste dr"), std::string::npos);
  EXPECT_EQ(pane[6], " 8 A=08");
  EXPECT_EQ(pane[7], ">");
}

// 1000: MVI A,00 / INR A / JMP 1002.
const std::string kCounter = "E 1000H<Enter>3E 00 3C C3 02 10<Enter><Enter>";

TEST(Watchpoints, StopARunWithTheirOwnMessage) {
  ProgramHarness harness;
  auto run = harness.Run(kCounter + "WP A=5<Enter>WP B=0<Enter>WC 2<Enter>G 1000H<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.Get(zam::cpu::RegisterIndex::A), 5);
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1003);
  EXPECT_EQ(run.LastAnswer(), "");  // the line end after the run; no stop message of its own
  EXPECT_NE(run.Text().find("Watchpoint 1 erreicht"), std::string::npos);
  // Two that hold after the same instruction: the lower number is reported.
  run = harness.Run(kCounter + "WP [1001H]=0<Enter>WP B=0<Enter>G 1000H<Enter>");
  EXPECT_NE(run.Text().find("Watchpoint 1 erreicht"), std::string::npos);
  EXPECT_EQ(run.Text().find("Watchpoint 2"), std::string::npos);
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1002);  // after the first instruction
  // On a breakpoint too: the breakpoint's message follows.
  run = harness.Run(kCounter + "WP A=1<Enter>G 1000H 1003H<Enter>");
  EXPECT_EQ(run.LastAnswer(), "Breakpoint 1 erreicht");
  EXPECT_NE(run.Text().find("Watchpoint 1 erreicht"), std::string::npos);
  // Single steps never test watchpoints.
  run = harness.Run(kCounter + "WP A=0<Enter>R PC 1000H<Enter>T<Enter>");
  EXPECT_EQ(run.Text().find("Watchpoint"), std::string::npos);
}

TEST(Watchpoints, FlagAndPortConditions) {
  ProgramHarness harness;
  // The flag byte is compared whole: after INR A from FF the flags are Z, AC and P (0x54).
  auto run = harness.Run("E 1000H<Enter>3E FF 3C 00 00 C3 04 10<Enter><Enter>WP FL=54H<Enter>G 1000H<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1003);
  run = harness.Run("E 1000H<Enter>3E 42 D3 20 C3 04 10<Enter><Enter>WP P[20H]=42H<Enter>G 1000H<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1004);
}

}  // namespace
