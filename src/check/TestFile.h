// The test file of a batch check: a few line-based statements that load a program, set up the
// machine, run it and state what it must leave behind. Lines before the first "case" line are
// done at the start of every case; each "case NAME" line starts a case of its own. A file without
// case lines is one case, named after the file.
//
//   source FILE | hex FILE | bin FILE AT addr    load a program (paths relative to the test file)
//   syntax  standard | extended | extended hex   the language of the sources (hex: ZAHLEN:HEX)
//   set     A=05 PC=1000H CY=1 ...               registers, pairs, flags, memory, ports
//   memory  addr = b1 b2 ...                     bytes from addr on
//   port    p = v                                one port
//   input   p = v1 v2 ...                        what successive IN p read (the last one repeats)
//   interrupt 5.5 | 6.5 | 7.5 after N instructions
//   limit   N                                    the instruction limit of a run without one
//   run     [limit N]                            until HLT; fails at the limit
//   expect  A=06 [2100H]=05 [a..b]=b1 ... port(p)=v CY=0
//   expect  output p = v1 v2 ...                 what the program wrote to port p, in order
//   cycles  [at most | at least] N               clock cycles so far in the case
//   points  N                                    what the case is worth when it passes
//
// Addresses and 16-bit values use the command line's number syntax (1000H, 4096, $1000, ...), or
// name a label of the assembled source as the assembler names it (START, SUMME+1, MAIN@GO);
// bytes, 8-bit registers and port numbers are hexadecimal as E reads them (an H may follow);
// counts are decimal. ';' starts a comment; keywords and names are read in any letter case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zam::check {

// What an assignment of "set" or "expect" names.
enum class ItemKind : std::uint8_t {
  Register,  // A, B, C, D, E, H, L: `index` is the register slot
  Word,      // PC or SP: `index` is the register slot
  Pair,      // BC, DE, HL: `index` is the slot of the pair's first register
  FlagByte,  // PSW, the whole flag byte
  Flag,      // S, Z, AC, P, CY: `index` is the bit mask
  Memory,    // [address] or [first..last]
  Port,      // port(number)
};

// A 16-bit value as the test file writes it: a number, or a label of the assembled source with an
// offset, which gets its value once the source has been assembled (ResolveLabels).
struct WordValue {
  std::uint16_t value = 0;
  std::string label;  // upper case; empty for a number
  std::int32_t offset = 0;
};

struct Assignment {
  ItemKind kind = ItemKind::Register;
  std::uint8_t index = 0;
  WordValue first;                    // memory address, or port number
  WordValue last;                     // last address of a memory range
  WordValue word;                     // the value of PC, SP or a pair, as written
  std::vector<std::uint16_t> values;  // one value; one byte per address for a memory range
};

enum class StatementKind : std::uint8_t {
  Source,
  Hex,
  Binary,
  Set,
  Memory,
  Port,
  Input,
  Interrupt,
  Run,
  Expect,
  ExpectOutput,
  Cycles,
};
// The default instruction limit of a "run" without one.
inline constexpr std::uint64_t kDefaultRunLimit = 10'000'000;

enum class Bound : std::uint8_t { Exactly, AtMost, AtLeast };
// The language a syntax line names: the syntax and, in the extended one, the number mode (with
// ExtendedHex numbers without a suffix are hexadecimal, as with ZAHLEN:HEX).
enum class SourceSyntax : std::uint8_t { Standard, Extended, ExtendedHex };

struct Statement {
  StatementKind kind = StatementKind::Run;
  int line = 0;
  std::string file;                 // source, hex, bin: the name as written
  int program = -1;                 // source, hex, bin: the loaded file (ProgramSet)
  WordValue address;                // bin AT, memory
  std::vector<std::uint8_t> bytes;  // memory; input and expect output: the values
  std::uint8_t port = 0;            // input, expect output
  int interrupt = 0;                // interrupt: 5, 6 or 7
  std::vector<Assignment> items;    // set, expect, port
  std::uint64_t count = 0;          // run: its limit; cycles: the bound; interrupt: after N
  bool limitGiven = false;          // run: a limit of its own (otherwise the case's or the file's)
  Bound bound = Bound::Exactly;
};

// What the lines syntax, limit and points set: for the whole file before the first case, for one
// case inside it (the case's own line wins).
struct Settings {
  std::optional<SourceSyntax> syntax;
  std::optional<std::uint64_t> limit;
  std::optional<std::uint64_t> points;
};

struct TestCase {
  std::string name;
  int line = 0;
  std::vector<Statement> statements;
  Settings settings;
};

struct TestPlan {
  std::vector<Statement> prelude;
  std::vector<TestCase> cases;
  Settings settings;
  // Some case is worth points: the reports show them.
  bool HasPoints() const {
    if (settings.points) return true;
    for (const TestCase& testCase : cases)
      if (testCase.settings.points) return true;
    return false;
  }
  // What a case is worth, its syntax (when the file names one) and the limit of its runs.
  std::uint64_t PointsOf(const TestCase& testCase) const {
    return testCase.settings.points.value_or(settings.points.value_or(0));
  }
  std::optional<SourceSyntax> SyntaxOf(const TestCase& testCase) const {
    return testCase.settings.syntax ? testCase.settings.syntax : settings.syntax;
  }
  std::uint64_t LimitOf(const TestCase& testCase) const {
    return testCase.settings.limit.value_or(settings.limit.value_or(kDefaultRunLimit));
  }
};

struct ParseError {
  int line = 0;  // 0: the file itself
  std::string message;
};

// Reads a test file's text (at most kMaxTestFile bytes; lines end at CR LF, LF or CR).
// `defaultName` names the one case of a file without case lines. Returns false with the first
// fault in `error`: a line that cannot be read, or a plan that checks nothing (a case without an
// expect or cycles line, a case that expects without running, two cases of one name). The program
// files are only named here.
bool ParseTestFile(std::string_view text, const std::string& defaultName, TestPlan& plan, ParseError& error);

// A test file is a few hundred lines; this bound keeps a device or a mistaken name from eating the
// memory.
inline constexpr std::size_t kMaxTestFile = 64u << 20;
// The longest line: a memory line of all 65,536 bytes fits three times, and what a line is split
// into stays small.
inline constexpr std::size_t kMaxTestLine = 1u << 20;

// The longest part of the test file's own text that a message or report repeats.
inline constexpr std::size_t kMaxEchoedWord = 40;
inline constexpr std::size_t kMaxShownName = 80;

// Text of the test file (or a name from the command line) as a report may show it: control
// characters, DEL, the C1 controls and bytes that are not UTF-8 become \xHH, so that nothing of
// it can move the cursor or change the terminal; longer than `maxLength` characters, it is cut and
// ends in "...".
std::string Printable(std::string_view text, std::size_t maxLength);

}  // namespace zam::check
