// The editor on a large text: a generated source of 50,000 lines (about 2 MB) loaded, edited with a
// session of keys on the scripted console, and saved; the same lines as a UTF-8 file with umlauts,
// a character code page 437 lacks and LF line ends loaded and saved under ZEICHENSATZ:UTF8. The session jumps to the
// end of the text
// (^Q C), pages up 100 times with a full redraw each time, and types a line; its figure is the time
// per key. A search for a missing word goes through the whole text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/Editor.h"
#include "keys/KeyReader.h"
#include "platform/ScriptedConsole.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 50000;

// A directory with the generated source, removed at the end of the run.
struct Fixture {
  fs::path directory;
  std::string source;
  std::string utf8Source;
  Fixture() {
    directory = fs::temp_directory_path() / ("zam-editor-bench-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    source = (directory / "BIG.ZAM").string();
    std::ofstream file(source, std::ios::binary);
    for (int i = 0; i < kLines; ++i)
      file << "L" << i << ":\tMVI A," << i % 256 << "\t; line " << i << " of the generated text\r\n";
    utf8Source = (directory / "UTF8.ZAM").string();
    std::ofstream utf8(utf8Source, std::ios::binary);
    for (int i = 0; i < kLines; ++i)
      utf8 << "L" << i << ":\tMVI A," << i % 256 << "\t; Z\xC3\xA4hler f\xC3\xBCr Zeile " << i << " \xE2\x82\xAC\n";
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadText(benchmark::State& state) {
  zam::editor::TextBuffer text;
  for (auto _ : state) {
    text.LoadText(TheFixture().source);
    benchmark::DoNotOptimize(text.first());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(TheFixture().source)));
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_WriteText(benchmark::State& state) {
  zam::editor::TextBuffer text;
  text.LoadText(TheFixture().source);
  const std::string target = (TheFixture().directory / "OUT.ZAM").string();
  zam::platform::FileError error = 0;
  for (auto _ : state) text.WriteText(target, error);
  if (error != 0) state.SkipWithError("write failed");
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);

void BM_LoadTextUtf8(benchmark::State& state) {
  zam::editor::TextBuffer text;
  for (auto _ : state) {
    text.LoadText(TheFixture().utf8Source, zam::platform::TextEncoding::Utf8);
    benchmark::DoNotOptimize(text.first());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(TheFixture().utf8Source)));
}
BENCHMARK(BM_LoadTextUtf8)->Unit(benchmark::kMillisecond);

void BM_WriteTextUtf8(benchmark::State& state) {
  zam::editor::TextBuffer text;
  text.LoadText(TheFixture().utf8Source, zam::platform::TextEncoding::Utf8);
  const std::string target = (TheFixture().directory / "OUT8.ZAM").string();
  zam::platform::FileError error = 0;
  for (auto _ : state) text.WriteText(target, error);
  if (error != 0) state.SkipWithError("write failed");
}
BENCHMARK(BM_WriteTextUtf8)->Unit(benchmark::kMillisecond);

void BM_EditSession(benchmark::State& state) {
  // ^Q C, then PgUp 100 times, each followed by a key that does nothing (Ctrl-B) so that no page
  // redraw is cut short as for a held key, then a typed line with Enter.
  std::string script = "<C-Q>c";
  int keys = 2;
  for (int i = 0; i < 100; ++i) {
    script += "<PgUp><C-B>";
    ++keys;
  }
  const std::string typed = "  LXI H,1234H  ; a line typed into the text";
  script += typed + "<Enter>";
  keys += static_cast<int>(typed.size()) + 1;
  const auto items = zam::platform::ScriptedConsole::Parse(script);

  for (auto _ : state) {
    state.PauseTiming();
    zam::platform::ScriptedConsole console(items);
    zam::keys::KeyReader reader(console);
    zam::editor::Editor editor(reader, console.screen());
    editor.text().LoadText(TheFixture().source);
    state.ResumeTiming();
    try {
      editor.EditLoop(80, 24, true);
    } catch (const zam::platform::InputExhausted&) {
    }
    benchmark::DoNotOptimize(editor.cursor());
    state.PauseTiming();
    if (editor.cursor().line != kLines - 100 * 21 + 1) state.SkipWithError("the session ended on another line");
    state.ResumeTiming();
  }
  state.counters["key"] =
      benchmark::Counter(keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditSession)->Unit(benchmark::kMillisecond);

// ^Q F for a word that the text does not hold, from the first line: the whole text is searched.
void BM_FindMissingWord(benchmark::State& state) {
  const auto items = zam::platform::ScriptedConsole::Parse("<C-Q>fnowhere<Enter>u<Enter><Esc>");
  for (auto _ : state) {
    state.PauseTiming();
    zam::platform::ScriptedConsole console(items);
    zam::keys::KeyReader reader(console);
    zam::editor::Editor editor(reader, console.screen());
    editor.text().LoadText(TheFixture().source);
    state.ResumeTiming();
    try {
      editor.EditLoop(80, 24, true);
    } catch (const zam::platform::InputExhausted&) {
    }
    benchmark::DoNotOptimize(editor.cursor());
  }
}
BENCHMARK(BM_FindMissingWord)->Unit(benchmark::kMillisecond);

}  // namespace
