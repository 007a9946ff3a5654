// The exercises in examples/uebungen: each folder holds the task (a source file whose comments say
// what to write, with an empty program) and its test file, and no solution. The task as shipped
// assembles and fails its tests; the solution kept here in tests/docs/uebungen passes every case
// of the same test file, run by the built zam --check as a student runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExercises = fs::path(ZAM_SOURCE_DIR) / "examples/uebungen";
const fs::path kSolutions = fs::path(ZAM_SOURCE_DIR) / "tests/docs/uebungen";

struct Exercise {
  fs::path folder;
  std::string name;  // the task's source and test file are NAME.ZAM and NAME.ZCT
};

std::vector<Exercise> Exercises() {
  std::vector<Exercise> exercises;
  for (const auto& entry : fs::directory_iterator(kExercises)) {
    if (!entry.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(entry.path()))
      if (file.path().extension() == ".ZCT") exercises.push_back({entry.path(), file.path().stem().string()});
  }
  std::sort(exercises.begin(), exercises.end(), [](auto& a, auto& b) { return a.folder < b.folder; });
  return exercises;
}

struct Check {
  int exitCode;
  std::string report;
};

// Runs zam --check on the exercise's test file in a folder of its own, with `program` as the source
// the test file names.
Check RunCheck(const Exercise& exercise, const fs::path& program) {
  const zam::testing::ScratchFolder work("zam-exercise-");
  fs::copy_file(exercise.folder / (exercise.name + ".ZCT"), work / (exercise.name + ".ZCT"));
  fs::copy_file(program, work / (exercise.name + ".ZAM"));
  const int status = std::system(("cd '" + work.path().string() + "' && '" + std::string(ZAM_BINARY) + "' --check " +
                                  exercise.name + ".ZCT >report.txt 2>&1")
                                     .c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, work.Read("report.txt")};
}

