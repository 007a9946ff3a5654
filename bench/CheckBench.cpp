// The batch check of a test file with 100 cases of a small program: each case assembles the
// multiplication below on a fresh machine, runs it and checks the product and the cycles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
