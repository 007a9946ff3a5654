#include "progfiles/BinaryFiles.h"

#include <array>

namespace zam::progfiles {

std::uint16_t StoreBytes(cpu::SimMemory& memory, std::uint16_t address, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) memory.Write(address++, bytes[i]);
  return address;
}

FileResult LoadBinaryImage(std::string_view name, cpu::SimMemory& memory, std::uint16_t address) {
  FileResult result;
  platform::ByteReader reader;
  // Only regular files: a device could deliver bytes without end.
  if (const platform::FileError error = reader.Open(name)) {
    result.status = FileResult::Status::NotOpened;
    result.error = error;
    return result;
  }
  std::array<std::uint8_t, 4096> buffer{};
  while (const std::size_t count = reader.Read(buffer.data(), buffer.size())) {
    address = StoreBytes(memory, address, buffer.data(), count);
    result.bytes += count;
  }
  if (reader.Error() != 0) {
    result.status = FileResult::Status::ReadFailed;
    result.error = reader.Error();
  }
  return result;
}

std::vector<std::uint8_t> MemoryStretch(const cpu::SimMemory& memory, std::uint16_t start, std::uint16_t offset) {
  // Addresses wrap here as everywhere: a stretch that runs past FFFF goes on at 0000, so that
  // loading the file at start gives the same memory back.
  std::vector<std::uint8_t> bytes(std::size_t{offset} + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = memory.Read(static_cast<std::uint16_t>(start + i));
  return bytes;
}

FileResult WriteBinaryImage(std::string_view name, const cpu::SimMemory& memory, std::uint16_t start,
                            std::uint16_t offset) {
  FileResult result;
  const std::vector<std::uint8_t> bytes = MemoryStretch(memory, start, offset);
  // Written beside the old file and put in its place only when whole; the old file becomes the
  // backup at that moment, and when it cannot, it stays as it is.
  platform::FileReplacement file;
  platform::FileError error = file.Open(name, platform::Backup::Keep);
  if (error == 0) {
    file.Write(bytes.data(), bytes.size());
    error = file.Commit();
  }
  if (error != 0) {
    result.status = file.BackupFailed() ? FileResult::Status::BackupFailed : FileResult::Status::WriteFailed;
    result.error = error;
    return result;
  }
  result.bytes = bytes.size();
  return result;
}

}  // namespace zam::progfiles
