// The batch check: runs the cases of a test file on fresh machines, without a terminal and without
// a key script, and reports one line per case (ok or FAIL, the name, the instructions run and the
// clock cycles), every failed expectation with its expected and found value, and the listing's
// error lines of a program that does not assemble. The exit code is 0 when every case passes, 1
// when one fails, 2 for a test file that cannot be read or has a fault.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "assembler/Tokens.h"
#include "check/TestFile.h"

namespace zam::check {

inline constexpr int kExitPassed = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadTestFile = 2;

enum class OutputFormat : std::uint8_t { Plain, Tap };

struct CaseResult {
  std::string name;
  bool passed = true;
  std::uint64_t instructions = 0;
  std::uint64_t cycles = 0;
  std::vector<std::string> failures;  // one line each: what was expected and what was found
};

// Runs every case of the plan; programs are assembled in the given syntax.
std::vector<CaseResult> RunPlan(const TestPlan& plan, assembler::Syntax syntax = assembler::Syntax::Standard);

// Writes the results in the chosen form.
void WriteResults(const std::vector<CaseResult>& results, OutputFormat format, std::ostream& out);

// The whole check of one test file: read, parse, run, report. Faults of the test file go to `err`
// as "FILE:LINE: message". Returns the exit code.
int CheckFile(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err,
              assembler::Syntax syntax = assembler::Syntax::Standard);

}  // namespace zam::check
