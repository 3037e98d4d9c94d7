// LineIdIndex: the first listed TimeLine of each id, for TimerManager. An open-addressing table
// (linear probing over a power-of-two array at most half full, deletion by shifting the entries
// after it back), so an insert allocates nothing but the occasional bigger array and a lookup
// touches one or two neighbouring slots; std::unordered_map allocated a node per id and followed
// a pointer per lookup. Id 0 is kept beside the array (0 marks an empty slot).
// Thread: that of its manager (main thread). Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hotshell {

class TimeLine;

class LineIdIndex {
 public:
  // The value of id, or null when id has no entry. Valid until the next Insert, Erase or Clear.
  TimeLine** Find(uint64_t id);
  TimeLine* const* Find(uint64_t id) const;
  // Makes an entry of id with value when there is none; returns its value slot and whether it was
  // made. Valid until the next Insert, Erase or Clear.
  std::pair<TimeLine**, bool> Insert(uint64_t id, TimeLine* value);
  // Drops the entry of id, if any.
  void Erase(uint64_t id);
  void Clear();
  bool Contains(uint64_t id) const { return Find(id) != nullptr; }
  size_t size() const { return size_ + (has_zero_ ? 1 : 0); }

 private:
  struct Slot {
    uint64_t id = 0;  // 0: empty
    TimeLine* value = nullptr;
  };
  size_t Home(uint64_t id) const;
  void Grow();

  std::vector<Slot> slots_;  // empty or a power of two
  size_t size_ = 0;          // entries in slots_
  bool has_zero_ = false;
  TimeLine* zero_ = nullptr;
};

}  // namespace hotshell
