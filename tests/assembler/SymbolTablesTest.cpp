// The symbol tables: the reserved words, lookups that answer like a walk from the head, the order of
// the walk, and clearing. The indexed tables are compared against the plain list walk on random
// input.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "assembler/Assembler.h"
#include "assembler/SymbolTables.h"
#include "assembler/Tokens.h"

namespace {

using namespace zam::assembler;

std::vector<std::uint16_t> Values(SymbolList& list) {
  std::vector<std::uint16_t> values;
  for (const SymbolRecord* record = FirstSymbol(list); record != nullptr; record = NextSymbol(list))
    values.push_back(record->value);
  return values;
}

// FindSymbol as the plain walk: the first record in list order with the name.
const SymbolRecord* WalkFor(const SymbolList& list, const std::string& name) {
  for (const SymbolRecord* record = list.records().First(); record != nullptr; record = SymbolRecordList::Next(record))
    if (record->name == name) return record;
  return nullptr;
}

TEST(SymbolTables, NamesAreUpperCasedOnTheWayInAndOnLookup) {
  SymbolList list;
  AddSymbol("Loop", 7, 0, list);
  const SymbolRecord* found = FindSymbol("loop", list);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "LOOP");
  EXPECT_EQ(found->value, 7);
  EXPECT_EQ(FindSymbol("LOOP1", list), nullptr);
  AddSymbol("a\x84z{", 8, 0, list);
  ASSERT_NE(FindSymbol("A\x84Z{", list), nullptr);
  EXPECT_EQ(FindSymbol("A\x84Z{", list)->name, "A\x84Z{");  // only a to z change
}

TEST(SymbolTables, ADuplicateNameMeansItsSmallestValueAndAmongEqualValuesTheLastEntered) {
  SymbolList list;
  AddSymbol("X", 5, 2, list);
  AddSymbol("X", 3, 2, list);
  EXPECT_EQ(FindSymbol("X", list)->value, 3);
  AddSymbol("X", 9, 2, list);
  EXPECT_EQ(FindSymbol("X", list)->value, 3);

  SymbolList same;
  AddSymbol("Y", 5, 1, same);
  AddSymbol("Y", 5, 2, same);
  EXPECT_EQ(FindSymbol("Y", same)->width, 2);  // the second record
  EXPECT_EQ(FindSymbol("Y", same), same.records().First());
}

TEST(SymbolTables, WalkDeliversAscendingValuesAndClearEmptiesTheList) {
  SymbolList list;
  EXPECT_EQ(FirstSymbol(list), nullptr);
  ClearSymbols(list);  // an empty list: nothing happens
  for (int value : {300, 100, 200, 0xFFFF, 0})
    AddSymbol("S" + std::to_string(value), static_cast<std::uint16_t>(value), 0, list);
  EXPECT_EQ(Values(list), (std::vector<std::uint16_t>{0, 100, 200, 300, 0xFFFF}));  // compared unsigned
  EXPECT_EQ(NextSymbol(list), nullptr);                                             // stays at the end
  ClearSymbols(list);
  EXPECT_EQ(FirstSymbol(list), nullptr);
  EXPECT_EQ(FindSymbol("S100", list), nullptr);
  AddSymbol("S100", 1, 0, list);  // usable again after clearing
  EXPECT_EQ(FindSymbol("S100", list)->value, 1);
}

TEST(SymbolTables, KeywordTableHoldsTheNinetySixReservedWordsWithTheirKinds) {
  Assembler assembler;
  const SymbolList& keywords = assembler.keywordTable();
  std::size_t count = 0;
  for (const SymbolRecord* record = keywords.records().First(); record != nullptr;
       record = SymbolRecordList::Next(record))
    ++count;
  EXPECT_EQ(count, 96u);
  std::set<std::string> names;
  for (const ReservedWord& word : ReservedWords()) {
    names.insert(std::string(word.name));
    const SymbolRecord* found = FindSymbol(word.name, keywords);
    ASSERT_NE(found, nullptr) << word.name;
    EXPECT_EQ(static_cast<TokenKind>(found->value), word.kind) << word.name;
  }
  EXPECT_EQ(names.size(), 96u);
  for (const char* name : {"BASE", "base", "PSW", "SP", "M", "EQU", "DB", "DW", "XTHL", "ACI"})
    EXPECT_NE(FindSymbol(name, keywords), nullptr) << name;
  for (const char* name : {"BC", "HL", "DS", "DEFB", "IF", "X"}) EXPECT_EQ(FindSymbol(name, keywords), nullptr) << name;
}

TEST(SymbolTables, IndexedListAnswersExactlyLikeThePlainWalk) {
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    SymbolList indexed;
    SymbolRecordList plain;  // the same inserts through the generic walk
    std::uniform_int_distribution<int> nameOf(0, 30), valueOf(0, round % 2 == 0 ? 40 : 65535), widthOf(0, 2);
    for (int i = 0; i < 400; ++i) {
      const std::string name = "N" + std::to_string(nameOf(random));
      const auto value = static_cast<std::uint16_t>(valueOf(random));
      const auto width = static_cast<std::uint16_t>(widthOf(random));
      AddSymbol(name, value, width, indexed);
      auto record = std::make_unique<SymbolRecord>();
      record->name = name;
      record->value = value;
      record->width = width;
      plain.Insert(std::move(record));
    }
    // The same order, record for record.
    const SymbolRecord* a = indexed.records().First();
    const SymbolRecord* b = plain.First();
    for (; a != nullptr && b != nullptr; a = SymbolRecordList::Next(a), b = SymbolRecordList::Next(b)) {
      ASSERT_EQ(a->name, b->name);
      ASSERT_EQ(a->value, b->value);
      ASSERT_EQ(a->width, b->width);
    }
    ASSERT_EQ(a, nullptr);
    ASSERT_EQ(b, nullptr);
    // Every lookup gives the record the walk stops at.
    for (int n = 0; n <= 31; ++n) {
      const std::string name = "N" + std::to_string(n);
      EXPECT_EQ(FindSymbol(name, indexed), WalkFor(indexed, name)) << name << " in round " << round;
    }
  }
}

}  // namespace
