// A singly linked list of heap records kept in the order that its record type defines. The
// record-specific steps (following a link, setting a link, deciding which of two records goes
// first) come from an operations type; everything else (walking, finding the insertion point,
// inserting, removing, visiting) is generic. The list owns its records: they come in as
// std::unique_ptr, go back out the same way when removed, and are freed when the list is cleared or
// destroyed.
//
// The operations type provides three static functions:
//   static Record* Next(const Record& record);               // the record's successor, or nullptr
//   static void SetNext(Record& record, Record* successor);  // stores the link
//   static bool Precedes(const Record& a, const Record& b);  // a stays in front of b
// Insert walks from the head while Precedes(current, new) holds and links the new record in after
// the last record passed, so a new record goes in front of every record it does not follow. With a
// Precedes that is always true the list keeps the order of insertion.
#pragma once

#include <memory>
#include <utility>

namespace zam::common {

// Link operations for record types that carry their link in a member `next`.
template <typename Record>
struct NextFieldLinks {
  static Record* Next(const Record& record) { return record.next; }
  static void SetNext(Record& record, Record* successor) { record.next = successor; }
};

template <typename Record, typename Operations>
class SortedList {
 public:
  SortedList() = default;
  ~SortedList() { Clear(); }
  SortedList(const SortedList&) = delete;
  SortedList& operator=(const SortedList&) = delete;
  SortedList(SortedList&& other) noexcept
      : head_(std::exchange(other.head_, nullptr)), cursor_(std::exchange(other.cursor_, nullptr)) {}
  SortedList& operator=(SortedList&& other) noexcept {
    if (this != &other) {
      Clear();
      head_ = std::exchange(other.head_, nullptr);
      cursor_ = std::exchange(other.cursor_, nullptr);
    }
    return *this;
  }

  Record* First() const { return head_; }
  bool Empty() const { return head_ == nullptr; }

  // The successor of a record; nullptr for nullptr.
  static Record* Next(const Record* record) { return record != nullptr ? Operations::Next(*record) : nullptr; }
  static void SetNext(Record& record, Record* successor) { Operations::SetNext(record, successor); }
  static bool Precedes(const Record& a, const Record& b) { return Operations::Precedes(a, b); }

  // The record in front of `record`; nullptr when it is the head, is nullptr or is not in the list.
  Record* Prev(const Record* record) const {
    if (record == nullptr) return nullptr;
    for (Record* current = head_; current != nullptr; current = Next(current))
      if (Next(current) == record) return current;
    return nullptr;
  }

  // The record after which `record` belongs: the last one passed while Precedes(current, record)
  // holds, walking from the head; nullptr when the record belongs at the head.
  Record* FindPosition(const Record& record) const {
    Record* passed = nullptr;
    for (Record* current = head_; current != nullptr && Precedes(*current, record); current = Next(current))
      passed = current;
    return passed;
  }

  // Links the record in at its place. Returns it (nullptr when given none).
  Record* Insert(std::unique_ptr<Record> record) {
    if (record == nullptr) return nullptr;
    Record* position = FindPosition(*record);
    return InsertAfter(position, std::move(record));
  }

  // Links the record in right after `position` (at the head for nullptr). For callers that know
  // the place FindPosition would give, for example from an index of their own.
  Record* InsertAfter(Record* position, std::unique_ptr<Record> record) {
    if (record == nullptr) return nullptr;
    Record* added = record.release();
    if (position == nullptr) {
      SetNext(*added, head_);
      head_ = added;
    } else {
      SetNext(*added, Next(position));
      SetNext(*position, added);
    }
    return added;
  }

  // Unlinks the record and hands it back. A record that is not in this list is left alone and
  // nullptr is returned, so that a stray pointer can never unlink the head by mistake.
  std::unique_ptr<Record> Remove(Record* record) {
    if (record == nullptr || head_ == nullptr) return nullptr;
    if (record == head_) {
      head_ = Next(head_);
    } else {
      Record* previous = Prev(record);
      if (previous == nullptr) return nullptr;
      SetNext(*previous, Next(record));
    }
    if (cursor_ == record) cursor_ = nullptr;
    SetNext(*record, nullptr);
    return std::unique_ptr<Record>(record);
  }

  // Calls routine(record) for every record from the head on. The successor is taken before the
  // call, so the routine may remove the record it was given.
  template <typename Routine>
  void ForEach(Routine&& routine) const {
    for (Record* current = head_; current != nullptr;) {
      Record* successor = Next(current);
      routine(*current);
      current = successor;
    }
  }

  // Removes and frees every record, from the head on.
  void Clear() {
    while (head_ != nullptr) {
      Record* successor = Next(head_);
      delete head_;
      head_ = successor;
    }
    cursor_ = nullptr;
  }

  // The record last delivered by a walk that keeps its place in the list (FirstSymbol/NextSymbol).
  Record* cursor() const { return cursor_; }
  void SetCursor(Record* record) { cursor_ = record; }

 private:
  Record* head_ = nullptr;
  Record* cursor_ = nullptr;
};

}  // namespace zam::common
