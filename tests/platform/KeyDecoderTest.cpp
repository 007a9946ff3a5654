// The key decoder against tables of the byte sequences that terminals send (xterm, VT220, SS3,
// rxvt, the Linux console) and the keys a PC keyboard gives for the same key presses. Every row is
// decoded three ways: in one piece, one byte at a time, and split in two at every position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyDecoder.h"

namespace zam::platform {
namespace {

using Keys = std::vector<KeyCode>;

KeyCode Byte(std::uint8_t byte) { return {byte, 0}; }
KeyCode Scan(std::uint8_t scanCode) { return {0, scanCode}; }

std::string Describe(const Keys& keys) {
  std::string text;
  for (const KeyCode& key : keys)
    text += key.IsExtended() ? "(0," + std::to_string(key.scanCode) + ") " : std::to_string(key.byte) + " ";
  return text.empty() ? "(none)" : text;
}

std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == 0x1B)
      text += "ESC ";
    else if (c < 0x20 || c >= 0x7F)
      text += "\\x" + std::to_string(c) + " ";
    else
      text += static_cast<char>(c);
  }
  return text;
}

Keys Drain(KeyDecoder& decoder) {
  Keys keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

// Feeds the pieces one after another and collects every key.
Keys Decode(const std::vector<std::string>& pieces) {
  KeyDecoder decoder;
  Keys keys;
  for (const std::string& piece : pieces) {
    decoder.Feed(piece);
    for (const KeyCode& key : Drain(decoder)) keys.push_back(key);
  }
  EXPECT_FALSE(decoder.Pending()) << "bytes left over after " << Printable(pieces.empty() ? "" : pieces[0]);
  return keys;
}

struct Row {
  std::string bytes;
  Keys expected;
};

void CheckTable(const std::vector<Row>& table) {
  for (const Row& row : table) {
    const std::string name = Printable(row.bytes);
    EXPECT_EQ(Describe(Decode({row.bytes})), Describe(row.expected)) << "in one piece: " << name;
    std::vector<std::string> single;
    for (char c : row.bytes) single.emplace_back(1, c);
    EXPECT_EQ(Describe(Decode(single)), Describe(row.expected)) << "byte by byte: " << name;
    for (std::size_t split = 1; split < row.bytes.size(); ++split)
      EXPECT_EQ(Describe(Decode({row.bytes.substr(0, split), row.bytes.substr(split)})), Describe(row.expected))
          << "split after " << split << ": " << name;
  }
}

TEST(KeyDecoder, PlainBytes) {
  CheckTable({
      {"a", {Byte('a')}},
      {"Q", {Byte('Q')}},
      {"\x7f", {Byte(8)}},  // the terminal's Backspace
      {"\x08", {Byte(8)}},
      {"\r", {Byte(13)}},
      {"\n", {Byte(13)}},
      {"\t", {Byte(9)}},
      {"\x03", {Byte(3)}},                 // Ctrl-C is a key, not a signal
      {"\x11\x13", {Byte(17), Byte(19)}},  // Ctrl-Q, Ctrl-S reach the editor
      {"\x1a", {Byte(26)}},
      {std::string(1, '\0'), {Scan(3)}},  // Ctrl-@ as the PC gives it
      {"ab\r", {Byte('a'), Byte('b'), Byte(13)}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysInEveryForm) {
  CheckTable({
      // xterm normal cursor mode
      {"\x1b[A", {Scan(72)}},
      {"\x1b[B", {Scan(80)}},
      {"\x1b[C", {Scan(77)}},
      {"\x1b[D", {Scan(75)}},
      {"\x1b[H", {Scan(71)}},
      {"\x1b[F", {Scan(79)}},
      // application cursor mode (SS3)
      {"\x1bOA", {Scan(72)}},
      {"\x1bOB", {Scan(80)}},
      {"\x1bOC", {Scan(77)}},
      {"\x1bOD", {Scan(75)}},
      {"\x1bOH", {Scan(71)}},
      {"\x1bOF", {Scan(79)}},
      // VT220 editing keypad, with the Linux console's and rxvt's Home and End
      {"\x1b[1~", {Scan(71)}},
      {"\x1b[2~", {Scan(82)}},
      {"\x1b[3~", {Scan(83)}},
      {"\x1b[4~", {Scan(79)}},
      {"\x1b[5~", {Scan(73)}},
      {"\x1b[6~", {Scan(81)}},
      {"\x1b[7~", {Scan(71)}},
      {"\x1b[8~", {Scan(79)}},
      // Shift-Tab
      {"\x1b[Z", {Scan(15)}},
      // Shift with a cursor key is the plain key (xterm and rxvt forms)
      {"\x1b[1;2A", {Scan(72)}},
      {"\x1b[a", {Scan(72)}},
      {"\x1b[2;2~", {Scan(82)}},
  });
}

TEST(KeyDecoder, CtrlWithEditingKeys) {
  CheckTable({
      {"\x1b[1;5D", {Scan(115)}},
      {"\x1b[1;5C", {Scan(116)}},
      {"\x1b[1;5H", {Scan(119)}},
      {"\x1b[1;5F", {Scan(117)}},
      {"\x1b[5;5~", {Scan(132)}},
      {"\x1b[6;5~", {Scan(118)}},
      {"\x1b[1;5~", {Scan(119)}},  // VT220 Home with Ctrl
      {"\x1b[4;5~", {Scan(117)}},
      {"\x1bO5D", {Scan(115)}},  // an old xterm's SS3 form
      // rxvt: SS3 a..d for Ctrl with arrows, ^ instead of ~ for Ctrl
      {"\x1bOd", {Scan(115)}},
      {"\x1bOc", {Scan(116)}},
      {"\x1b[5^", {Scan(132)}},
      {"\x1b[6^", {Scan(118)}},
      {"\x1b[7^", {Scan(119)}},
      {"\x1b[8^", {Scan(117)}},
      // Ctrl-Shift counts as Ctrl
      {"\x1b[1;6D", {Scan(115)}},
  });
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
  CheckTable({
      {"\x1bOP", {Scan(59)}},
      {"\x1bOQ", {Scan(60)}},
      {"\x1bOR", {Scan(61)}},
      {"\x1bOS", {Scan(62)}},
      {"\x1b[11~", {Scan(59)}},
      {"\x1b[12~", {Scan(60)}},
      {"\x1b[13~", {Scan(61)}},
      {"\x1b[14~", {Scan(62)}},
      {"\x1b[15~", {Scan(63)}},
      {"\x1b[17~", {Scan(64)}},
      {"\x1b[18~", {Scan(65)}},
      {"\x1b[19~", {Scan(66)}},
      {"\x1b[20~", {Scan(67)}},
      {"\x1b[21~", {Scan(68)}},
      // Linux console F1..F5
      {"\x1b[[A", {Scan(59)}},
      {"\x1b[[B", {Scan(60)}},
      {"\x1b[[C", {Scan(61)}},
      {"\x1b[[D", {Scan(62)}},
      {"\x1b[[E", {Scan(63)}},
      // with modifiers: Shift 84.., Ctrl 94.., Alt 104..
      {"\x1b[1;2P", {Scan(84)}},
      {"\x1b[1;5P", {Scan(94)}},
      {"\x1b[1;3P", {Scan(104)}},
      {"\x1b[15;5~", {Scan(98)}},
      {"\x1b[21;3~", {Scan(113)}},
      {"\x1b[21;2~", {Scan(93)}},
  });
}

TEST(KeyDecoder, AltWithLettersAndDigits) {
  CheckTable({
      {"\x1bp", {Scan(25)}},
      {"\x1bP", {Scan(25)}},
      {"\x1b"
       "d",
       {Scan(32)}},
      {"\x1bq", {Scan(16)}},
      {"\x1bz", {Scan(44)}},
      {"\x1bm", {Scan(50)}},
      {"\x1b"
       "a",
       {Scan(30)}},
      {"\x1bl", {Scan(38)}},
      {"\x1b"
       "1",
       {Scan(120)}},
      {"\x1b"
       "9",
       {Scan(128)}},
      {"\x1b"
       "0",
       {Scan(129)}},
      // xterm's modifyOtherKeys and the CSI u form
      {"\x1b[27;3;112~", {Scan(25)}},
      {"\x1b[100;3u", {Scan(32)}},
      {"\x1b[112;5u", {Byte(16)}},  // Ctrl-P in the CSI u form
      // the PC has no Alt code for punctuation or Backspace: dropped, not typed
      {"\x1b.", {}},
      {"\x1b\x7f", {}},
  });
}

TEST(KeyDecoder, KeysThatOnlyTheEnhancedKeyboardHasAreDropped) {
  CheckTable({
      {"\x1b[1;5A", {}},  // Ctrl-Up
      {"\x1b[1;3D", {}},  // Alt-Left
      {"\x1b[23~", {}},   // F11
      {"\x1b[24~", {}},   // F12
      {"\x1b[3;5~", {}},  // Ctrl-Del
  });
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  CheckTable({
      {"\x1b[?1;2cx", {Byte('x')}},     // a device attributes answer
      {"\x1b[12;40Rx", {Byte('x')}},    // a cursor position report, not Ctrl-F3
      {"\x1b[<0;10;5Mx", {Byte('x')}},  // an SGR mouse report
      {"\x1b[200~x", {Byte('x')}},      // bracketed paste start
      {"\x1b[99~x", {Byte('x')}},
      {"\x1b[1;5Gx", {Byte('x')}},
      {"\x1bO5Zx", {Byte('x')}},
      {"\x1b[[Zx", {Byte('x')}},
      {"\x1b[" + std::string(100, '1') + "~x", {Byte('x')}},  // longer than any real key
      // a sequence cut short by the next one: only the complete one counts
      {"\x1b[1\x1b[B", {Scan(80)}},
      // sequences and text in one read
      {"\x1b[Ahi\x1b[B", {Scan(72), Byte('h'), Byte('i'), Scan(80)}},
  });
}

TEST(KeyDecoder, Utf8CharactersOfTheCodePage) {
  CheckTable({
      {"\xc3\xa4", {Byte(0x84)}},      // ä
      {"\xc3\xb6", {Byte(0x94)}},      // ö
      {"\xc3\xbc", {Byte(0x81)}},      // ü
      {"\xc3\x84", {Byte(0x8E)}},      // Ä
      {"\xc3\x96", {Byte(0x99)}},      // Ö
      {"\xc3\x9c", {Byte(0x9A)}},      // Ü
      {"\xc3\x9f", {Byte(0xE1)}},      // ß
      {"\xc3\xa9", {Byte(0x82)}},      // é
      {"\xc2\xbd", {Byte(0xAB)}},      // ½
      {"\xe2\x96\x91", {Byte(0xB0)}},  // ░, a three-byte character
      {"M\xc3\xa4rz", {Byte('M'), Byte(0x84), Byte('r'), Byte('z')}},
  });
}

TEST(KeyDecoder, Utf8CharactersWithoutACodePageByteAreDropped) {
  CheckTable({
      {"\xe2\x82\xac"
       "x",
       {Byte('x')}},  // € is not in code page 437
      {"\xf0\x9f\x98\x80"
       "x",
       {Byte('x')}},  // a four-byte emoji
      {"\xe2\x98\xba"
       "x",
       {Byte('x')}},                   // ☺ must not act as Ctrl-A
      {"\xc3(", {Byte('(')}},          // a lead byte without its continuation
      {"\x80x", {Byte('x')}},          // a stray continuation byte
      {"\xc0\xafx", {Byte('x')}},      // an overlong '/'
      {"\xed\xa0\x80x", {Byte('x')}},  // a UTF-16 surrogate
      {"\x1b\xc3\xa4x", {Byte('x')}},  // Alt with ä: no PC key
  });
}

// The decoder cannot tell a lone Esc from the start of a sequence until its caller says that no
// further byte came in time.
TEST(KeyDecoder, LoneEscapeNeedsTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.TimeoutMilliseconds(), 30);
  decoder.Timeout();
  EXPECT_EQ(Describe(Drain(decoder)), Describe({Byte(27)}));
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.TimeoutMilliseconds(), 0);

  // Two Escs: the first is certain at once, the second waits.
  decoder.Feed("\x1b\x1b");
  EXPECT_EQ(Describe(Drain(decoder)), Describe({Byte(27)}));
  decoder.Timeout();
  EXPECT_EQ(Describe(Drain(decoder)), Describe({Byte(27)}));

  // Esc, Esc and a sequence: Esc, then the key.
  decoder.Feed("\x1b\x1b[A");
  EXPECT_EQ(Describe(Drain(decoder)), Describe({Byte(27), Scan(72)}));
}

TEST(KeyDecoder, TimeoutEndsUnfinishedKeys) {
  struct Case {
    std::string bytes;
    Keys expected;
  };
  const std::vector<Case> cases = {
      {"\x1bO", {Scan(24)}},  // Alt-O, since no final byte came
      {"\x1b[", {}},         {"\x1b[1;", {}}, {"\x1b[[", {}}, {"\xc3", {}}, {"\xe2\x96", {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    EXPECT_TRUE(decoder.Pending()) << Printable(c.bytes);
    EXPECT_GT(decoder.TimeoutMilliseconds(), 0) << Printable(c.bytes);
    decoder.Timeout();
    EXPECT_EQ(Describe(Drain(decoder)), Describe(c.expected)) << Printable(c.bytes);
    decoder.Feed("z");  // the decoder is back between keys
    EXPECT_EQ(Describe(Drain(decoder)), Describe({Byte('z')})) << Printable(c.bytes);
  }
}

}  // namespace
}  // namespace zam::platform
