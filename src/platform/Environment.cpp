#include "platform/Environment.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zam::platform {

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::uint64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t value = 0;
  std::string unit;
  while (meminfo >> key >> value) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  return 0;
}

std::size_t Heap::MemAvail() const {
  const std::uint64_t host = AvailableMemory();
  if (host == 0) return limit;
  return static_cast<std::size_t>(std::min<std::uint64_t>(host, limit));
}

std::size_t Heap::MaxAvail() const { return MemAvail(); }

std::uintptr_t ProgramBreak() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

std::string CommandInterpreter() {
  if (auto comspec = GetEnvironment("COMSPEC"); comspec && !comspec->empty()) return *comspec;
  if (auto shell = GetEnvironment("SHELL"); shell && !shell->empty()) return *shell;
  return "/bin/sh";
}

}  // namespace zam::platform
