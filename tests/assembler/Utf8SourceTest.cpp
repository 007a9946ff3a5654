// Sources in UTF-8 (ZEICHENSATZ:UTF8): a program converted from code page 437 to UTF-8 by the C
// library's own converter assembles to the same bytes, the same HEX file and the same listing (in
// UTF-8, with LF), and its error columns count characters, in both syntaxes.
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "assembler/AssemblerTestSupport.h"
#include "assembler/LineSource.h"

namespace {

using zam::platform::TextEncoding;
using zam::testing::AssemblyFixture;
using zam::testing::SourceText;

// The text in the other code (iconv, an independent converter); false when the C library lacks one.
bool Iconv(const char* from, const char* to, std::string_view text, std::string& out) {
  iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(text);
  out.assign(text.size() * 4 + 4, '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const bool ok = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(converter);
  out.resize(out.size() - outLeft);
  return ok;
}

std::string WithLf(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Assembled {
  std::vector<std::uint8_t> memory;
  int errors = 0;
  std::string listing;
  std::string hex;
};

class Utf8Source : public AssemblyFixture {
 protected:
  Assembled AssembleAs(std::string_view text, TextEncoding encoding, zam::assembler::Syntax syntax) {
    for (int address = 0; address < 0x10000; ++address)
      memory.Write(static_cast<std::uint16_t>(address), zam::testing::kUntouched);
    assembler.SetSyntax(syntax);
    assembler.SetTextEncoding(encoding);
    WriteFile("PROG.ZAM", text);
    Assembled result;
    result.errors = AssembleFile("PROG.ZAM").errorCount;
    result.memory = MemoryAt(0, 0x10000);
    result.listing = ReadFile("PROG.LST");
    result.hex = ReadFile("PROG.HEX");
    return result;
  }

  // The error lines of the listing (either line end) as "column,line:message".
  std::vector<std::string> ListedErrors() const {
    std::vector<std::string> summary;
    const std::string listing = ReadFile("PROG.LST");
    for (std::size_t start = 0, end; start < listing.size(); start = end + 1) {
      end = std::min(listing.find('\n', start), listing.size());
      std::string line = listing.substr(start, end - start);
      if (line.ends_with('\r')) line.pop_back();
      if (const auto error = zam::assembler::ParseErrorLine(line))
        summary.push_back(std::to_string(error->column) + "," + std::to_string(error->lineNumber) + ":" +
                          error->message);
    }
    return summary;
  }

  // The program in code page 437, and converted to UTF-8, give the same results.
  void ExpectSameProgram(const std::string& name, const std::string& cp437, zam::assembler::Syntax syntax) {
    SCOPED_TRACE(name);
    std::string utf8;
    ASSERT_TRUE(Iconv("CP437", "UTF-8", cp437, utf8));
    const Assembled old = AssembleAs(cp437, TextEncoding::Cp437, syntax);
    const Assembled now = AssembleAs(utf8, TextEncoding::Utf8, syntax);
    EXPECT_EQ(now.errors, old.errors);
    EXPECT_TRUE(now.memory == old.memory);
    EXPECT_EQ(now.hex, old.hex);
    std::string listing;
    ASSERT_TRUE(Iconv("CP437", "UTF-8", old.listing, listing));
    EXPECT_EQ(now.listing, WithLf(listing));
  }
};

TEST_F(Utf8Source, TheSameProgramInBothEncodingsGivesTheSameBytes) {
  std::string test;
  if (!Iconv("CP437", "UTF-8", "x", test)) GTEST_SKIP() << "the C library has no CP437 converter";
  using zam::assembler::Syntax;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZAM_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".ZAM" && entry.path().filename() != "CONFIG.ZAM")
      ExpectSameProgram(entry.path().filename().string(), ReadWhole(entry.path()), Syntax::Standard);
  // Umlauts and box drawing in comments and labels, a tab, and an error after an umlaut (its
  // column counts characters).
  const std::string standard = SourceText({
      "; Z\x84hler f\x81r \x9A"
      "bungen \xC4\xC4 \xE1",
      "\tORG\t1000H",
      "\tMVI A,5\t; \x99l",
      "\tDB 1 2 \x84 3",
      "Z\x84HLER: HLT",
      "\tEND",
  });
  ExpectSameProgram("standard", standard, Syntax::Standard);
  // Strings with umlauts in the extended syntax, and an error after them.
  const std::string extended = SourceText({
      "// Gr\x81\xE1"
      "e an \x99sterreich",
      "        ORG 2000h",
      "msg:    db 'Gr\x81\xE1"
      "e', 0, '\x8E', '\x01' /* \xCD\xCD\xCD */",
      "        mvi a, '\x9A' + 1",
      "        db '\x84\x94', undefiniert",
  });
  ExpectSameProgram("extended", extended, Syntax::Extended);
}

TEST_F(Utf8Source, UmlautsAreTheirCodePage437BytesAndColumnsCountCharacters) {
  // The column of an error after two ASCII letters...
  AssembleAs("\tORG 1000H\n\tDB 'aa', #\n", TextEncoding::Cp437, zam::assembler::Syntax::Extended);
  ASSERT_EQ(ListedErrors().size(), 1u);
  const std::string ascii = ListedErrors()[0];
  // ... is the column after two umlauts written in UTF-8 as another editor saves them: Ä (C3 84) is
  // 8E, ö (C3 B6) 94, ß (C3 9F) E1.
  AssembleAs("\xEF\xBB\xBF\tORG 1000H\n\tDB '\xC3\x84\xC3\xB6\xC3\x9F'\n\tDB '\xC3\xA4\xC3\xA4', #\n\tEND\n",
             TextEncoding::Utf8, zam::assembler::Syntax::Extended);
  EXPECT_EQ(MemoryAt(0x1000, 3), (std::vector<std::uint8_t>{0x8E, 0x94, 0xE1}));
  ASSERT_EQ(ListedErrors().size(), 1u);
  EXPECT_EQ(ListedErrors()[0], "12,3" + ascii.substr(ascii.find(':')));
  EXPECT_EQ(ascii.substr(0, ascii.find(':')), "12,2");
  // The listing is UTF-8 with LF line ends, the source lines as they were (the byte order mark
  // before the first line is none of it).
  const std::string listing = ReadFile("PROG.LST");
  EXPECT_NE(listing.find("  \tDB '\xC3\x84\xC3\xB6\xC3\x9F'\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find('\r'), std::string::npos);
  EXPECT_EQ(listing.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST_F(Utf8Source, WhatCodePage437LacksAndBytesThatAreNoUtf8) {
  // A character the code page lacks is the placeholder, never a control byte ("→" is Ctrl-Z's
  // glyph, which would end nothing here); a byte that is no UTF-8 is its code page 437 byte (an
  // old file's umlaut).
  AssembleAs("\tORG 1000H\r\n\tDB '\xE2\x82\xAC\xE2\x86\x92\x84', 1 ; \xF0\x9F\x98\x80\r\n\tEND\r\n",
             TextEncoding::Utf8, zam::assembler::Syntax::Extended);
  EXPECT_EQ(MemoryAt(0x1000, 4), (std::vector<std::uint8_t>{0xFE, 0xFE, 0x84, 0x01}));
  EXPECT_TRUE(ListedErrors().empty());
  EXPECT_NE(ReadFile("PROG.LST").find("DB '\xE2\x96\xA0\xE2\x96\xA0\xC3\xA4', 1 ; \xE2\x96\xA0\n"), std::string::npos);
}

TEST_F(Utf8Source, IncludedFilesAreUtf8Too) {
  // The name as the source writes it, in UTF-8, is the host's spelling of the file.
  zam::platform::SetFileNameEncoding(TextEncoding::Utf8);
  WriteFile(
      "\xC3\x9C"
      "bung.inc",
      "\xEF\xBB\xBF; \xC3\x9C"
      "bung\n\tDB '\xC3\xB6'\n");
  AssembleAs(
      "\tORG 1000H\n\tINCLUDE '\xC3\x9C"
      "bung.inc'\n\tDB '\xC3\xA4'\n",
      TextEncoding::Utf8, zam::assembler::Syntax::Extended);
  zam::platform::SetFileNameEncoding(TextEncoding::Cp437);
  EXPECT_TRUE(ListedErrors().empty()) << ReadFile("PROG.LST");
  EXPECT_EQ(MemoryAt(0x1000, 2), (std::vector<std::uint8_t>{0x94, 0x84}));
}

TEST_F(Utf8Source, WithoutTheKeyASourceIsItsBytes) {
  AssembleAs("\tORG 1000H\r\n\tDB '\xC3\x84'\r\n\tEND\r\n", TextEncoding::Cp437, zam::assembler::Syntax::Extended);
  EXPECT_EQ(MemoryAt(0x1000, 2), (std::vector<std::uint8_t>{0xC3, 0x84}));
  EXPECT_NE(ReadFile("PROG.LST").find("DB '\xC3\x84'\r\n"), std::string::npos);
}

}  // namespace
