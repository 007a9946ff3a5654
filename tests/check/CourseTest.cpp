// The example course that ZAM ships (examples/kurs): its grading script, run as the README shows it
// on the two submissions of the course, gives the documented report; and the installed program
// with the installed course does the same. The figures were worked out by hand from Intel's
// timing table (see the comments), the failures from the programs' mistakes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The muster submission passes every case. The fehler one: its BCD addition lacks DAA (9
// instructions, 76 cycles: LDA 13, MOV 4, LDA 13, ADD 4, STA 13, MVI 7, RAL 4, STA 13, HLT 5); its
// maximum compares with the sign (JM), so 90H, C8H and FFH count as smaller (05 FF: 4 + 7 + 6 + 3
// instructions, 34 + 42 + 38 + 22 cycles); its doubling rotates (RLC), so 81H gives 03H (MVI,
// two passes of 7, the 00 and the end: 21 instructions, 7 + 98 + 24 + 19 cycles).
const char* const kReport =
    "FAIL ./abgaben/fehler/bcd.zct   5 cases, 3 failed   4 of 10 points\n"
    "     FAIL 19+28 (Übertrag der Einer)    9 instructions   76 cycles   0 of 2 points\n"
    "          expected [2002H]=47, found [2002H]=41\n"
    "     FAIL 55+45 (Übertrag der Zehner)   9 instructions   76 cycles   0 of 2 points\n"
    "          expected [2002H]=00, found [2002H]=9A\n"
    "          expected [2003H]=01, found [2003H]=00\n"
    "     FAIL 99+99                         9 instructions   76 cycles   0 of 2 points\n"
    "          expected [2002H]=98, found [2002H]=32\n"
    "FAIL ./abgaben/fehler/maximum.zct   5 cases, 2 failed   6 of 12 points\n"
    "     FAIL große Werte       33 instructions   219 cycles   0 of 2 points\n"
    "          expected [MAXIMUM]=C8, found [MAXIMUM]=20\n"
    "     FAIL Maximum am Ende   20 instructions   136 cycles   0 of 4 points\n"
    "          expected [MAXIMUM]=FF, found [MAXIMUM]=05\n"
    "FAIL ./abgaben/fehler/ports.zct   3 cases, 1 failed   6 of 9 points\n"
    "     FAIL große Bytes   21 instructions   148 cycles   0 of 3 points\n"
    "          expected output F0H=02 80, found output F0H=03 81\n"
    "ok   ./abgaben/muster/bcd.zct   5 cases   10 of 10 points\n"
    "ok   ./abgaben/muster/maximum.zct   5 cases   12 of 12 points\n"
    "ok   ./abgaben/muster/ports.zct   3 cases   9 of 9 points\n"
    "6 files, 26 cases, 6 failed, 47 of 62 points\n";

// Copies a course to `folder`/kurs, lets `prepare` add to the copy, and runs its grading script
// there with `zam` first on PATH; returns the exit code, the report in `report`.
int Grade(const fs::path& course, const zam::testing::ScratchFolder& folder, const fs::path& zam, std::string& report,
          const std::function<void(const fs::path&)>& prepare = {}) {
  fs::copy(course, folder / "kurs", fs::copy_options::recursive);
  if (prepare) prepare(folder / "kurs");
  const std::string command = "cd '" + (folder / "kurs").string() + "' && PATH='" + zam.parent_path().string() +
                              "':\"$PATH\" sh bewerten.sh >../report.txt 2>../err.txt";
  const int status = std::system(command.c_str());
  report = folder.Read("report.txt") + folder.Read("err.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExampleCourse, GradesAsTheReadmeShows) {
  const zam::testing::ScratchFolder folder("zam-course-");
  std::string report;
  EXPECT_EQ(Grade(fs::path(ZAM_SOURCE_DIR) / "examples/kurs", folder, ZAM_BINARY, report), 1);
  EXPECT_EQ(report, kReport);
}

// A submission that does nothing but stop, with the labels the test files name and room for the
// table, earns no points: every case checks something such a program leaves undone.
TEST(ExampleCourse, ASubmissionThatDoesNothingEarnsNoPoints) {
  const zam::testing::ScratchFolder folder("zam-course-");
  std::string report;
  const auto addEmptySubmission = [](const fs::path& course) {
    fs::create_directories(course / "abgaben/leer");
    for (const char* name : {"bcd.zam", "maximum.zam", "ports.zam"}) {
      std::ofstream out(course / "abgaben/leer" / name, std::ios::binary);
      out << "        ORG 1000H\r\n"
             "START:  HLT\r\n"
             "ANZAHL: DB 0\r\n"
             "TABELLE: DB 0\r\n"
             "        ORG 1200H\r\n"
             "MAXIMUM: DB 0\r\n"
             "        END\r\n";
    }
  };
  EXPECT_EQ(Grade(fs::path(ZAM_SOURCE_DIR) / "examples/kurs", folder, ZAM_BINARY, report, addEmptySubmission), 1);
  for (const char* line : {"FAIL ./abgaben/leer/bcd.zct   5 cases, 5 failed   0 of 10 points\n",
                           "FAIL ./abgaben/leer/maximum.zct   5 cases, 5 failed   0 of 12 points\n",
                           "FAIL ./abgaben/leer/ports.zct   3 cases, 3 failed   0 of 9 points\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  EXPECT_EQ(report.find("assembly error"), std::string::npos) << report;
}

TEST(ExampleCourse, IsInstalledAndGradesWithTheInstalledProgram) {
  const zam::testing::ScratchFolder prefix("zamcourse");
  const std::string install = "cmake --install '" + fs::path(ZAM_BINARY).parent_path().string() + "' --prefix '" +
                              prefix.path().string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0);
  const fs::path course = prefix / "share/doc/zam/examples/kurs";
  ASSERT_TRUE(fs::exists(course / "bewerten.sh"));
  // Installed as documentation: no file of it is executable.
  for (const auto& entry : fs::recursive_directory_iterator(course)) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.status().permissions() & fs::perms::owner_exec, fs::perms::none) << entry.path();
    }
  }
  const zam::testing::ScratchFolder work("zam-course-");
  std::string report;
  EXPECT_EQ(Grade(course, work, prefix / "bin/zam", report), 1);
  EXPECT_EQ(report, kReport);
}

}  // namespace
