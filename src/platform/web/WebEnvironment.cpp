// The program's environment in the web page: its own files (ZAM.HLP, ZAM.DOC, the examples) in
// /zam/ of the page's file system, the memory the page may still take, and no command
// interpreter.
#include <emscripten/heap.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Environment.h"

namespace zam::platform {

std::string ExecutableDirectory() { return "/zam/"; }

std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::uint64_t AvailableMemory() {
  // What the page's memory may still grow by: its limit less the heap taken so far.
  const auto limit = static_cast<std::uint64_t>(emscripten_get_heap_max());
  const auto taken = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(::sbrk(0)));
  return limit > taken ? limit - taken : 0;
}

std::size_t Heap::MemAvail() const {
  return static_cast<std::size_t>(std::min<std::uint64_t>(AvailableMemory(), limit));
}

std::size_t Heap::MaxAvail() const { return MemAvail(); }

std::uintptr_t ProgramBreak() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

std::string CommandInterpreter() { return "sh"; }

std::string ReadCommandLineInput(const std::string& name, std::size_t, std::string& text) {
  text.clear();
  return name + ": a web page has no command line";
}

}  // namespace zam::platform
