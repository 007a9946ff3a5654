#include "check/Check.h"

#include <cstdio>
#include <optional>

#include "assembler/Assembler.h"
#include "assembler/LineSource.h"
#include "assembler/ListingLines.h"
#include "cpu/Execute.h"
#include "platform/Cp437.h"
#include "platform/Files.h"
#include "progfiles/BinaryFiles.h"
#include "progfiles/HexLoader.h"

namespace zam::check {

namespace {

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string Utf8(std::string_view text) {
  std::string result;
  for (char c : text) result += platform::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return result;
}

// Where an assembly's messages would go without a listing; the check always has a listing.
class DiscardLines final : public common::MessageSink {
 public:
  void ShowMessage(bool, std::string_view) override {}
  void WriteLine(std::string_view) override {}
};

// The name of an assignment's left side, as it is shown in a failure.
std::string ItemName(const Assignment& item, std::uint16_t address) {
  switch (item.kind) {
    case ItemKind::Register: return std::string(1, "??ABCDEHL"[item.index - 1]);
    case ItemKind::Word: return item.index == 1 ? "PC" : "SP";
    case ItemKind::Pair: return item.index == 4 ? "BC" : item.index == 6 ? "DE" : "HL";
    case ItemKind::FlagByte: return "PSW";
    case ItemKind::Flag:
      switch (item.index) {
        case cpu::flag::kSign: return "S";
        case cpu::flag::kZero: return "Z";
        case cpu::flag::kAuxCarry: return "AC";
        case cpu::flag::kParity: return "P";
        default: return "CY";
      }
    case ItemKind::Memory: return "[" + Hex(address, 4) + "H]";
    case ItemKind::Port: return "port(" + Hex(item.first, 2) + ")";
  }
  return "?";
}

std::string ValueText(const Assignment& item, std::uint16_t value) {
  switch (item.kind) {
    case ItemKind::Word:
    case ItemKind::Pair: return Hex(value, 4) + "H";
    case ItemKind::Flag: return value != 0 ? "1" : "0";
    default: return Hex(value, 2);
  }
}

std::uint16_t Read(const cpu::Machine& machine, const Assignment& item, std::uint16_t address) {
  const cpu::RegisterFile& registers = machine.registers;
  switch (item.kind) {
    case ItemKind::Register:
    case ItemKind::Word: return registers.slot[item.index];
    case ItemKind::Pair: return registers.Pair(static_cast<cpu::RegisterIndex>(item.index));
    case ItemKind::FlagByte: return registers.flags;
    case ItemKind::Flag: return (registers.flags & item.index) != 0 ? 1 : 0;
    case ItemKind::Memory: return machine.memory.Read(address);
    case ItemKind::Port: return machine.ports.Read(static_cast<std::uint8_t>(item.first));
  }
  return 0;
}

void Write(cpu::Machine& machine, const Assignment& item) {
  cpu::RegisterFile& registers = machine.registers;
  const std::uint16_t value = item.values.front();
  switch (item.kind) {
    case ItemKind::Register:
    case ItemKind::Word: registers.slot[item.index] = value; break;
    case ItemKind::Pair: registers.SetPair(static_cast<cpu::RegisterIndex>(item.index), value); break;
    case ItemKind::FlagByte: registers.flags = static_cast<std::uint8_t>(value); break;
    case ItemKind::Flag:
      registers.flags =
          static_cast<std::uint8_t>(value != 0 ? registers.flags | item.index : registers.flags & ~item.index);
      break;
    case ItemKind::Memory:
      for (std::size_t i = 0; i < item.values.size(); ++i)
        machine.memory.Write(static_cast<std::uint16_t>(item.first + i), static_cast<std::uint8_t>(item.values[i]));
      break;
    case ItemKind::Port:
      machine.ports.Write(static_cast<std::uint8_t>(item.first), static_cast<std::uint8_t>(value));
      break;
  }
}

class CaseRunner {
 public:
  CaseRunner(assembler::Assembler& assembler, CaseResult& result) : assembler_(assembler), result_(result) {
    machine_.memory.Allocate(cpu::SimMemory::kFullSize);
    cpu::PrepareMachine(machine_);
  }

  // Does one statement; false when the case cannot go on (a program that does not assemble or
  // load, a run that reached its limit).
  bool Do(const Statement& statement) {
    switch (statement.kind) {
      case StatementKind::Source: return Assemble(statement);
      case StatementKind::Hex: {
        const progfiles::HexLoadResult loaded = progfiles::LoadHexText(statement.content, machine_.memory);
        if (loaded.ok()) return true;
        return Fail(statement.file + ": line " + std::to_string(loaded.lineNumber) + " is not a good HEX record");
      }
      case StatementKind::Binary:
        progfiles::StoreBytes(machine_.memory, statement.address,
                              reinterpret_cast<const std::uint8_t*>(statement.content.data()),
                              statement.content.size());
        return true;
      case StatementKind::Memory:
        progfiles::StoreBytes(machine_.memory, statement.address, statement.bytes.data(), statement.bytes.size());
        return true;
      case StatementKind::Set:
      case StatementKind::Port:
        for (const Assignment& item : statement.items) Write(machine_, item);
        return true;
      case StatementKind::Run: return Run(statement.count);
      case StatementKind::Expect:
        for (const Assignment& item : statement.items) Expect(item);
        return true;
      case StatementKind::Cycles: CheckCycles(statement); return true;
    }
    return true;
  }

