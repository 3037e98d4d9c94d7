#include "timers/line_id_index.h"

namespace hotshell {

size_t LineIdIndex::Home(uint64_t id) const {
  // Fibonacci hashing: caller-chosen ids are often consecutive, and the top bits of the product
  // spread them over the whole array.
  uint64_t mixed = id * 0x9E3779B97F4A7C15ull;
  mixed ^= mixed >> 32;
  return static_cast<size_t>(mixed) & (slots_.size() - 1);
}

TimeLine** LineIdIndex::Find(uint64_t id) {
  return const_cast<TimeLine**>(static_cast<const LineIdIndex*>(this)->Find(id));
}

TimeLine* const* LineIdIndex::Find(uint64_t id) const {
  if (id == 0) return has_zero_ ? &zero_ : nullptr;
  if (slots_.empty()) return nullptr;
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(id);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.id == id) return &s.value;
    if (s.id == 0) return nullptr;
  }
}

std::pair<TimeLine**, bool> LineIdIndex::Insert(uint64_t id, TimeLine* value) {
  if (id == 0) {
    if (has_zero_) return {&zero_, false};
    has_zero_ = true;
    zero_ = value;
    return {&zero_, true};
  }
  if (TimeLine** found = Find(id)) return {found, false};
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  size_t mask = slots_.size() - 1;
  size_t i = Home(id);
  while (slots_[i].id != 0) i = (i + 1) & mask;
  slots_[i] = {id, value};
  ++size_;
  return {&slots_[i].value, true};
}

void LineIdIndex::Erase(uint64_t id) {
  if (id == 0) {
    has_zero_ = false;
    zero_ = nullptr;
    return;
  }
  if (slots_.empty()) return;
  size_t mask = slots_.size() - 1;
  size_t hole = Home(id);
  while (slots_[hole].id != id) {
    if (slots_[hole].id == 0) return;
    hole = (hole + 1) & mask;
  }
  // Shift back each later entry of the run that may sit in the hole (its home is not in the
  // cyclic range (hole, j]), so that no lookup meets an empty slot before its entry.
  for (size_t j = (hole + 1) & mask; slots_[j].id != 0; j = (j + 1) & mask) {
    size_t home = Home(slots_[j].id);
    bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole] = Slot{};
  --size_;
}

void LineIdIndex::Clear() {
  slots_.clear();
  size_ = 0;
  has_zero_ = false;
  zero_ = nullptr;
}

void LineIdIndex::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.id == 0) continue;
    size_t i = Home(s.id);
    while (slots_[i].id != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

}  // namespace hotshell
