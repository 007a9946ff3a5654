// The test file of a batch check: a few line-based statements that load a program, set up the
// machine, run it and state what it must leave behind. Lines before the first "case" line are
// done at the start of every case; each "case NAME" line starts a case of its own. A file without
// case lines is one case, named after the file.
//
//   source FILE | hex FILE | bin FILE AT addr    load a program (paths relative to the test file)
//   set     A=05 PC=1000H CY=1 ...               registers, pairs, flags
//   memory  addr = b1 b2 ...                     bytes from addr on
//   port    p = v                                one port
//   run     [limit N]                            until HLT; fails at the limit
//   expect  A=06 [2100H]=05 [a..b]=b1 ... port(p)=v
//   cycles  [at most | at least] N               clock cycles so far in the case
//
// Addresses and 16-bit values use the command line's number syntax (1000H, 4096, $1000, ...);
// bytes, 8-bit registers and port numbers are hexadecimal as E reads them (an H may follow);
// counts are decimal. ';' starts a comment; keywords and names are read in any letter case.
#pragma once

#include <cstdint>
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

struct Assignment {
  ItemKind kind = ItemKind::Register;
  std::uint8_t index = 0;
  std::uint16_t first = 0;            // memory address, or port number
  std::uint16_t last = 0;             // last address of a memory range
  std::vector<std::uint16_t> values;  // one value; one byte per address for a memory range
};

enum class StatementKind : std::uint8_t { Source, Hex, Binary, Set, Memory, Port, Run, Expect, Cycles };
enum class Bound : std::uint8_t { Exactly, AtMost, AtLeast };

struct Statement {
  StatementKind kind = StatementKind::Run;
  int line = 0;
  std::string file;                 // source, hex, bin: the name as written
  std::string content;              // source, hex, bin: the file's bytes (LoadProgramFiles)
  std::uint16_t address = 0;        // bin AT, memory
  std::vector<std::uint8_t> bytes;  // memory
  std::vector<Assignment> items;    // set, expect, port
  std::uint64_t count = 0;          // run limit, cycle bound
  Bound bound = Bound::Exactly;
};

struct TestCase {
  std::string name;
  int line = 0;
  std::vector<Statement> statements;
};

struct TestPlan {
  std::vector<Statement> prelude;
  std::vector<TestCase> cases;
};

struct ParseError {
  int line = 0;  // 0: the file itself
  std::string message;
};

// Reads a test file's text. `defaultName` names the one case of a file without case lines.
// Returns false with the first fault in `error`. The program files are only named here.
bool ParseTestFile(std::string_view text, const std::string& defaultName, TestPlan& plan, ParseError& error);

// Reads the program files that the plan's statements name, looked for in `directory` (the test
// file's), in the order of the lines. Returns false with the first that cannot be read, or a binary
// image larger than the memory, in `error`.
bool LoadProgramFiles(TestPlan& plan, const std::string& directory, ParseError& error);

// The default instruction limit of a "run" without one.
inline constexpr std::uint64_t kDefaultRunLimit = 10'000'000;

}  // namespace zam::check