  void Finish() { result_.cycles = machine_.cycles; }

 private:
  bool Fail(std::string line) {
    result_.passed = false;
    result_.failures.push_back(std::move(line));
    return false;
  }

  bool Assemble(const Statement& statement) {
    assembler::TextLineSource source(statement.content);
    assembler::TextOutputLines listing;
    DiscardLines discard;
    const assembler::AssemblyResult assembled =
        assembler_.AssembleSource(machine_.memory, source, {&listing, nullptr}, discard);
    if (assembled.errorCount == 0) return true;
    result_.passed = false;
    result_.failures.push_back(statement.file + ": " + std::to_string(assembled.errorCount) +
                               (assembled.errorCount == 1 ? " assembly error" : " assembly errors"));
    // Each error line with the source line above it, so that the caret stands under its column.
    std::string previous;
    std::size_t start = 0;
    const std::string& text = listing.text;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + start, end - start);
      if (assembler::ParseErrorLine(line)) {
        if (!previous.empty()) result_.failures.push_back(Utf8(previous));
        result_.failures.push_back(Utf8(line));
        previous.clear();
      } else {
        previous = line;
      }
      start = end + 2;
    }
    return false;
  }

  bool Run(std::uint64_t limit) {
    machine_.control.halted = 0;  // a further run goes on behind the HLT
    result_.instructions += cpu::RunInstructions(machine_, limit);
    if (machine_.control.halted != 0) return true;
    return Fail("the limit of " + std::to_string(limit) +
                " instructions was reached at PC=" + Hex(machine_.registers.PC(), 4) + "H");
  }

  void Expect(const Assignment& item) {
    for (std::size_t i = 0; i < item.values.size(); ++i) {
      const auto address = static_cast<std::uint16_t>(item.first + i);
      const std::uint16_t found = Read(machine_, item, address);
      if (found == item.values[i]) continue;
      const std::string name = ItemName(item, address);
      Fail("expected " + name + "=" + ValueText(item, item.values[i]) + ", found " + name + "=" +
           ValueText(item, found));
    }
  }

  void CheckCycles(const Statement& statement) {
    const std::uint64_t cycles = machine_.cycles;
    const bool holds = statement.bound == Bound::AtMost    ? cycles <= statement.count
                       : statement.bound == Bound::AtLeast ? cycles >= statement.count
                                                           : cycles == statement.count;
    if (holds) return;
    const char* bound = statement.bound == Bound::AtMost    ? "at most "
                        : statement.bound == Bound::AtLeast ? "at least "
                                                            : "";
    Fail("expected " + std::string(bound) + std::to_string(statement.count) + " cycles, found " +
         std::to_string(cycles));
  }

  assembler::Assembler& assembler_;
  CaseResult& result_;
  cpu::Machine machine_;
};

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::vector<CaseResult> RunPlan(const TestPlan& plan, assembler::Syntax syntax) {
  std::vector<CaseResult> results;
  assembler::Assembler assembler;
  assembler.SetSyntax(syntax);
  for (const TestCase& testCase : plan.cases) {
    CaseResult& result = results.emplace_back();
    result.name = testCase.name;
    CaseRunner runner(assembler, result);
    bool going = true;
    for (const Statement& statement : plan.prelude)
      if (going) going = runner.Do(statement);
    for (const Statement& statement : testCase.statements)
      if (going) going = runner.Do(statement);
    runner.Finish();
  }
  return results;
}

void WriteResults(const std::vector<CaseResult>& results, OutputFormat format, std::ostream& out) {
  std::size_t width = 0;
  for (const CaseResult& result : results) width = std::max(width, result.name.size());
  if (format == OutputFormat::Tap) {
    out << "TAP version 13\n1.." << results.size() << "\n";
    int number = 0;
    for (const CaseResult& result : results) {
      out << (result.passed ? "ok " : "not ok ") << ++number << " - " << result.name << " (" << result.instructions
          << " instructions, " << result.cycles << " cycles)\n";
      for (const std::string& failure : result.failures) out << "# " << failure << "\n";
    }
    return;
  }
  for (const CaseResult& result : results) {
    out << (result.passed ? "ok   " : "FAIL ") << Padded(result.name, width) << "   " << result.instructions
        << " instructions   " << result.cycles << " cycles\n";
    for (const std::string& failure : result.failures) out << "     " << failure << "\n";
  }
}

int CheckFile(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err,
              assembler::Syntax syntax) {
  std::vector<std::uint8_t> bytes;
  if (platform::ReadByteFile(path, bytes) != 0) {
    err << path << ": cannot read the test file\n";
    return kExitBadTestFile;
  }
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);

  TestPlan plan;
  ParseError error;
  std::string text(bytes.begin(), bytes.end());
  // A test file saved with a byte order mark begins with it; it is no part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (!ParseTestFile(text, name, plan, error) || !LoadProgramFiles(plan, directory, error)) {
    err << path << ":" << error.line << ": " << error.message << "\n";
    return kExitBadTestFile;
  }
  const std::vector<CaseResult> results = RunPlan(plan, syntax);
  WriteResults(results, format, out);
  for (const CaseResult& result : results)
    if (!result.passed) return kExitFailed;
  return kExitPassed;
}

}  // namespace zam::check
