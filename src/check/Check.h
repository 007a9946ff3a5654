// The batch check: runs the cases of test files on fresh machines, without a terminal and without
// a key script, and reports one line per case (ok or FAIL, the name, the instructions run and the
// clock cycles), every failed expectation with its expected and found value, and the error lines
// of a program that does not assemble. Several files are checked side by side, each on machines
// of its own, and reported in the order they were named: one line per file and a summary.
//
// The exit code is 0 when every case passed, 1 when one failed (a missing or broken submission
// fails its cases), 2 when a test file cannot be read or has a fault, and 4 when the report could
// not be written.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "assembler/Tokens.h"
#include "check/Programs.h"
#include "check/TestFile.h"

namespace zam::check {

inline constexpr int kExitPassed = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadTestFile = 2;
inline constexpr int kExitReportLost = 4;

enum class OutputFormat : std::uint8_t { Plain, Tap, Junit };

struct CaseResult {
  std::string name;
  bool passed = true;
  std::uint64_t instructions = 0;
  std::uint64_t cycles = 0;
  std::uint64_t points = 0;           // what the case is worth; reached only when it passed
  std::vector<std::string> failures;  // one line each: what was expected and what was found
};

// The check of one test file.
struct FileResult {
  std::string path;  // as it was named
  bool faulty = false;
  ParseError fault;  // the fault of a faulty test file (line 0: the file as a whole)
  bool hasPoints = false;
  std::vector<CaseResult> cases;

  bool Passed() const {
    for (const CaseResult& result : cases)
      if (!result.passed) return false;
    return !faulty;
  }
};

// How long one case may run, whatever its instruction limits say.
inline constexpr std::uint64_t kDefaultTimeLimitMilliseconds = 10'000;

struct CheckOptions {
  OutputFormat format = OutputFormat::Plain;
  unsigned jobs = 0;  // test files checked at once; 0: one for each processor
  std::uint64_t timeLimitMilliseconds = kDefaultTimeLimitMilliseconds;
  // How ASM would assemble in a folder that holds test files ("" for the current one), asked once
  // for each: the language of the sources of a test file that names none, the listing form of its
  // reports and the encoding of every source. Sets `settings` and returns an empty text, or
  // returns why they cannot be known, and the test files of that folder are then faulty. Without
  // it: the standard language in code page 437.
  std::function<std::string(const std::string& folder, FolderSettings& settings)> settingsForFolder;
};

// Reads, parses and runs one test file; its sources are assembled as `folder` says, in its
// language unless the file names a syntax of its own.
FileResult CheckOneFile(const std::string& path, const FolderSettings& folder, std::uint64_t timeLimitMilliseconds);

// Checks every file named, `options.jobs` at a time, and writes the report to `out` in the order
// of the names; a fault of a test file also goes to `err` as "FILE:LINE: message". Returns the
// exit code.
int CheckFiles(const std::vector<std::string>& paths, const CheckOptions& options, std::ostream& out,
               std::ostream& err);

// One file, its sources in `syntax` unless it names its own.
int CheckFile(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err,
              assembler::Syntax syntax = assembler::Syntax::Standard);

}  // namespace zam::check
