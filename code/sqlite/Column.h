// Columns by name at the cost of columns by position: a name is hashed when the code is compiled.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendal {

// The name of a column. Write a literal wherever one is taken, also in constexpr tables. Letter
// case counts.
class Column {
 public:
  consteval Column(const char* name) : Column(std::string_view(name)) {}

  // For a name that is known only at run time. The text must outlive this object.
  constexpr explicit Column(std::string_view name) : name_(name) {
    for (const unsigned char c : name) hash_ = (hash_ ^ c) * kFnvPrime;
  }

  constexpr std::string_view name() const { return name_; }
  constexpr uint64_t hash() const { return hash_; }

 private:
  static constexpr uint64_t kFnvBasis = 0xcbf29ce484222325;
  static constexpr uint64_t kFnvPrime = 0x100000001b3;

  std::string_view name_;
  uint64_t hash_ = kFnvBasis;
};

// The positions of a row's columns. Among so few names, 64 bits of hash stand for the name itself.
class ColumnPositions {
 public:
  static constexpr int kAbsent = -1;

  int Find(Column column) const { return slots_[SlotOf(column.hash())].position; }

  void Set(Column column, int position) {
    if (++count_ * kSlotsPerColumn > slots_.size()) Grow();
    slots_[SlotOf(column.hash())] = {column.hash(), position};
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    int position = kAbsent;
  };

  static constexpr size_t kSlotsPerColumn = 4;

  size_t SlotOf(uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    while (slots_[slot].hash != hash && slots_[slot].position != kAbsent) slot = (slot + 1) & mask;
    return slot;
  }

  void Grow() {
    for (const Slot& slot : std::exchange(slots_, std::vector<Slot>(slots_.size() * 2))) {
      if (slot.position != kAbsent) slots_[SlotOf(slot.hash)] = slot;
    }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(kSlotsPerColumn);  // Always a power of two.
  size_t count_ = 0;
};

}  // namespace quendal
