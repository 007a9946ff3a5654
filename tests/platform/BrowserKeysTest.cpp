// Keys of the web page's terminal widget: each delivery (a key press, a paste) is decoded whole,
// and the chords the browser keeps for itself arrive through their Alt alternatives. The bytes are
// what xterm-compatible widgets send for the key presses (xterm's own control sequences).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BrowserKeys.h"

namespace zam::platform {
namespace {

using Keys = std::vector<KeyCode>;

KeyCode Byte(std::uint8_t byte) { return {byte, 0}; }
KeyCode Scan(std::uint8_t scanCode) { return {0, scanCode}; }

struct Piece {
  std::string bytes;
  Delivery delivery;
};

Keys Decode(const std::vector<Piece>& pieces) {
  BrowserKeys keys;
  Keys result;
  for (const Piece& piece : pieces) {
    keys.Feed(piece.bytes, piece.delivery);
    while (keys.HasKey()) result.push_back(keys.TakeKey());
  }
  return result;
}

TEST(BrowserKeysTest, EachDeliveryIsDecodedWhole) {
  struct Row {
    const char* what;
    std::vector<Piece> pieces;
    Keys expected;
  };
  const std::vector<Row> rows = {
      {"Esc key alone", {{"\x1b", Delivery::Complete}}, {Byte(27)}},
      {"Esc, then Esc", {{"\x1b", Delivery::Complete}, {"\x1b", Delivery::Complete}}, {Byte(27), Byte(27)}},
      {"F1 in SS3 form", {{"\x1bOP", Delivery::Complete}}, {Scan(scan::kF1)}},
      {"F10", {{"\x1b[21~", Delivery::Complete}}, {Scan(scan::kF10)}},
      {"Ctrl-Left", {{"\x1b[1;5D", Delivery::Complete}}, {Scan(scan::kCtrlLeft)}},
      {"Alt-X stays Alt-X", {{"\x1bx", Delivery::Complete}}, {Scan(scan::kAltX)}},
      {"a paste of letters and Enter",
       {{"MOV A,B\r", Delivery::Complete}},
       {Byte('M'), Byte('O'), Byte('V'), Byte(' '), Byte('A'), Byte(','), Byte('B'), Byte(13)}},
      {"a sequence split over two pieces of one delivery",
       {{"\x1b[", Delivery::Partial}, {"A", Delivery::Complete}},
       {Scan(scan::kUp)}},
      {"a German letter in UTF-8", {{"\xc3\xa4", Delivery::Complete}}, {Byte(0x84)}},
      {"Backspace (DEL)", {{"\x7f", Delivery::Complete}}, {Byte(8)}},
  };
  for (const Row& row : rows) EXPECT_EQ(Decode(row.pieces), row.expected) << row.what;
}

TEST(BrowserKeysTest, AnUnfinishedPieceWaitsForTheRestOfItsDelivery) {
  BrowserKeys keys;
  keys.Feed("\x1b", Delivery::Partial);
  EXPECT_FALSE(keys.HasKey());  // could still be the start of a sequence
  keys.Feed("OQ", Delivery::Complete);
  ASSERT_TRUE(keys.HasKey());
  EXPECT_EQ(keys.TakeKey(), Scan(scan::kF2));
  EXPECT_FALSE(keys.HasKey());
}

TEST(BrowserKeysTest, TheBrowsersReservedChordsHaveAltAlternatives) {
  // Alt with W, N and T (either letter case) stand for Ctrl-W, Ctrl-N and Ctrl-T, which the browser
  // takes for itself; the Ctrl chords that do arrive (full screen with the keyboard lock) stay.
  const std::vector<std::pair<std::string, KeyCode>> rows = {
      {"\x1bw", Byte(23)}, {"\x1bW", Byte(23)}, {"\x1bn", Byte(14)},          {"\x1bN", Byte(14)},
      {"\x1bt", Byte(20)}, {"\x1bT", Byte(20)}, {"\x17", Byte(23)},           {"\x0e", Byte(14)},
      {"\x14", Byte(20)},  {"w", Byte('w')},    {"\x1bq", Scan(scan::kAltQ)},
  };
  for (const auto& [bytes, expected] : rows) EXPECT_EQ(Decode({{bytes, Delivery::Complete}}), Keys{expected}) << bytes;
}

}  // namespace
}  // namespace zam::platform
