// The batch check. One test file with 100 cases of a small program: each case puts the assembled
// multiplication below on a fresh machine, runs it and checks the product and the cycles (the cost
// of one case). A course: 2,000 test files of 30 cases each, every file with a source of its own
// (as thirty students' submissions of several exercises would be), checked in one call with 1, 2,
// 4, 8 and all processors.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "check/Check.h"

namespace {

const char* const kMultiply =
    "        ORG 1000H\n"
    "        LXI H,0\n"
    "        MVI D,0\n"
    "        LDA 2000H\n"
    "        MOV E,A\n"
    "        LDA 2001H\n"
    "        ORA A\n"
    "        JZ DONE\n"
    "LOOP:   DAD D\n"
    "        DCR A\n"
    "        JNZ LOOP\n"
    "DONE:   SHLD 2002H\n"
    "        HLT\n"
    "        END\n";

void BM_CheckHundredCases(benchmark::State& state) {
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "zam-check-bench";
  std::filesystem::create_directories(directory);
  std::ofstream(directory / "mult.zam") << kMultiply;
  std::ostringstream test;
  test << "source mult.zam\nset PC=1000H SP=3000H\n";
  for (int i = 0; i < 100; ++i) {
    const int a = i % 16 + 1;
    const int b = i / 16 * 30 + 1;  // up to 181 passes of the loop
    char line[160];
    std::snprintf(line, sizeof line, "case c%d\nmemory 2000H = %02X %02X\nrun\nexpect HL=%dD\ncycles at most 100000\n",
                  i, a, b, a * b);
    test << line;
  }
  std::ofstream(directory / "hundred.zct") << test.str();
  const std::string path = (directory / "hundred.zct").string();
  for (auto _ : state) {
    std::ostringstream out, err;
    if (zam::check::CheckFile(path, zam::check::OutputFormat::Plain, out, err) != zam::check::kExitPassed)
      state.SkipWithError("the cases did not pass");
    benchmark::DoNotOptimize(out.str());
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_CheckHundredCases)->Unit(benchmark::kMillisecond);

// The course's files, made once for all runs of the benchmark: file n multiplies by its own factor
// (n % 50 + 1) in a source of its own, and its 30 cases try multiplicands 1 to 30.
class Course {
 public:
  static constexpr int kFiles = 2000;
  static constexpr int kCases = 30;

  Course() : directory_(std::filesystem::temp_directory_path() / "zam-check-course-bench") {
    std::filesystem::remove_all(directory_);
    for (int n = 0; n < kFiles; ++n) {
      const std::filesystem::path folder = directory_ / ("s" + std::to_string(n));
      std::filesystem::create_directories(folder);
      const int factor = n % 50 + 1;
      std::ofstream(folder / "prog.zam") << "; multiplies the byte at 2000H by " << factor << "\n"
                                         << "        ORG 1000H\n"
                                         << "START:  LDA 2000H\n"
                                         << "        MOV E,A\n"
                                         << "        MVI D,0\n"
                                         << "        LXI H,0\n"
                                         << "        MVI B," << factor << "\n"
                                         << "LOOP:   DAD D\n"
                                         << "        DCR B\n"
                                         << "        JNZ LOOP\n"
                                         << "        SHLD ERGEBNIS\n"
                                         << "        HLT\n"
                                         << "ERGEBNIS: DW 0\n"
                                         << "        END\n";
      std::ofstream test(folder / "mult.zct");
      test << "source prog.zam\nset PC=START SP=3000H\npoints 1\n";
      for (int k = 1; k <= kCases; ++k)
        test << "case times" << k << "\nmemory 2000H = " << std::hex << k << std::dec
             << "H\nrun\nexpect HL=" << k * factor << "D\ncycles at most 10000\n";
      paths_.push_back((folder / "mult.zct").string());
    }
  }
  ~Course() { std::filesystem::remove_all(directory_); }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::filesystem::path directory_;
  std::vector<std::string> paths_;
};

void BM_CheckCourse(benchmark::State& state) {
  static const Course course;
  zam::check::CheckOptions options;
  options.jobs = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    std::ostringstream out, err;
    if (zam::check::CheckFiles(course.paths(), options, out, err) != zam::check::kExitPassed)
      state.SkipWithError("the course did not pass");
    benchmark::DoNotOptimize(out.str());
  }
  state.counters["files"] = Course::kFiles;
  state.counters["cases"] = Course::kFiles * Course::kCases;
}
BENCHMARK(BM_CheckCourse)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
