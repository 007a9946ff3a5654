#include "check/Check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "check/Programs.h"
#include "check/Report.h"
#include "cpu/Execute.h"
#include "platform/Clock.h"
#include "progfiles/BinaryFiles.h"
#include "progfiles/HexLoader.h"

namespace zam::check {

namespace {

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The name of an assignment's left side, as it is shown in a failure: a memory address by its
// label when the test file named it so (SUMME, TABELLE+2), otherwise by its number.
std::string ItemName(const Assignment& item, std::uint16_t address, std::size_t index = 0) {
  if (item.kind == ItemKind::Memory && !item.first.label.empty()) {
    const std::int32_t offset = item.first.offset + static_cast<std::int32_t>(index);
    std::string name = "[" + Printable(item.first.label, kMaxEchoedWord);
    if (offset != 0) name += (offset < 0 ? "-" : "+") + std::to_string(offset < 0 ? -offset : offset);
    return name + "]";
  }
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
    case ItemKind::Port: return "port(" + Hex(item.first.value, 2) + ")";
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
    case ItemKind::Port: return machine.ports.Read(static_cast<std::uint8_t>(item.first.value));
  }
  return 0;
}

void Write(cpu::Machine& machine, const Assignment& item, std::uint16_t first, std::uint16_t value) {
  cpu::RegisterFile& registers = machine.registers;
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
        machine.memory.Write(static_cast<std::uint16_t>(first + i), static_cast<std::uint8_t>(item.values[i]));
      break;
    case ItemKind::Port: machine.ports.Write(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(value)); break;
  }
}

std::string ByteList(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kShown = 16;
  if (bytes.empty()) return "(nothing)";
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < kShown; ++i) text += (i == 0 ? "" : " ") + Hex(bytes[i], 2);
  if (bytes.size() > kShown) text += " ... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

std::string Seconds(std::uint64_t milliseconds) {
  if (milliseconds % 1000 == 0) return std::to_string(milliseconds / 1000) + " s";
  return std::to_string(milliseconds) + " ms";
}

// What one test file's cases share: its programs, which assemblies have had their errors listed
// already (in the case named), so that each is listed once, and the machine, which each case
// clears before it starts (memory taken once for the file, and warm in the cache).
struct FileContext {
  const TestPlan& plan;
  const ProgramSet& programs;
  Language folderLanguage;
  std::uint64_t timeLimitMilliseconds;
  std::map<const Assembly*, std::string> listedIn;
  cpu::Machine machine;
};

// One case, on the file's machine made fresh for it.
class CaseRunner {
 public:
  CaseRunner(FileContext& context, const TestCase& testCase, CaseResult& result)
      : context_(context),
        testCase_(testCase),
        result_(result),
        machine_(context.machine),
        language_(LanguageOf(context.plan, testCase, context.folderLanguage)) {
    // A fresh machine: memory and registers zero, all interrupts masked, RET at the restarts.
    if (!machine_.memory.Allocated()) machine_.memory.Allocate(cpu::SimMemory::kFullSize);
    std::fill(machine_.memory.Data(), machine_.memory.Data() + machine_.memory.Size(), std::uint8_t{0});
    machine_.registers = {};
    machine_.ports = {};
    machine_.cycles = 0;
    cpu::PrepareMachine(machine_);
    // The ports whose output some expectation of the case looks at are recorded from the start.
    for (const std::vector<Statement>* part : {&context.plan.prelude, &testCase.statements})
      for (const Statement& statement : *part)
        if (statement.kind == StatementKind::ExpectOutput) outputs_[statement.port];
  }

