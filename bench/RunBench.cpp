// Instructions per second of G through the whole program: the monitor reads "G 0100H" from its
// prompt and runs the mixed loop (memory, arithmetic, stack, call/return, jumps) until a key stops
// it; the run loop makes a key test after every instruction and shows the PC in the command pane
// whenever the screen is shown. Measured with trace listing and live update off, with trace listing
// on, with live update on, with a watchpoint that never holds, and once on the scripted console as
// the tests use it, and with the history of VERLAUF ON.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <string>

#include "monitor/Monitor.h"
#include "platform/Console.h"
#include "platform/ScriptedConsole.h"

namespace {

const std::string kEnterProgram =
    "E 100H\r31 00 F0 21 00 20 0E 00 7E 81 77 23 E5 D1 AB CD 20 01 0D C2 08 01 C3 03 01\r\r"
    "E 120H\rC6 03 07 12 C9\r\r";

// A console without a terminal that polls as the terminal backend does in a free run (the backend
// is asked every 65,536 key tests, the most the terminal lets pass between two looks at its clock)
// and shows the screen at every poll (the terminal does so at most every 20 ms), and that answers
// "a key is waiting" once a given number of key tests, one per instruction, has been made.
class BenchConsole final : public zam::platform::Console {
 public:
  BenchConsole(const std::string& keys, std::uint64_t instructions)
      : keys_(keys.begin(), keys.end()), target_(instructions) {}
  void Beep() override {}
  void Present() override {}
  int RunChild(const std::string&, const std::vector<std::string>&) override { return 1; }

 protected:
  bool WaitKey(zam::platform::KeyCode& key) override {
    if (keys_.empty()) return false;
    key = {static_cast<std::uint8_t>(keys_.front()), 0};
    keys_.pop_front();
    return true;
  }
  bool PollKey() override {
    RunPresentHook();
    if (KeyTestCount() < target_) return false;
    if (keys_.empty()) keys_.push_back('x');  // the key that stops the run
    return true;
  }
  int PollInterval() const override { return kInterval; }

 private:
  static constexpr int kInterval = 1 << 16;
  std::deque<char> keys_;
  std::uint64_t target_;
};

void RunThroughTheMonitor(benchmark::State& state, const std::string& switches, std::uint64_t instructions) {
  std::uint64_t executed = 0;
  for (auto _ : state) {
    BenchConsole console(kEnterProgram + switches + "G 100H\r", instructions);
    zam::monitor::Monitor monitor(console, {});
    try {
      monitor.Run();
    } catch (const zam::platform::InputExhausted&) {
    }
    executed += console.KeyTestCount();
  }
  state.counters["instructions_per_second"] =
      benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}

void BM_GoPlain(benchmark::State& state) { RunThroughTheMonitor(state, "", 200'000'000); }
void BM_GoTraceListing(benchmark::State& state) { RunThroughTheMonitor(state, "DIS ON\r", 20'000'000); }
void BM_GoLiveUpdate(benchmark::State& state) { RunThroughTheMonitor(state, "REG ON\r", 200'000'000); }
void BM_GoWatchpoint(benchmark::State& state) { RunThroughTheMonitor(state, "WP [3000H]=0FFH\r", 50'000'000); }
// With the history on, every step recorded for stepping back (Z).
void BM_GoWithHistory(benchmark::State& state) { RunThroughTheMonitor(state, "VERLAUF ON\r", 50'000'000); }

// The same plain run on the scripted console, with the key that stops it due after a fixed number
// of key tests (<Poll N>), as a test or a CI job's script stops a run.
void BM_GoPlainScripted(benchmark::State& state) {
  constexpr long kInstructions = 50'000'000;
  for (auto _ : state) {
    std::string keys;
    for (char c : kEnterProgram + "G 100H\r") keys += c == '\r' ? std::string("<Enter>") : std::string(1, c);
    zam::platform::ScriptedConsole console(
        zam::platform::ScriptedConsole::Parse(keys + "<Poll " + std::to_string(kInstructions - 1) + ">x"));
    zam::monitor::Monitor monitor(console, {});
    try {
      monitor.Run();
    } catch (const zam::platform::InputExhausted&) {
    }
  }
  state.counters["instructions_per_second"] = benchmark::Counter(
      static_cast<double>(kInstructions) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GoPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoTraceListing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoLiveUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoWatchpoint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoWithHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoPlainScripted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
