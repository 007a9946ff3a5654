// What the program's names cost an assembly: after ASM of a generated source of 100,000 lines with
// 20,000 labels and 20,000 EQU names, the names taken into the monitor's table, the symbol file
// written and the listing's source lines read back (TakeAssembledNames, which ASM and F9 run after
// the assembly itself); and L NAME.HEX /H's share, the symbol file and the listing read in again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/Assembler.h"
#include "monitor/Monitor.h"
#include "monitor/SymbolCommands.h"
#include "platform/ScriptedConsole.h"

namespace {

struct Silent : zam::common::MessageSink {
  void ShowMessage(bool /*beep*/, std::string_view /*text*/) override {}
  void WriteLine(std::string_view /*text*/) override {}
};

std::string NamedSource() {
  std::string text = "  ORG 1000H\r\n";
  for (int block = 0; block < 20000; ++block) {
    const std::string n = std::to_string(block);
    text += "M" + n + ": DCR B\r\n";
    text += "  JNZ M" + n + "\r\n";
    text += "W" + n + " EQU " + std::to_string(block % 4096) + "\r\n";
    text += "  LXI H,W" + n + "\r\n";
    text += "  ; comment\r\n";
  }
  return text + "  END\r\n";
}

// A temporary folder as the current directory for the benchmark, with the source assembled once.
class AssembledFolder {
 public:
  AssembledFolder() {
    char pattern[] = "/tmp/zam-names-bench-XXXXXX";
    directory_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    std::ofstream(directory_ / "BIG.ZAM", std::ios::binary) << NamedSource();
    memory_.Allocate(zam::cpu::SimMemory::kFullSize);
    result_ = assembler_.AssembleFile(memory_, "BIG.ZAM", sink_);
    if (result_.errorCount != 0) std::abort();  // the generated source must assemble
  }
  ~AssembledFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  const zam::assembler::AssemblyResult& result() const { return result_; }

 private:
  std::filesystem::path directory_, previous_;
  zam::cpu::SimMemory memory_;
  zam::assembler::Assembler assembler_;
  Silent sink_;
  zam::assembler::AssemblyResult result_;
};

void BM_NamesAfterAssembly(benchmark::State& state) {
  const AssembledFolder folder;
  zam::platform::ScriptedConsole console(zam::platform::ScriptedConsole::Parse(""));
  zam::monitor::Monitor monitor(console, {});
  Silent sink;
  for (auto _ : state) zam::monitor::TakeAssembledNames(monitor, "BIG.ZAM", folder.result(), sink);
  state.counters["names"] = static_cast<double>(monitor.programSymbols().symbols().size());
  state.counters["symbol file bytes"] = static_cast<double>(std::filesystem::file_size("BIG.SYM"));
  if (!monitor.programSymbols().HasSourceLines()) state.SkipWithError("no source lines read");
}

void BM_NamesBesideTheHexFile(benchmark::State& state) {
  const AssembledFolder folder;
  zam::platform::ScriptedConsole console(zam::platform::ScriptedConsole::Parse(""));
  zam::monitor::Monitor monitor(console, {});
  Silent sink;
  zam::monitor::TakeAssembledNames(monitor, "BIG.ZAM", folder.result(), sink);
  for (auto _ : state) zam::monitor::LoadNamesBeside(monitor, "BIG.HEX", zam::monitor::WithoutSymbolFile::KeepNames);
  state.counters["names"] = static_cast<double>(monitor.programSymbols().symbols().size());
}

BENCHMARK(BM_NamesAfterAssembly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesBesideTheHexFile)->Unit(benchmark::kMillisecond);

}  // namespace
