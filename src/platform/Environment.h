// The program's environment on the host: its own directory, environment variables, the switch
// character, the memory the host can give, and the command interpreter for child programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace zam::platform {

// Directory of the running executable, with a trailing '/'; empty when it cannot be found.
std::string ExecutableDirectory();

std::optional<std::string> GetEnvironment(const char* name);

// The command-line switch character.
inline constexpr char kSwitchChar = '/';

// Bytes of memory the host says are available (MemAvailable), or 0 when it does not say.
std::uint64_t AvailableMemory();

// The program's view of its heap: how much it may take in one block and in all. A limit below the
// host's memory can be set (the scripted console's --heap-limit) to try out the shortage paths.
struct Heap {
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  std::size_t MaxAvail() const;  // largest block that can be asked for
  std::size_t MemAvail() const;  // all free memory
};

// The program break (the top of the heap), for the memory-shortage report.
std::uintptr_t ProgramBreak();

// The command interpreter: $COMSPEC, else $SHELL, else /bin/sh.
std::string CommandInterpreter();

// Reads a whole input named on the command line: a file by its host path (taken as it is, without
// the PC-style name matching of the program's own files), or standard input for "-". A name that
// is not a regular file (a directory, a device, a FIFO) is refused before it is opened, so that
// nothing hangs or reads without end; input longer than `limit` bytes is refused too. Returns
// an empty text on success, otherwise what went wrong.
std::string ReadCommandLineInput(const std::string& name, std::size_t limit, std::string& text);

}  // namespace zam::platform
