/*
 * Turns the results of a check into the text of the report, as plain lines, TAP or JUnit XML.
 * Begin, one File for each test file and End give the parts of one document and have to be written
 * in that order: the root element that Begin opens for JUnit is closed by End. The methods return
 * text and write nothing themselves; the sums that End prints are gathered by Totals::Add. With
 * several files the plain and TAP forms give each file a line of its own and a summary, while a
 * single file is reported by its cases alone.
 */
#include "check/Report.h"

#include <algorithm>

namespace zam::check {

namespace {

// A path from the command line as the report shows it.
constexpr std::size_t kMaxShownPath = 1024;

std::string Shown(std::string_view path) { return Printable(path, kMaxShownPath); }

// The characters of a UTF-8 text (Printable has made it well-formed), as the columns it takes.
std::size_t Columns(std::string_view text) {
  // Counts the bytes that are not of the form 10xxxxxx, the continuation bytes of UTF-8: a letter
  // of two bytes counts once.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Filled up by columns, not bytes, so that names with accented letters line up too. A text already
// wide enough comes back uncut.
std::string Padded(std::string text, std::size_t width) {
  const std::size_t columns = Columns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

// There are no partial points: a failed case counts 0, whatever it is worth.
std::uint64_t Reached(const CaseResult& result) { return result.passed ? result.points : 0; }

std::string PointsText(std::uint64_t reached, std::uint64_t possible) {
  return std::to_string(reached) + " of " + std::to_string(possible) + " points";
}

// What a case ran: "12 instructions" and "98 cycles", parted by `separator`.
std::string Figures(const CaseResult& result, std::string_view separator) {
  return std::to_string(result.instructions) + (result.instructions == 1 ? " instruction" : " instructions") +
         std::string(separator) + std::to_string(result.cycles) + " cycles";
}

std::size_t FailedCases(const FileResult& file) {
  return static_cast<std::size_t>(
      std::count_if(file.cases.begin(), file.cases.end(), [](const CaseResult& result) { return !result.passed; }));
}

// `possible` chooses between what the cases are worth and what was reached. Cases of 3 and 2
// points, the second failed, give 5 or 3.
std::uint64_t FilePoints(const FileResult& file, bool possible) {
  std::uint64_t sum = 0;
  for (const CaseResult& result : file.cases) sum += possible ? result.points : Reached(result);
  return sum;
}

// The case lines of the plain report, each failure below its case, `indent` blanks in.
std::string PlainCases(const FileResult& file, bool failedOnly, const std::string& indent) {
  // Measured over just the cases that the loop below prints, so the two conditions have to agree;
  // otherwise a long name of a case left out would widen the column.
  std::size_t width = 0;
  for (const CaseResult& result : file.cases)
    if (!failedOnly || !result.passed) width = std::max(width, Columns(Printable(result.name, kMaxShownName)));
  std::string text;
  for (const CaseResult& result : file.cases) {
    if (failedOnly && result.passed) continue;
    text += indent + (result.passed ? "ok   " : "FAIL ") + Padded(Printable(result.name, kMaxShownName), width) +
            "   " + Figures(result, "   ");
    if (file.hasPoints) text += "   " + PointsText(Reached(result), result.points);
    text += "\n";
    // The five blanks are as wide as the ok or FAIL mark, which puts the failure under the case's
    // name.
    for (const std::string& failure : result.failures) text += indent + "     " + failure + "\n";
  }
  return text;
}

// Gives, for example, "ok 1 - name (12 instructions, 98 cycles)". The line has no indent of its
// own; TapFile puts one before it in a subtest.
std::string TapCaseLine(const CaseResult& result, std::size_t number, bool hasPoints) {
  std::string text = (result.passed ? "ok " : "not ok ") + std::to_string(number) + " - " +
                     TapEscaped(Printable(result.name, kMaxShownName)) + " (" + Figures(result, ", ");
  if (hasPoints) text += ", " + PointsText(Reached(result), result.points);
  return text + ")\n";
}

// The class name of a file's test cases: its path without the extension.
std::string ClassName(const std::string& path) {
  std::string name = path;
  const std::size_t slash = name.rfind('/');
  // The dot has to belong to the last part of the path and not be its first character.
  // "tests/a.b.tst" becomes "tests/a.b", while "v1.2/first" and "tests/.first" stay whole.
  if (const std::size_t dot = name.rfind('.');
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
    name.erase(dot);
  return name;
}

}  // namespace

// A faulty file counts among the files as well as the faulty ones. One file with points is enough
// for the summary to show them.
void Totals::Add(const FileResult& file) {
  ++files;
  if (file.faulty) ++faultyFiles;
  cases += file.cases.size();
  failedCases += FailedCases(file);
  hasPoints = hasPoints || file.hasPoints;
  points += FilePoints(file, false);
  possiblePoints += FilePoints(file, true);
}

std::string FaultText(const FileResult& file) {
  return file.path + (file.fault.line > 0 ? ":" + std::to_string(file.fault.line) : std::string()) + ": " +
         file.fault.message;
}

std::string TapEscaped(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\\' || c == '#') result += '\\';
    result += c;
  }
  return result;
}

// Both kinds of quotes are replaced, so the result fits into attribute values as well as between
// tags. Each character is looked at once, so the & of an entity just written is not escaped again,
// and the bytes of longer UTF-8 characters pass unchanged.
std::string XmlEscaped(std::string_view text) {
  std::string result;
  for (char c : text) {
    switch (c) {
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '"': result += "&quot;"; break;
      case '\'': result += "&apos;"; break;
      default: result += c;
    }
  }
  return result;
}

std::string Report::Begin() const {
  switch (format_) {
    case OutputFormat::Plain: return {};
    case OutputFormat::Tap:
      // With several files each file is one test point, so the plan can be given at once. For a
      // single file the plan counts its cases, and TapFile writes it when they are known.
      return several_ ? "TAP version 13\n1.." + std::to_string(fileCount_) + "\n" : "TAP version 13\n";
    case OutputFormat::Junit: return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"zam --check\">\n";
  }
  return {};
}

std::string Report::File(const FileResult& file, std::size_t number) const {
  switch (format_) {
    case OutputFormat::Plain: return PlainFile(file);
    case OutputFormat::Tap: return TapFile(file, number);
    case OutputFormat::Junit: return JunitFile(file);
  }
  return {};
}

// The summary reads, for example, "2 files, 5 cases, 1 failed"; faulty files and points are added
// only where there are some.
std::string Report::End(const Totals& totals) const {
  std::string summary = std::to_string(totals.files) + (totals.files == 1 ? " file, " : " files, ") +
                        std::to_string(totals.cases) + (totals.cases == 1 ? " case, " : " cases, ") +
                        std::to_string(totals.failedCases) + " failed";
  if (totals.faultyFiles != 0)
    summary += ", " + std::to_string(totals.faultyFiles) +
               (totals.faultyFiles == 1 ? " faulty test file" : " faulty test files");
  if (totals.hasPoints) summary += ", " + PointsText(totals.points, totals.possiblePoints);
  const std::string points = totals.hasPoints ? PointsText(totals.points, totals.possiblePoints) : std::string();
  switch (format_) {
    case OutputFormat::Plain:
      if (several_) return summary + "\n";
      // The case lines of a single file have said the rest, so only the points remain, and nothing
      // at all when the file was faulty.
      return totals.hasPoints && totals.faultyFiles == 0 ? points + "\n" : std::string();
    case OutputFormat::Tap:
      if (several_) return "# " + summary + "\n";
      return totals.hasPoints && totals.faultyFiles == 0 ? "# " + points + "\n" : std::string();
    // XML forbids two hyphens in a row inside a comment; the summary holds just numbers and fixed
    // words without any.
    case OutputFormat::Junit: return "  <!-- " + XmlEscaped(summary) + " -->\n</testsuites>\n";
  }
  return {};
}

std::string Report::PlainFile(const FileResult& file) const {
  // The fault of a single file is left out here, because CheckFiles also sends it to `err`.
  if (!several_) return file.faulty ? std::string() : PlainCases(file, false, "");
  if (file.faulty) return "BAD  " + Shown(FaultText(file)) + "\n";
  const std::size_t failed = FailedCases(file);
  std::string line = (failed == 0 ? "ok   " : "FAIL ") + Shown(file.path) + "   " + std::to_string(file.cases.size()) +
                     (file.cases.size() == 1 ? " case" : " cases");
  if (failed != 0) line += ", " + std::to_string(failed) + " failed";
  if (file.hasPoints) line += "   " + PointsText(FilePoints(file, false), FilePoints(file, true));
  // Only failed cases are listed below the file's line, so a file that passed takes one line.
  return line + "\n" + PlainCases(file, true, "     ");
}

std::string Report::TapFile(const FileResult& file, std::size_t number) const {
  if (!several_) {
    // Without a readable test file there are no cases to plan, so the run is called off instead of
    // numbered.
    if (file.faulty) return "Bail out! " + Shown(FaultText(file)) + "\n";
    std::string text = "1.." + std::to_string(file.cases.size()) + "\n";
    std::size_t count = 0;
    for (const CaseResult& result : file.cases) {
      text += TapCaseLine(result, ++count, file.hasPoints);
      // The # makes the failure a diagnostic line, which a TAP reader does not take for a test
      // point.
      for (const std::string& failure : result.failures) text += "# " + failure + "\n";
    }
    return text;
  }
  const std::string description = " - " + TapEscaped(Shown(file.path));
  // A faulty file still uses up its number, since the plan from Begin has counted it.
  if (file.faulty) return "not ok " + std::to_string(number) + description + "\n# " + Shown(FaultText(file)) + "\n";
  // The file's cases as a subtest, its test point after them.
  std::string text = "# Subtest: " + Shown(file.path) + "\n    1.." + std::to_string(file.cases.size()) + "\n";
  // Numbered from 1 again in each file: the subtest has a plan of its own, set apart from the
  // outer test points by four blanks.
  std::size_t count = 0;
  for (const CaseResult& result : file.cases) {
    text += "    " + TapCaseLine(result, ++count, file.hasPoints);
    for (const std::string& failure : result.failures) text += "    # " + failure + "\n";
  }
  text += (file.Passed() ? "ok " : "not ok ") + std::to_string(number) + description;
  if (file.hasPoints) text += " (" + PointsText(FilePoints(file, false), FilePoints(file, true)) + ")";
  return text + "\n";
}

std::string Report::JunitFile(const FileResult& file) const {
  // Escaping comes last, so that Shown works on the characters of the path and not on entities.
  const std::string path = XmlEscaped(Shown(file.path));
  const std::string className = XmlEscaped(Shown(ClassName(file.path)));
  // A faulty file has no cases to show, so one made-up test case carries the fault. It counts as
  // an error, not a failure, and the counts in the suite's attributes have to match it.
  if (file.faulty) {
    const std::string fault = XmlEscaped(Shown(FaultText(file)));
    return "  <testsuite name=\"" + path + "\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\" file=\"" + path +
           "\">\n    <testcase name=\"test file\" classname=\"" + className + "\">\n      <error message=\"" + fault +
           "\" type=\"test file fault\">" + fault + "</error>\n    </testcase>\n  </testsuite>\n";
  }
  std::string text = "  <testsuite name=\"" + path + "\" tests=\"" + std::to_string(file.cases.size()) +
                     "\" failures=\"" + std::to_string(FailedCases(file)) + "\" errors=\"0\" skipped=\"0\" file=\"" +
                     path + "\">\n";
  if (file.hasPoints)
    text += "    <properties>\n      <property name=\"points\" value=\"" + std::to_string(FilePoints(file, false)) +
            "\"/>\n      <property name=\"points_possible\" value=\"" + std::to_string(FilePoints(file, true)) +
            "\"/>\n    </properties>\n";
  for (const CaseResult& result : file.cases) {
    text += "    <testcase name=\"" + XmlEscaped(Printable(result.name, kMaxShownName)) + "\" classname=\"" +
            className + "\">\n";
    if (!result.passed) {
      std::string lines;
      // The element's text holds every failure, one on a line, while the message attribute below
      // holds just the first.
      for (const std::string& failure : result.failures) lines += (lines.empty() ? "" : "\n") + XmlEscaped(failure);
      // front() must not be called on an empty list, so a failed case without failure lines gets
      // an empty message.
      const std::string message = result.failures.empty() ? std::string() : XmlEscaped(result.failures.front());
      text += "      <failure message=\"" + message + "\" type=\"check\">" + lines + "</failure>\n";
    }
    // Written for passed and failed cases alike. It needs no escaping, being made of numbers and
    // fixed words.
    std::string figures = Figures(result, ", ");
    if (file.hasPoints) figures += ", " + PointsText(Reached(result), result.points);
    text += "      <system-out>" + figures + "</system-out>\n    </testcase>\n";
  }
  return text + "  </testsuite>\n";
}

}  // namespace zam::check
