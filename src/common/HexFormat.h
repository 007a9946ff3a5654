// The Intel HEX record line, written and read in one place: ":" count, load address (high byte
// first), record type, the data bytes and a checksum that makes the sum of all bytes of the record
// 0 modulo 256, each byte as two hexadecimal digits. The writer uses upper-case digits; the reader
// takes either case. Records of any count up to 255 are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zam::common {

inline constexpr std::size_t kMaxRecordBytes = 255;
// The longest record line: the mark and 2 digits each for count, address (2 bytes), type, 255
// data bytes and the checksum.
inline constexpr std::size_t kMaxRecordLineLength = 1 + 2 * (1 + 2 + 1 + kMaxRecordBytes + 1);

// The decoded line.
struct HexRecord {
  std::uint16_t count = 0;
  std::uint16_t loadAddress = 0;
  std::uint8_t recordType = 0;
  std::array<std::uint8_t, kMaxRecordBytes> data{};
  std::uint8_t checksumSum = 0;  // the sum of every byte of the record, checksum included
};

// One record line without its line end. Only the first 255 bytes count if more are given.
std::string FormatHexRecord(std::uint8_t recordType, std::uint16_t address, const std::uint8_t* bytes,
                            std::size_t count);

// Decodes one line. The first character (the mark) is skipped without being looked at; each field
// must be complete hexadecimal digits; characters after the checksum are ignored. False when a
// field is missing or not hexadecimal, or the checksum does not add up.
bool ParseHexRecord(std::string_view line, HexRecord& record);

}  // namespace zam::common
