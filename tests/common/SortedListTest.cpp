// The generic ordered list: insertion order by the record type's rule, ties, walking back, removal
// (including a record that is not in the list) and ownership of the records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/SortedList.h"

namespace {

using zam::common::NextFieldLinks;
using zam::common::SortedList;

// A record that counts how many of its kind are alive, so that the tests see every free.
struct Item {
  explicit Item(int k, int* alive) : key(k), liveCount(alive) { ++*liveCount; }
  ~Item() { --*liveCount; }
  int key;
  int* liveCount;
  Item* next = nullptr;
};

struct ByKey : NextFieldLinks<Item> {
  static bool Precedes(const Item& a, const Item& b) { return a.key < b.key; }
};
struct InArrivalOrder : NextFieldLinks<Item> {
  static bool Precedes(const Item&, const Item&) { return true; }
};

template <typename List>
std::vector<const Item*> Records(const List& list) {
  std::vector<const Item*> records;
  list.ForEach([&](const Item& item) { records.push_back(&item); });
  return records;
}

template <typename List>
std::vector<int> Keys(const List& list) {
  std::vector<int> keys;
  for (const Item* item : Records(list)) keys.push_back(item->key);
  return keys;
}

TEST(SortedList, KeepsAscendingOrderAndPutsANewRecordInFrontOfEqualOnes) {
  int alive = 0;
  SortedList<Item, ByKey> list;
  Item* first5 = list.Insert(std::make_unique<Item>(5, &alive));
  list.Insert(std::make_unique<Item>(1, &alive));
  list.Insert(std::make_unique<Item>(9, &alive));
  Item* second5 = list.Insert(std::make_unique<Item>(5, &alive));
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 5, 5, 9}));
  EXPECT_EQ(list.Next(list.First()), second5);
  EXPECT_EQ(list.Next(second5), first5);
  EXPECT_EQ(list.Prev(first5), second5);
  EXPECT_EQ(list.Prev(list.First()), nullptr);
  EXPECT_EQ(list.Next(nullptr), nullptr);
  EXPECT_EQ(list.Insert(nullptr), nullptr);
  EXPECT_EQ(alive, 4);
}

TEST(SortedList, AlwaysTruePrecedesAppends) {
  int alive = 0;
  SortedList<Item, InArrivalOrder> list;
  for (int key : {3, 1, 2, 1}) list.Insert(std::make_unique<Item>(key, &alive));
  EXPECT_EQ(Keys(list), (std::vector<int>{3, 1, 2, 1}));
}

TEST(SortedList, RemoveUnlinksOnlyRecordsOfTheList) {
  int alive = 0;
  SortedList<Item, ByKey> list;
  Item* one = list.Insert(std::make_unique<Item>(1, &alive));
  Item* two = list.Insert(std::make_unique<Item>(2, &alive));
  Item* three = list.Insert(std::make_unique<Item>(3, &alive));
  list.SetCursor(two);

  std::unique_ptr<Item> removed = list.Remove(two);
  EXPECT_EQ(removed.get(), two);
  EXPECT_EQ(removed->next, nullptr);
  EXPECT_EQ(list.cursor(), nullptr);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 3}));

  // A record of another list, or one already removed, changes nothing here.
  SortedList<Item, ByKey> other;
  Item* stranger = other.Insert(std::make_unique<Item>(0, &alive));
  EXPECT_EQ(list.Remove(stranger), nullptr);
  EXPECT_EQ(list.Remove(removed.get()), nullptr);
  EXPECT_EQ(list.Remove(nullptr), nullptr);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(Keys(other), (std::vector<int>{0}));

  list.Remove(one);  // the head, freed as the returned pointer goes
  EXPECT_EQ(list.First(), three);
  removed.reset();
  EXPECT_EQ(alive, 2);
}

TEST(SortedList, ForEachMayRemoveTheVisitedRecordAndClearFreesEverything) {
  int alive = 0;
  {
    SortedList<Item, ByKey> list;
    for (int key = 0; key < 10; ++key) list.Insert(std::make_unique<Item>(key, &alive));
    list.ForEach([&](Item& item) {
      if (item.key % 2 == 0) list.Remove(&item);
    });
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(alive, 5);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(alive, 0);
    list.Clear();  // clearing an empty list does nothing
    for (int key = 0; key < 3; ++key) list.Insert(std::make_unique<Item>(key, &alive));
  }
  EXPECT_EQ(alive, 0);  // the destructor freed the rest
}

TEST(SortedList, MoveHandsOverTheRecords) {
  int alive = 0;
  SortedList<Item, ByKey> list;
  list.Insert(std::make_unique<Item>(2, &alive));
  list.Insert(std::make_unique<Item>(1, &alive));
  SortedList<Item, ByKey> moved(std::move(list));
  EXPECT_EQ(Keys(moved), (std::vector<int>{1, 2}));
  SortedList<Item, ByKey> target;
  target.Insert(std::make_unique<Item>(7, &alive));
  target = std::move(moved);
  EXPECT_EQ(Keys(target), (std::vector<int>{1, 2}));
  EXPECT_EQ(alive, 2);
}

}  // namespace
