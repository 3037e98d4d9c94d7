#include "platform/runtime/script_object_table.h"

#include <new>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace hotshell::runtime {
namespace {

// 1,024 references make an array above the runtime's large-object size, so even the first array
// is allocated outside the nursery and never moves.
constexpr uint32_t kFirstCapacity = 1024;

}  // namespace

ScriptObjectTable::ScriptObjectTable(MonoDomain* domain) : raw_domain_(domain) {}

ScriptObjectTable::~ScriptObjectTable() { Close(); }

void ScriptObjectTable::Close() {
  if (pin_ != 0) mono_gchandle_free(pin_);
  pin_ = 0;
  array_ = nullptr;
  data_ = nullptr;
  raw_domain_ = nullptr;
}

void ScriptObjectTable::Grow() {
  uint32_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  MonoArray* array = mono_array_new(raw_domain_, mono_get_object_class(), capacity);
  if (array == nullptr) throw std::bad_alloc();
  uint32_t pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), /*pinned=*/1);
  array = reinterpret_cast<MonoArray*>(mono_gchandle_get_target(pin));
  auto** data = reinterpret_cast<MonoObject**>(mono_array_addr_with_size(array, sizeof(MonoObject*), 0));
  if (used_ > 0) mono_gc_wbarrier_arrayref_copy(data, data_, static_cast<int>(used_));
  if (pin_ != 0) mono_gchandle_free(pin_);
  pin_ = pin;
  array_ = array;
  data_ = data;
  capacity_ = capacity;
}

uint32_t ScriptObjectTable::Add(MonoObject* obj) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if (used_ == capacity_ && Alive()) Grow();
    slot = used_++;
  }
  if (obj != nullptr && Alive()) mono_gc_wbarrier_set_arrayref(array_, &data_[slot], obj);
  return slot;
}

void ScriptObjectTable::Remove(uint32_t slot) {
  if (Alive()) mono_gc_wbarrier_set_arrayref(array_, &data_[slot], nullptr);
  free_.push_back(slot);
}

}  // namespace hotshell::runtime
