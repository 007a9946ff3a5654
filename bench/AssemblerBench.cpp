// The built-in assembler on a large generated source: 100,000 lines in 5,000 blocks, each block with
// a label, a forward and a backward reference, an EQU name, comments, a byte list and a dozen
// instructions, in five ORG segments. One iteration is one whole file assembly as ASM runs it,
// listing and HEX file written, in a temporary directory; once in the standard syntax and once in
// the extended one (the source means the same in both). Then a source of the extended syntax
// only: 100,000 lines whose macro calls expand to another 100,000 (with LOCAL labels, forward
// references in the arguments and a conditional block in every block of 20 lines).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/Assembler.h"
#include "cpu/Machine.h"

namespace {

// The generated source has no errors, so nothing reaches the sink.
struct Silent : zam::common::MessageSink {
  void ShowMessage(bool /*beep*/, std::string_view /*text*/) override {}
  void WriteLine(std::string_view /*text*/) override {}
};

constexpr int kBlocks = 5000;
constexpr int kBlocksPerSegment = 1000;

std::string GeneratedSource() {
  std::string text;
  for (int block = 0; block < kBlocks; ++block) {
    const std::string n = std::to_string(block);
    const std::string next = std::to_string((block + 1) % kBlocks);
    if (block % kBlocksPerSegment == 0) text += "  ORG 1000H\r\n";
    text += "L" + n + ": MVI A," + std::to_string(block % 256) + "   ; block " + n + "\r\n";
    text += "  JMP L" + next + "\r\n";  // forward: defined in the next block
    text += "  CALL L" + std::to_string(block / 2) + "\r\n";
    text += "  LXI H,0" + std::to_string(1000 + block % 9000) + "H\r\n";
    text += "  MOV A,M\r\n";
    text += "  ; a comment line with a few words in it\r\n";
    text += "  ADD B\r\n";
    text += "  JNZ L" + next + "\r\n";
    text += "  DB 1 2 3 4\r\n";
    text += "\r\n";
    text += "  INX H\r\n";
    text += "  DCR C\r\n";
    text += "  PUSH PSW\r\n";
    text += "  POP B\r\n";
    text += "  CPI 0FFH\r\n";
    text += "  STA 2000H\r\n";
    text += "V" + n + " EQU " + n + "\r\n";
    text += "  MVI B,V" + n + "\r\n";
    text += "  OUT 10H\r\n";
    text += "  RET\r\n";
  }
  return text + "  END\r\n";
}

// 20 lines a block, whose 5 calls of LOAD16 (2 lines each) and 2 of ADDM (5 lines each) expand to
// another 20.
std::string GeneratedMacroSource() {
  std::string text =
      "LOAD16  MACRO PAIR,VALUE\r\n"
      "        LXI PAIR,VALUE\r\n"
      "        INX PAIR\r\n"
      "        ENDM\r\n"
      "ADDM    MACRO R\r\n"
      "        LOCAL SKIP\r\n"
      "        ADD R\r\n"
      "        JNC SKIP\r\n"
      "SKIP:   INR H\r\n"
      "        ENDM\r\n";
  for (int block = 0; block < kBlocks; ++block) {
    const std::string n = std::to_string(block);
    const std::string next = std::to_string((block + 1) % kBlocks);
    if (block % kBlocksPerSegment == 0) text += "  ORG 1000H\r\n";
    text += "L" + n + ": MVI A," + std::to_string(block % 256) + "   ; block " + n + "\r\n";
    text += "  LOAD16 H,0" + std::to_string(1000 + block % 9000) + "H\r\n";
    text += "  LOAD16 D,L" + next + "\r\n";  // forward: defined in the next block
    text += "  ADDM B\r\n";
    text += "  ; a comment line with a few words in it\r\n";
    text += "  LOAD16 B,V" + n + "\r\n";  // forward: defined below
    text += "  IF " + n + " AND 1\r\n";
    text += "  OUT 10H\r\n";
    text += "  ELSE\r\n";
    text += "  OUT 11H\r\n";
    text += "  ENDIF\r\n";
    text += "  LOAD16 SP,2000H\r\n";
    text += "  ADDM C\r\n";
    text += "V" + n + " EQU " + n + "\r\n";
    text += "  LOAD16 H,L" + std::to_string(block / 2) + "\r\n";
    text += "  DB 1,2,3,4\r\n";
    text += "\r\n";
    text += "  CPI 'A'\r\n";
    text += "  STA 2000H+" + std::to_string(block % 16) + "\r\n";
    text += "  RET\r\n";
  }
  return text + "  END\r\n";
}

void AssembleLargeSource(benchmark::State& state, zam::assembler::Syntax syntax, const std::string& source,
                         double expandedLines) {
  char pattern[] = "/tmp/zam-asm-bench-XXXXXX";
  const std::filesystem::path directory = ::mkdtemp(pattern);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  std::ofstream(directory / "BIG.ZAM", std::ios::binary) << source;

  zam::cpu::SimMemory memory;
  memory.Allocate(zam::cpu::SimMemory::kFullSize);
  zam::assembler::Assembler assembler;
  assembler.SetSyntax(syntax);
  Silent sink;
  for (auto _ : state) {
    assembler.AssembleFile(memory, "BIG.ZAM", sink);
    benchmark::DoNotOptimize(memory.Read(0x1000));
  }
  if (assembler.errorCount() != 0) state.SkipWithError("the generated source has errors");
  state.counters["lines"] = 100000;
  if (expandedLines > 0) state.counters["expanded lines"] = expandedLines;
  state.counters["listing bytes"] = static_cast<double>(std::filesystem::file_size(directory / "BIG.LST"));
  state.counters["hex bytes"] = static_cast<double>(std::filesystem::file_size(directory / "BIG.HEX"));

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(directory);
}
BENCHMARK_CAPTURE(AssembleLargeSource, Standard, zam::assembler::Syntax::Standard, GeneratedSource(), 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssembleLargeSource, Extended, zam::assembler::Syntax::Extended, GeneratedSource(), 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssembleLargeSource, ExtendedWithMacros, zam::assembler::Syntax::Extended, GeneratedMacroSource(),
                  static_cast<double>(kBlocks) * 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
