// Text in code page 437 and UTF-8: the characters a file's bytes decode to, the bytes they encode
// to again, and file names as the host spells them. The code page 437 table is checked against
// the C library's own converter (iconv's CP437), an independent source.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zam::platform;

namespace {

// iconv's conversion of the whole text; empty with `ok` false when it has none.
std::string Iconv(const char* from, const char* to, std::string_view text, bool& ok) {
  ok = false;
  iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(text);
  std::string out(text.size() * 4 + 4, '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  ok = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(converter);
  out.resize(out.size() - outLeft);
  return out;
}

// The file name encoding for one test, the default again afterwards.
struct NameEncoding {
  explicit NameEncoding(TextEncoding encoding) { SetFileNameEncoding(encoding); }
  ~NameEncoding() { SetFileNameEncoding(TextEncoding::Cp437); }
};

TEST(TextEncoding, EveryCodePage437ByteIsTheCharacterIconvGivesForIt) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  bool ok = false;
  const std::string utf8 = Iconv("CP437", "UTF-8", all, ok);
  if (!ok) GTEST_SKIP() << "the C library has no CP437 converter";
  // Written out: each byte as the character iconv makes of it (ASCII and controls unchanged).
  EXPECT_EQ(Cp437ToText(all, TextEncoding::Utf8), utf8);
  // Read back: each of those characters is its byte again.
  const TextString characters = DecodeText(utf8, TextEncoding::Utf8);
  ASSERT_EQ(characters.size(), 256u);
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(characters[static_cast<std::size_t>(byte)], TextChar(byte));
  EXPECT_EQ(TextToCp437(utf8, TextEncoding::Utf8), all);
}

TEST(TextEncoding, WhatUtf8BytesDecodeTo) {
  struct Case {
    const char* name;
    std::string bytes;
    TextString characters;
  };
  // clang-format off
  const Case cases[] = {
      {"ASCII and controls",     "A\t\x1A\x7F\r",       {'A', 9, 0x1A, 0x7F, '\r'}},
      {"umlauts",                "Z\xC3\xA4hler",       {'Z', 0x84, 'h', 'l', 'e', 'r'}},
      {"box drawing, no-break",  "\xE2\x94\x80\xC2\xA0", {0xC4, 0xFF}},
      {"euro, arrow, emoji",     "\xE2\x82\xAC\xE2\x86\x92\xF0\x9F\x98\x80",
                                 {kForeign + 0x20AC, kForeign + 0x2192, kForeign + 0x1F600}},
      {"smiley is no control",   "\xE2\x98\xBA",        {kForeign + 0x263A}},
      {"beta is no sharp s",     "\xCE\xB2",            {kForeign + 0x03B2}},
      {"code page 437 umlaut",   "Z\x84hler",           {'Z', kRawByte + 0x84, 'h', 'l', 'e', 'r'}},
      {"cut sequence",           "\xC3",                {kRawByte + 0xC3}},
      {"cut before ASCII",       "\xE2\x82" "A",        {kRawByte + 0xE2, kRawByte + 0x82, 'A'}},
      {"overlong slash",         "\xC0\xAF",            {kRawByte + 0xC0, kRawByte + 0xAF}},
      {"overlong three bytes",   "\xE0\x80\xAF",        {kRawByte + 0xE0, kRawByte + 0x80, kRawByte + 0xAF}},
      {"surrogate",              "\xED\xA0\x80",        {kRawByte + 0xED, kRawByte + 0xA0, kRawByte + 0x80}},
      {"above 10FFFF",           "\xF4\x90\x80\x80",    {kRawByte + 0xF4, kRawByte + 0x90, kRawByte + 0x80, kRawByte + 0x80}},
      {"highest code point",     "\xF4\x8F\xBF\xBF",    {kForeign + 0x10FFFF}},
      {"byte order mark",        "\xEF\xBB\xBF",        {kForeign + 0xFEFF}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeText(c.bytes, TextEncoding::Utf8), c.characters) << c.name;
    EXPECT_EQ(EncodeText(c.characters, TextEncoding::Utf8), c.bytes) << c.name;
  }
}

TEST(TextEncoding, AnyBytesComeBackExactly) {
  std::mt19937 random(27);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 40), '\0');
    // Half of the rounds from the bytes that UTF-8 sequences are made of.
    for (char& c : bytes) c = static_cast<char>(round % 2 == 0 ? random() : 0x80 + random() % 0x78);
    EXPECT_EQ(EncodeText(DecodeText(bytes, TextEncoding::Utf8), TextEncoding::Utf8), bytes) << round;
    EXPECT_EQ(EncodeText(DecodeText(bytes, TextEncoding::Cp437), TextEncoding::Cp437), bytes) << round;
    EXPECT_EQ(DecodeText(bytes, TextEncoding::Cp437).size(), bytes.size());
    bool ok = false;
    Iconv("UTF-8", "UTF-32LE", bytes, ok);
    EXPECT_EQ(IsValidUtf8(bytes), ok) << round;  // iconv refuses exactly what is not UTF-8
  }
}

