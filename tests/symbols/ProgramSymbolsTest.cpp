// The table of the loaded program's names and the addresses typed in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols/AddressWords.h"
#include "symbols/ProgramSymbols.h"

namespace {

using zam::symbols::AddressError;
using zam::symbols::ProgramSymbol;
using zam::symbols::ProgramSymbols;
using zam::symbols::SourceLine;
using zam::symbols::SymbolKind;

constexpr SymbolKind L = SymbolKind::Label;
constexpr SymbolKind Q = SymbolKind::Equate;

// A program: START 1000, SCHLEIFE 1002, ENDE 1010, two names at 2000 (an EQU and a label), the
// EQU names ADD (a word that is hexadecimal in KOMPATVAL) and FACH (hexadecimal in every mode),
// and a name longer than any screen column.
ProgramSymbols Program() {
  ProgramSymbols names;
  names.Replace({{"schleife", 0x1002, L},
                 {"START", 0x1000, L},
                 {"ENDE", 0x1010, L},
                 {"PUFFER", 0x2000, Q},
                 {"TABELLE", 0x2000, L},
                 {"ADD", 0x0010, Q},
                 {"FACH", 0x0020, Q},
                 {"EIN_SEHR_LANGER_NAME_DER_WEIT_UEBER_EINUNDDREISSIG_ZEICHEN_GEHT", 0x3000, L},
                 {"START", 0x4000, L}});
  return names;
}

TEST(ProgramSymbols, OrderLookupAndTheNameOfAnAddress) {
  const ProgramSymbols names = Program();
  // By value; at 2000 the label before the EQU name; the second START was dropped.
  std::vector<std::string> order;
  for (const ProgramSymbol& symbol : names.symbols()) order.push_back(symbol.name);
  EXPECT_EQ(order, (std::vector<std::string>{"ADD", "FACH", "START", "SCHLEIFE", "ENDE", "TABELLE", "PUFFER",
                                             "EIN_SEHR_LANGER_NAME_DER_WEIT_UEBER_EINUNDDREISSIG_ZEICHEN_GEHT"}));
  ASSERT_NE(names.Find("Schleife"), nullptr);
  EXPECT_EQ(names.Find("Schleife")->value, 0x1002);
  EXPECT_EQ(names.Find("START")->value, 0x1000);
  EXPECT_EQ(names.Find("EIN_SEHR_LANGER_NAME_DER_WEIT_UEBER_EINUNDDREISSIG_ZEICHEN_GEH"), nullptr);
  EXPECT_EQ(names.Find("SCHLEIF"), nullptr);
  EXPECT_EQ(names.LabelAt(0x2000), "TABELLE");
  EXPECT_EQ(names.LabelAt(0x0010), "");  // an EQU name marks no address of the program
  EXPECT_EQ(names.NameFor(0x0010), "ADD");
  EXPECT_EQ(names.LabelAt(0x1001), "");
  EXPECT_EQ(names.NameFor(0x1001), "");
  EXPECT_TRUE(ProgramSymbols().Empty());
}

TEST(ProgramSymbols, ALongNameFindsTheStandardAssemblersTenCharacters) {
  ProgramSymbols cut;
  cut.Replace({{"UNTERPROGR", 0x1004, SymbolKind::Label}, {"START", 0x1000, SymbolKind::Label}});
  ASSERT_NE(cut.Find("Unterprogramm"), nullptr);
  EXPECT_EQ(cut.Find("Unterprogramm")->value, 0x1004);
  EXPECT_EQ(cut.Find("UNTERPROG"), nullptr);
  EXPECT_EQ(cut.Find("STARTADRESSE"), nullptr);
  // A table with a longer name keeps every character significant.
  ProgramSymbols whole;
  whole.Replace({{"UNTERPROGR", 0x1004, SymbolKind::Label}, {"UNTERPROGRAMM_ZWEI", 0x1008, SymbolKind::Label}});
  EXPECT_EQ(whole.Find("UNTERPROGRAMM"), nullptr);
  EXPECT_EQ(whole.Find("UNTERPROGRAMM_ZWEI")->value, 0x1008);
  cut.Clear();
  EXPECT_EQ(cut.Find("UNTERPROGRAMM"), nullptr);
}

TEST(ProgramSymbols, SourceLinesGoWithTheirProgram) {
  ProgramSymbols names = Program();
  // Two lines at 1000 (a later ORG over the same memory): the later one counts.
  names.SetSourceLines({{0x1002, 4, "SCHLEIFE: DCR B"}, {0x1000, 3, "START: MVI B,3"}, {0x1000, 9, "NEU: NOP"}});
  ASSERT_NE(names.SourceLineAt(0x1000), nullptr);
  EXPECT_EQ(*names.SourceLineAt(0x1000), (SourceLine{0x1000, 9, "NEU: NOP"}));
  EXPECT_EQ(names.SourceLineAt(0x1002)->lineNumber, 4);
  EXPECT_EQ(names.SourceLineAt(0x1001), nullptr);
  names.Replace({{"X", 1, L}});
  EXPECT_FALSE(names.HasSourceLines());
}

struct AddressCase {
  const char* word;
  bool hexOnly;
  AddressError error;
  unsigned value;
  const char* unknown = "";
};

TEST(AddressWords, NumbersStayNumbersAndNamesTakeOffsets) {
  const ProgramSymbols names = Program();
  // clang-format off
  const AddressCase cases[] = {
      {"1000H",          false, AddressError::None,         0x1000},
      {"START",          false, AddressError::None,         0x1000},
      {"SCHLEIFE+1",     false, AddressError::None,         0x1003},
      {"START+10",       false, AddressError::None,         0x100A},  // the offset is decimal here
      {"START+10",       true,  AddressError::None,         0x1010},  // and hexadecimal in KOMPATVAL
      {"START+10H",      false, AddressError::None,         0x1010},
      {"ENDE-START",     false, AddressError::None,         0x0010},
      {"START-1001H",    false, AddressError::None,         0xFFFF},  // wraps
      {"ADD",            false, AddressError::None,         0x0010},  // not a number by default
      {"ADD",            true,  AddressError::None,         0x0ADD},  // a number in KOMPATVAL
      {".ADD",           true,  AddressError::None,         0x0010},  // the '.' forces the name
      {"FACH",           false, AddressError::None,         0x0FAC},
      {".FACH+1",        false, AddressError::None,         0x0021},
      {"SCHLEIF",        false, AddressError::UnknownName,  0, "SCHLEIF"},
      {"START+XYZ",      false, AddressError::UnknownName,  0, "XYZ"},
      {".XYZ",           false, AddressError::UnknownName,  0, "XYZ"},
      {"12X",            false, AddressError::NotAnAddress, 0},
      {"START++1",       false, AddressError::NotAnAddress, 0},
      {"",               false, AddressError::NotAnAddress, 0},
  };
  // clang-format on
  for (const AddressCase& c : cases) {
    const auto address = zam::symbols::ReadAddressWord(c.word, c.hexOnly, names);
    EXPECT_EQ(address.error, c.error) << c.word;
    if (c.error == AddressError::None) {
      EXPECT_EQ(address.value, c.value) << c.word;
    }
    EXPECT_EQ(address.unknownName, c.unknown) << c.word;
  }
  // Without names loaded a word of letters is a bad number, as it always was; '.' still asks for a name.
  EXPECT_EQ(zam::symbols::ReadAddressWord("START", false, {}).error, AddressError::NotAnAddress);
  EXPECT_EQ(zam::symbols::ReadAddressWord(".START", false, {}).error, AddressError::UnknownName);
}

TEST(AddressWords, WhatTheSplitterKeepsAsOneWord) {
  const ProgramSymbols names = Program();
  const struct {
    const char* text;
    std::size_t length;
  } cases[] = {
      {"START+3 1200H", 7},                                   // up to the blank
      {"start+3,4", 7},                                       // any letter case, up to the comma
      {"ENDE-START", 10},   {".ADD+2", 6},    {"START+", 0},  // an offset is missing: split as always
      {"START", 0},                                           // nothing to join
      {"100-1FF", 0},                                         // a range of numbers splits as always
      {"FACH+1", 0},                                          // two numbers
      {"PROG-1.ZAM", 0},    {"XYZ+1", 0},                     // no name of the program
      {"START+1.ZAM", 0},   {"START-XYZ", 9},                 // joined, so that the unknown name is reported
  };
  for (const auto& c : cases) EXPECT_EQ(zam::symbols::JoinedAddressLength(c.text, false, names), c.length) << c.text;
}

}  // namespace
