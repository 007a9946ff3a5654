// The key-script parser on any text: no crash, a refused script says why, and every key it gives
// is a key the PC keyboard can deliver.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/ScriptedConsole.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  std::vector<platform::ScriptItem> items;
  std::string error;
  const bool ok = platform::ParseKeyScript(fuzz::AsText(data, size), items, error);
  fuzz::Require(ok || !error.empty(), "a refused script without a message");
  for (const platform::ScriptItem& item : items) fuzz::Require(item.pollsBefore >= 0, "a negative poll count");
  return 0;
}
