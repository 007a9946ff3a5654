/*
 * Asks the host about the running program and its surroundings, and reads an input named on the
 * command line. Each function queries the host afresh and keeps no state; a failed lookup comes
 * back as an empty string, nullopt or 0, which the caller has to check.
 */
#include "platform/Environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zam::platform {

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. With
  // /opt/zam/prog the result is /opt/zam/.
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
    // Drops the rest of the line, so that the next key is read from the start of a line. The
    // values are in kB: 2048 gives 2097152 bytes.
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  return 0;
}

std::size_t Heap::MemAvail() const {
  const std::uint64_t host = AvailableMemory();
  // 0 means the host gave no figure, not that memory ran out, so the limit alone counts.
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

std::string ReadCommandLineInput(const std::string& name, std::size_t limit, std::string& text) {
  text.clear();
  int fd = STDIN_FILENO;
  if (name != "-") {
    struct stat info = {};
    if (::stat(name.c_str(), &info) != 0) return std::string("cannot read ") + name + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return name + " is not a regular file";
    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the name since the check; it
    // is cleared again before reading.
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("cannot read ") + name + ": " + std::strerror(errno);
    // The name may have been pointed elsewhere between the look and the open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return name + " is not a regular file";
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  const std::string what = name == "-" ? std::string("standard input") : name;
  std::string error;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = "cannot read " + what + ": " + std::strerror(errno);
      break;
    }
    if (count == 0) break;
    // Tested before the append, so text does not grow past the limit; input of exactly limit bytes
    // is accepted.
    if (text.size() + static_cast<std::size_t>(count) > limit) {
      error = what + " is longer than " + std::to_string(limit) + " bytes";
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  // A failure part way through leaves no partial text behind.
  if (!error.empty()) text.clear();
  return error;
}

}  // namespace zam::platform
