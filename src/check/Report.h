// The report of a batch check in its three forms: plain text for people, TAP for test harnesses
// (version 13 on its first line, so that every harness reads it, and TAP 14 in its body: escaped
// descriptions, one subtest for each file), and JUnit XML as GitLab, Jenkins and GitHub read it
// (one testsuite for each file, one testcase for each case).
//
// With one test file the report lists its cases; with several, one line (or test point, or
// testsuite) for each file and a summary. The pieces are made one file at a time, so that the
// report of a long run can be written as the files are done, in the order they were named.
#pragma once

#include <cstdint>
#include <string>

#include "check/Check.h"

namespace zam::check {

// What a run of several files adds up to.
struct Totals {
  std::size_t files = 0;
  std::size_t faultyFiles = 0;
  std::size_t cases = 0;
  std::size_t failedCases = 0;
  bool hasPoints = false;
  std::uint64_t points = 0;
  std::uint64_t possiblePoints = 0;

  void Add(const FileResult& file);
};

class Report {
 public:
  Report(OutputFormat format, std::size_t fileCount)
      : format_(format), several_(fileCount > 1), fileCount_(fileCount) {}

  // What comes before the first file.
  std::string Begin() const;
  // One file's part; `number` counts the files from 1.
  std::string File(const FileResult& file, std::size_t number) const;
  // What comes after the last file.
  std::string End(const Totals& totals) const;

 private:
  std::string PlainFile(const FileResult& file) const;
  std::string TapFile(const FileResult& file, std::size_t number) const;
  std::string JunitFile(const FileResult& file) const;

  OutputFormat format_;
  bool several_;
  std::size_t fileCount_;
};

// A file's fault as "FILE:LINE: message" (line 0: "FILE: message").
std::string FaultText(const FileResult& file);

// A TAP description: '\' and '#' escaped as TAP 14 asks, so that no name can make a directive.
std::string TapEscaped(std::string_view text);

// Text for an XML attribute or element: the five markup characters as entities.
std::string XmlEscaped(std::string_view text);

}  // namespace zam::check