  // Does one statement; false when the case cannot go on (a program that cannot be read, does not
  // assemble or load, a run that reached its limit).
  bool Do(const Statement& statement) {
    switch (statement.kind) {
      case StatementKind::Source: return Assemble(statement);
      case StatementKind::Hex: {
        if (!Readable(statement)) return false;
        const ProgramFile& file = context_.programs.File(statement.program);
        const progfiles::HexLoadResult loaded = progfiles::LoadHexText(file.content, machine_.memory);
        if (loaded.ok()) return true;
        return Fail(Printable(file.name, kMaxEchoedWord) + ": line " + std::to_string(loaded.lineNumber) +
                    " is not a good HEX record");
      }
      case StatementKind::Binary: {
        if (!Readable(statement)) return false;
        const std::string& content = context_.programs.File(statement.program).content;
        progfiles::StoreBytes(machine_.memory, statement.address.value,
                              reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
        return true;
      }
      case StatementKind::Memory:
        progfiles::StoreBytes(machine_.memory, Resolved(statement.address), statement.bytes.data(),
                              statement.bytes.size());
        return true;
      case StatementKind::Port:
        for (const Assignment& item : statement.items) inputs_.erase(static_cast<std::uint8_t>(item.first.value));
        [[fallthrough]];
      case StatementKind::Set:
        for (const Assignment& item : statement.items)
          Write(machine_, item, Resolved(item.first), IsWord(item) ? Resolved(item.word) : item.values.front());
        return true;
      case StatementKind::Input: inputs_[statement.port] = {statement.bytes, 0}; return true;
      case StatementKind::Interrupt:
        interrupts_.insert({result_.instructions + statement.count, statement.interrupt});
        return true;
      case StatementKind::Run: return Run(statement.limitGiven ? statement.count : context_.plan.LimitOf(testCase_));
      case StatementKind::Expect:
        for (const Assignment& item : statement.items) Expect(item);
        return true;
      case StatementKind::ExpectOutput: ExpectOutput(statement); return true;
      case StatementKind::Cycles: CheckCycles(statement); return true;
    }
    return true;
  }

  void Finish() { result_.cycles = machine_.cycles; }

 private:
  static bool IsWord(const Assignment& item) { return item.kind == ItemKind::Word || item.kind == ItemKind::Pair; }

  // A label's value in the program assembled last (Prepare has made sure it has the label).
  std::uint16_t Resolved(const WordValue& value) const {
    std::uint16_t result = value.value;
    ResolveValue(value, assembly_, result);
    return result;
  }

  bool Fail(std::string line) {
    result_.passed = false;
    result_.failures.push_back(std::move(line));
    return false;
  }

  bool Readable(const Statement& statement) {
    const ProgramFile& file = context_.programs.File(statement.program);
    if (file.readError.empty()) return true;
    return Fail("cannot read '" + Printable(file.name, kMaxEchoedWord) + "' (" + file.readError + ")");
  }

  bool Assemble(const Statement& statement) {
    assembly_ = nullptr;
    if (!Readable(statement)) return false;
    const Assembly& assembly = context_.programs.AssemblyOf(statement.program, language_);
    const std::string name = Printable(context_.programs.File(statement.program).name, kMaxEchoedWord);
    if (assembly.errorCount == 0) {
      for (const StoredBytes& piece : assembly.stored)
        progfiles::StoreBytes(machine_.memory, piece.address, piece.bytes.data(), piece.bytes.size());
      assembly_ = &assembly;
      return true;
    }
    const std::string count =
        std::to_string(assembly.errorCount) + (assembly.errorCount == 1 ? " assembly error" : " assembly errors");
    const auto [listed, first] = context_.listedIn.emplace(&assembly, result_.name);
    if (!first) return Fail(name + ": " + count + ", listed under case " + Printable(listed->second, kMaxShownName));
    Fail(name + ": " + count);
    for (const std::string& line : assembly.report) result_.failures.push_back(line);
    return false;
  }

  // Runs until HLT, the instruction limit or the time limit. Interrupts come between two
  // instructions once their count is reached, accepted as the keys 5, 6 and 7 of a run are: only
  // while interrupts are enabled and the interrupt is not masked; otherwise they are dropped.
  bool Run(std::uint64_t limit) {
    machine_.control.halted = 0;  // a further run goes on behind the HLT
    if (deadline_ == 0) deadline_ = platform::SteadyMilliseconds() + context_.timeLimitMilliseconds;
    std::uint64_t done = 0;
    for (;;) {
      while (!interrupts_.empty() && interrupts_.begin()->first <= result_.instructions) Raise();
      if (machine_.control.halted != 0) {
        // A halted CPU waits for the next interrupt that is still to come; without one, the HLT ends the run.
        if (interrupts_.empty()) return true;
        Raise();
        continue;
      }
      if (done == limit)
        return Fail("the limit of " + std::to_string(limit) +
                    " instructions was reached at PC=" + Hex(machine_.registers.PC(), 4) + "H");
      if (platform::SteadyMilliseconds() >= deadline_)
        return Fail("the time limit of " + Seconds(context_.timeLimitMilliseconds) +
                    " was reached at PC=" + Hex(machine_.registers.PC(), 4) + "H");
      std::uint64_t slice = std::min<std::uint64_t>(limit - done, kSlice);
      if (!interrupts_.empty()) slice = std::min(slice, interrupts_.begin()->first - result_.instructions);
      const std::uint64_t executed =
          inputs_.empty() && outputs_.empty() ? cpu::RunInstructions(machine_, slice) : StepWithPorts(slice);
      done += executed;
      result_.instructions += executed;
    }
  }

  // The next interrupt of the schedule.
  void Raise() {
    const int number = interrupts_.begin()->second;
    interrupts_.erase(interrupts_.begin());
    if (machine_.control.interruptsEnabled != 0) cpu::RequestInterrupt(machine_, number);
  }

  // Single steps that feed the input sequences to IN and record what OUT writes.
  std::uint64_t StepWithPorts(std::uint64_t count) {
    constexpr std::uint8_t kIn = 0xDB;
    constexpr std::uint8_t kOut = 0xD3;
    constexpr std::size_t kMaxRecorded = 1 << 16;
    std::uint64_t executed = 0;
    while (executed < count && machine_.control.halted == 0) {
      const std::uint16_t pc = machine_.registers.PC();
      const std::uint8_t opcode = machine_.memory.Read(pc);
      const std::uint8_t port = machine_.memory.Read(static_cast<std::uint16_t>(pc + 1));
      if (opcode == kIn) {
        if (const auto input = inputs_.find(port); input != inputs_.end()) {
          InputSequence& sequence = input->second;
          machine_.ports.Write(port, sequence.values[std::min(sequence.next, sequence.values.size() - 1)]);
          ++sequence.next;
        }
      }
      cpu::StepInstruction(machine_);
      ++executed;
      if (opcode == kOut) {
        if (const auto output = outputs_.find(port); output != outputs_.end() && output->second.size() <= kMaxRecorded)
          output->second.push_back(machine_.ports.Read(port));
      }
    }
    return executed;
  }

  void Expect(const Assignment& item) {
    const std::uint16_t first = Resolved(item.first);
    if (IsWord(item)) {
      const std::uint16_t wanted = Resolved(item.word);
      const std::uint16_t found = Read(machine_, item, first);
      if (found != wanted)
        Fail("expected " + ItemName(item, first) + "=" + ValueText(item, wanted) + ", found " + ItemName(item, first) +
             "=" + ValueText(item, found));
      return;
    }
    for (std::size_t i = 0; i < item.values.size(); ++i) {
      const auto address = static_cast<std::uint16_t>(first + i);
      const std::uint16_t found = Read(machine_, item, address);
      if (found == item.values[i]) continue;
      const std::string name = ItemName(item, address, i);
      Fail("expected " + name + "=" + ValueText(item, item.values[i]) + ", found " + name + "=" +
           ValueText(item, found));
    }
  }

  void ExpectOutput(const Statement& statement) {
    const std::vector<std::uint8_t>& found = outputs_[statement.port];
    if (found == statement.bytes) return;
    const std::string port = "output " + Hex(statement.port, 2) + "H";
    Fail("expected " + port + "=" + ByteList(statement.bytes) + ", found " + port + "=" + ByteList(found));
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

  // Instructions run between two looks at the clock (a few milliseconds).
  static constexpr std::uint64_t kSlice = 1 << 20;

  struct InputSequence {
    std::vector<std::uint8_t> values;
    std::size_t next = 0;
  };

  FileContext& context_;
  const TestCase& testCase_;
  CaseResult& result_;
  cpu::Machine& machine_;
  Language language_;
  const Assembly* assembly_ = nullptr;  // the program assembled last, for its labels
  std::uint64_t deadline_ = 0;          // on the steady clock; set by the first run
  std::map<std::uint8_t, InputSequence> inputs_;
  std::map<std::uint8_t, std::vector<std::uint8_t>> outputs_;
  std::multiset<std::pair<std::uint64_t, int>> interrupts_;  // when (instructions of the case), which
};

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The name of the one case of a file without case lines: the file's name without its extension.
std::string CaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

FileResult CheckOneFile(const std::string& path, const FolderSettings& folder, std::uint64_t timeLimitMilliseconds) {
  FileResult file;
  file.path = path;
  auto fault = [&](ParseError error) {
    file.faulty = true;
    file.fault = std::move(error);
    return file;
  };
  std::string text;
  if (const std::string error = ReadTestFile(path, text); !error.empty()) return fault({0, error});
  // A test file saved with a byte order mark begins with it; it is no part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

  TestPlan plan;
  ParseError error;
  if (!ParseTestFile(text, CaseNameOf(path), plan, error)) return fault(error);
  ProgramSet programs(folder);
  if (!programs.Load(plan, DirectoryOf(path), error) || !programs.Prepare(plan, error)) return fault(error);

  file.hasPoints = plan.HasPoints();
  FileContext context{plan, programs, folder.language, timeLimitMilliseconds, {}, {}};
  for (const TestCase& testCase : plan.cases) {
    CaseResult& result = file.cases.emplace_back();
    result.name = testCase.name;
    result.points = plan.PointsOf(testCase);
    CaseRunner runner(context, testCase, result);
    bool going = true;
    for (const Statement& statement : plan.prelude)
      if (going) going = runner.Do(statement);
    for (const Statement& statement : testCase.statements)
      if (going) going = runner.Do(statement);
    runner.Finish();
  }
  return file;
}

int CheckFile(const std::string& path, OutputFormat format, std::ostream& out, std::ostream& err,
              assembler::Syntax syntax) {
  CheckOptions options;
  options.format = format;
  options.jobs = 1;
  options.settingsForFolder = [syntax](const std::string&, FolderSettings& settings) {
    settings.language.syntax = syntax;
    return std::string();
  };
  return CheckFiles({path}, options, out, err);
}

}  // namespace zam::check