TEST(TextEncoding, OneCodePage437ByteForEachCharacter) {
  // For the assembler: what has a byte is that byte, a raw byte stays, the rest is the placeholder,
  // and no foreign character becomes a control byte.
  EXPECT_EQ(TextToCp437("DB '\xC3\x84', 'x' ; \xE2\x82\xAC \xE2\x86\x92 \xCE\xB2 \x84", TextEncoding::Utf8),
            "DB '\x8E', 'x' ; \xFE \xFE \xE1 \x84");
  EXPECT_EQ(TextToCp437("\xE2\x98\xBA\xE2\x99\xAA\xE2\x97\x99", TextEncoding::Utf8), "\xFE\xFE\xFE");
  EXPECT_EQ(TextToCp437("Z\x84hler\x1A", TextEncoding::Cp437), "Z\x84hler\x1A");
  // On the screen a foreign character takes the cell whose glyph it is, a control byte's too.
  EXPECT_EQ(GlyphOf(kForeign + 0x263A), 0x01);
  EXPECT_EQ(GlyphOf(kForeign + 0x2192), 0x1A);
  EXPECT_EQ(GlyphOf(kForeign + 0x20AC), kPlaceholder);
  EXPECT_TRUE(LacksGlyph(kForeign + 0x20AC));
  EXPECT_FALSE(LacksGlyph(kForeign + 0x263A));
  EXPECT_FALSE(LacksGlyph(0x84));
  EXPECT_EQ(GlyphOf(kRawByte + 0x84), 0x84);
  EXPECT_EQ(Cp437ToText("\x9A"
                        "bung\x1A",
                        TextEncoding::Utf8),
            "\xC3\x9C"
            "bung\x1A");
}

TEST(TextEncoding, LetterCaseBeyondAscii) {
  EXPECT_EQ(FoldLetterCase('A'), TextChar('a'));
  EXPECT_EQ(FoldLetterCase(0x9A), TextChar(0x81));                        // Ü ü
  EXPECT_EQ(FoldLetterCase(0x8E), TextChar(0x84));                        // Ä ä
  EXPECT_EQ(FoldLetterCase(kForeign + 0xC0), TextChar(0x85));             // À (not in the code page) à
  EXPECT_EQ(FoldLetterCase(kForeign + 0xD7), TextChar(kForeign + 0xD7));  // the multiplication sign
  EXPECT_EQ(FoldLetterCase(0xE1), TextChar(0xE1));                        // ß
  EXPECT_EQ(FoldLetterCase(kRawByte + 0x9A), TextChar(kRawByte + 0x9A));
}

struct Utf8HostNames : ::testing::Test {
  const zam::testing::ScratchFolder folder{"zam-names-", zam::testing::ScratchFolder::Cwd::Enter};
  static void Write(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

TEST_F(Utf8HostNames, TypedNamesOpenTheFileTheHostSpellsInUtf8) {
  Write(folder /
            "\xC3\x9C"
            "bung.zam",
        "x");  // Übung.zam
  fs::create_directory(folder /
                       "\xC3\x9C"
                       "bungen");
  {
    const NameEncoding utf8(TextEncoding::Utf8);
    // Typed in code page 437 (Ü is 9A, ü 81), upper-cased in the ASCII letters as command words are.
    EXPECT_EQ(ResolvePath("\x9A"
                          "BUNG.ZAM"),
              "\xC3\x9C"
              "bung.zam");
    EXPECT_EQ(ResolvePath("\x81"
                          "bung.zam"),
              "\xC3\x9C"
              "bung.zam");  // ü matches Ü
    EXPECT_EQ(ResolvePath("\x81"
                          "BUNGEN\\NEU.ZAM"),
              "\xC3\x9C"
              "bungen/NEU.ZAM");
    EXPECT_TRUE(
        FileExists("\x9A"
                   "bung.zam"));
    // A new file is spelt in UTF-8; a name that is UTF-8 already is the host's own.
    EXPECT_EQ(ResolvePath("Z\x84HLER.ZAM"), "Z\xC3\xA4HLER.ZAM");
    EXPECT_EQ(ResolvePath("\xC3\x9C"
                          "bung.zam"),
              "\xC3\x9C"
              "bung.zam");
    EXPECT_EQ(ResolvePath((folder.path() / "\xC3\x9C"
                                           "bung.zam")
                              .string()),
              (folder.path() / "\xC3\x9C"
                               "bung.zam")
                  .string());
    FileReplacement file;
    ASSERT_EQ(file.Open("\x99L.TXT", Backup::Keep), 0);  // ÖL.TXT
    file.Write("neu");
    ASSERT_EQ(file.Commit(), 0);
    EXPECT_TRUE(fs::exists(folder / "\xC3\x96L.TXT"));
    // The screen shows the host's spelling in its characters, a typed name as typed.
    EXPECT_EQ(ShownFileName("/home/J\xC3\xBCrgen/ZAM.DOC"), "/home/J\x81rgen/ZAM.DOC");
    EXPECT_EQ(ShownFileName("\x9A"
                            "BUNG.ZAM"),
              "\x9A"
              "BUNG.ZAM");
  }
  EXPECT_EQ(ShownFileName("J\xC3\xBCrgen"), "J\xC3\xBCrgen");  // without the key: its bytes
  // Without the key a name is its bytes, as before: Ü typed is the byte 9A.
  EXPECT_EQ(ResolvePath("\x9A"
                        "BUNG.ZAM"),
            "\x9A"
            "BUNG.ZAM");
  EXPECT_FALSE(
      FileExists("\x9A"
                 "bung.zam"));
  EXPECT_EQ(ResolvePath("\xC3\xBC"
                        "BUNG.ZAM"),
            "\xC3\xBC"
            "BUNG.ZAM");  // ü is not Ü either
}

}  // namespace