TEST(Exercises, TenTasksWithTheirTestFilesAndNoSolution) {
  const std::vector<Exercise> exercises = Exercises();
  ASSERT_EQ(exercises.size(), 10u);
  for (const Exercise& exercise : exercises) {
    SCOPED_TRACE(exercise.folder.filename().string());
    std::vector<std::string> files;
    for (const auto& file : fs::directory_iterator(exercise.folder)) files.push_back(file.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{exercise.name + ".ZAM", exercise.name + ".ZCT"}));
    // The task is ZAM's kind of text: code page 437 with CR LF, as ED shows it; it begins with the
    // exercise's German title.
    std::ifstream in(exercise.folder / (exercise.name + ".ZAM"), std::ios::binary);
    const std::string task((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(task.rfind("; \x9A"
                         "bung ",
                         0),
              0u)
        << task.substr(0, 40);
    for (std::size_t i = 0; i < task.size(); ++i) {
      if (task[i] == '\n') {
        EXPECT_TRUE(i > 0 && task[i - 1] == '\r') << "at " << i;
      } else if (task[i] == '\r') {
        EXPECT_TRUE(i + 1 < task.size() && task[i + 1] == '\n') << "at " << i;
      }
    }
  }
}

TEST(Exercises, TheTaskAsShippedAssemblesAndFailsItsTests) {
  for (const Exercise& exercise : Exercises()) {
    SCOPED_TRACE(exercise.name);
    const Check check = RunCheck(exercise, exercise.folder / (exercise.name + ".ZAM"));
    EXPECT_EQ(check.exitCode, 1) << check.report;
    EXPECT_NE(check.report.find("FAIL"), std::string::npos) << check.report;
    EXPECT_EQ(check.report.find("assembly error"), std::string::npos) << check.report;
  }
}

TEST(Exercises, TheSolutionKeptInTheTestsPassesEveryCase) {
  for (const Exercise& exercise : Exercises()) {
    SCOPED_TRACE(exercise.name);
    const fs::path solution = kSolutions / exercise.folder.filename() / (exercise.name + ".ZAM");
    ASSERT_TRUE(fs::is_regular_file(solution)) << solution;
    const Check check = RunCheck(exercise, solution);
    EXPECT_EQ(check.exitCode, 0) << check.report;
    std::istringstream lines(check.report);
    int cases = 0;
    for (std::string line; std::getline(lines, line); ++cases) EXPECT_EQ(line.rfind("ok ", 0), 0u) << line;
    EXPECT_GE(cases, 1);
  }
}

// The kept solution of the exercise in `folder` with the text `what` (a piece of it, as it stands
// there) replaced by `instead`, checked as a student's program.
Check CheckChanged(const char* folder, const char* what, const char* instead) {
  const std::vector<Exercise> exercises = Exercises();
  const auto exercise = std::find_if(exercises.begin(), exercises.end(),
                                     [&](const Exercise& e) { return e.folder.filename() == folder; });
  if (exercise == exercises.end()) return {-1, std::string("no exercise ") + folder};
  std::ifstream in(kSolutions / folder / (exercise->name + ".ZAM"), std::ios::binary);
  std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = program.find(what);
  if (at == std::string::npos) return {-1, std::string("the solution has no ") + what};
  program.replace(at, std::string(what).size(), instead);
  const zam::testing::ScratchFolder changed("zam-changed-");
  changed.Write("CHANGED.ZAM", program);
  return RunCheck(*exercise, changed / "CHANGED.ZAM");
}

struct Change {
  const char* folder;
  const char* what;
  const char* instead;
};

// A test file must not pass a program that does the task only in part. Each row spoils the kept
// solution in one place, as a student's first attempt often does, and that program must fail.
TEST(Exercises, ASolutionWithAMistakeFailsItsTests) {
  const Change mistakes[] = {
      // The main program must enable RST 7.5 and interrupts, and the routine enable them again.
      {"09-interrupt", "        SIM\r\n", "        NOP\r\n"},
      {"09-interrupt", "        SIM\r\n        EI\r\n", "        SIM\r\n        NOP\r\n"},
      {"09-interrupt", "        EI\r\n        RET\r\n", "        NOP\r\n        RET\r\n"},
      {"09-interrupt", "        MVI A,0BH\r\n", "        MVI A,0FH\r\n"},  // 7.5 left masked
      {"09-interrupt", "        MVI A,0BH\r\n", "        MVI A,08H\r\n"},  // 5.5 and 6.5 freed too
      // The subroutine must keep B and C.
      {"06-unterprogramm", "QUADRAT: PUSH B\r\n", "QUADRAT: NOP\r\n"},
  };
  for (const Change& mistake : mistakes) {
    SCOPED_TRACE(std::string(mistake.folder) + ": " + mistake.what);
    const Check check = CheckChanged(mistake.folder, mistake.what, mistake.instead);
    EXPECT_EQ(check.exitCode, 1) << check.report;
    EXPECT_NE(check.report.find("FAIL"), std::string::npos) << check.report;
  }
}

// Nor may it fail a program that does the task in another way than the kept solution.
TEST(Exercises, ASolutionWrittenAnotherWayPassesItsTests) {
  const Change others[] = {
      // The main program may use HL itself: the task asks the subroutine to keep the registers.
      {"06-unterprogramm", "        LDA 2100H\r\n        CALL QUADRAT\r\n        STA 2101H\r\n",
       "        LXI H,2100H\r\n        MOV A,M\r\n        CALL QUADRAT\r\n        INX H\r\n        MOV M,A\r\n"},
  };
  for (const Change& other : others) {
    SCOPED_TRACE(std::string(other.folder) + ": " + other.instead);
    const Check check = CheckChanged(other.folder, other.what, other.instead);
    EXPECT_EQ(check.exitCode, 0) << check.report;
    EXPECT_EQ(check.report.find("FAIL"), std::string::npos) << check.report;
  }
}

}  // namespace
