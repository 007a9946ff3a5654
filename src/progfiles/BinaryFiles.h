// Raw memory images: a file loaded byte for byte at an address (wrapping from FFFF to 0000,
// however long the file), and a stretch of memory written into a file (wrapping likewise), an older
// file of that name being kept as its .BAK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cpu/Machine.h"
#include "platform/Files.h"

namespace zam::progfiles {

struct FileResult {
  enum class Status {
    Done,
    NotOpened,     // a load: the file could not be opened (missing, not a regular file, no access)
    ReadFailed,    // a load: reading failed after `bytes` bytes had been stored
    BackupFailed,  // a write: the older file could not become its backup; it is as it was
    WriteFailed,   // a write: the file could not be created or written; an older one is as it was
  };
  Status status = Status::Done;
  platform::FileError error = 0;
  std::size_t bytes = 0;  // bytes loaded or written

  bool ok() const { return status == Status::Done; }
};

// Streams bytes into memory from address on, wrapping; returns the address after the last one.
std::uint16_t StoreBytes(cpu::SimMemory& memory, std::uint16_t address, const std::uint8_t* bytes, std::size_t count);

// Loads the whole file at address.
FileResult LoadBinaryImage(std::string_view name, cpu::SimMemory& memory, std::uint16_t address);

// The offset + 1 bytes from start on, in address order, wrapping from FFFF to 0000.
std::vector<std::uint8_t> MemoryStretch(const cpu::SimMemory& memory, std::uint16_t start, std::uint16_t offset);

// Writes the stretch start .. start + offset into the file, keeping an older file as its backup.
FileResult WriteBinaryImage(std::string_view name, const cpu::SimMemory& memory, std::uint16_t start,
                            std::uint16_t offset);

}  // namespace zam::progfiles
