// The configuration reader on any lines: no crash, and the colours stay colour numbers.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "monitor/Config.h"

// Splits the input into lines, applies them in order to a single Settings, so each line meets what
// earlier ones left, and checks the colours once at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  monitor::Settings settings;
  for (const std::string& line : fuzz::SplitLines(fuzz::AsText(data, size))) monitor::ApplyConfigLine(line, settings);
  const monitor::ColourScheme& c = settings.colours;
  // Backgrounds get the same 0..15 bound as text colours here; ConfigFileFuzzer.cpp holds them to
  // 0..7.
  for (const int colour :
       {c.data, c.label, c.error, c.background, c.editorText, c.editorStatusText, c.editorStatusBackground,
        c.editorBlockText, c.editorBlockBackground, c.helpText, c.helpBackground})
    fuzz::Require(colour >= 0 && colour <= 15, "colour number out of range");
  return 0;
}
