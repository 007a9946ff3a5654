/*
 * Converts between record fields and a line of hexadecimal text. Both directions add up the
 * record's bytes as they pass: the writer appends the byte that brings the sum to 0 modulo 256,
 * the reader adds the received checksum and tests for 0. The reader consumes its text view through
 * TakeField, so the order of those calls is the record layout.
 */
#include "common/HexFormat.h"

#include <algorithm>

#include "common/Format.h"
#include "common/Numbers.h"

namespace zam::common {

namespace {

// Takes `digits` hexadecimal digits from the front of `line`; false when the line ends first or a
// character is not a digit.
bool TakeField(std::string_view& line, std::size_t digits, unsigned& value) {
  if (line.size() < digits) return false;
  value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int digit = common::HexDigitValue(line[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  line.remove_prefix(digits);
  return true;
}

}  // namespace

std::string FormatHexRecord(std::uint8_t recordType, std::uint16_t address, const std::uint8_t* bytes,
                            std::size_t count) {
  count = std::min(count, kMaxRecordBytes);
  unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFFu) + recordType;
  std::string line =
      ":" + common::HexByte(static_cast<unsigned>(count)) + common::HexWord(address) + common::HexByte(recordType);
  for (std::size_t i = 0; i < count; ++i) {
    line += common::HexByte(bytes[i]);
    sum += bytes[i];
  }
  // Count 0, address 0 and type 1 sum to 1 and give FF; a low byte of 0 gives 100 hex, which
  // HexByte cuts to 00.
  line += common::HexByte(0x100u - (sum & 0xFFu));
  return line;
}

bool ParseHexRecord(std::string_view line, HexRecord& record) {
  if (!line.empty()) line.remove_prefix(1);
  unsigned count = 0, address = 0, type = 0;
  if (!TakeField(line, 2, count) || !TakeField(line, 4, address) || !TakeField(line, 2, type)) return false;
  // The record is filled as decoding proceeds, so after a false return it may hold part of a line.
  record.count = static_cast<std::uint16_t>(count);
  record.loadAddress = static_cast<std::uint16_t>(address);
  record.recordType = static_cast<std::uint8_t>(type);
  unsigned sum = count + (address >> 8) + (address & 0xFFu) + type;
  // Two digits cap count at 255, the size of data.
  for (unsigned i = 0; i < count; ++i) {
    unsigned byte = 0;
    if (!TakeField(line, 2, byte)) return false;
    record.data[i] = static_cast<std::uint8_t>(byte);
    sum += byte;
  }
  unsigned checksum = 0;
  if (!TakeField(line, 2, checksum)) return false;
  record.checksumSum = static_cast<std::uint8_t>(sum + checksum);
  return record.checksumSum == 0;
}

}  // namespace zam::common
