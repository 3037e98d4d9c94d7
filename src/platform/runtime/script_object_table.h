// ScriptObjectTable: script objects that the shell keeps alive for one domain, held in one managed
// object[] and named by slot numbers, instead of one GC handle each.
//
// Why: the collector treats every GC handle (strong, pinned or weak) as a root that it visits at
// every collection, the small ones included, so one handle per object makes each collection cost
// as much as the number of objects held, and registering many costs more the more there are. The
// table is one old array, which a minor collection visits only where it was written since.
//
// Slots are reused through a free list; the array grows by doubling (copying the references).
// The array is pinned, so reading a slot costs one load. The table does not keep its domain
// alive: its domain closes it before unloading (ScriptDomain::ObjectTable), and from then on Get
// returns null and Add/Remove leave the array alone.
// Thread: main thread (like every use of the objects it holds). Not copyable.
// Failures: Add throws std::bad_alloc when the runtime cannot make a bigger array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <mono/metadata/object.h>

namespace hotshell::runtime {

class ScriptObjectTable {
 public:
  explicit ScriptObjectTable(MonoDomain* domain);
  ~ScriptObjectTable();
  ScriptObjectTable(const ScriptObjectTable&) = delete;
  ScriptObjectTable& operator=(const ScriptObjectTable&) = delete;

  // Stores obj (an object of the table's domain, or null) in a free slot and returns the slot.
  uint32_t Add(MonoObject* obj);
  // The object in slot (null for an empty slot, or once the domain is gone). slot came from Add
  // and was not removed.
  MonoObject* Get(uint32_t slot) const { return Alive() ? data_[slot] : nullptr; }
  // Empties slot and makes it free for a later Add.
  void Remove(uint32_t slot);
  // Slots in use.
  size_t Count() const { return used_ - free_.size(); }
  bool Alive() const { return raw_domain_ != nullptr; }
  // The domain, or null once closed.
  MonoDomain* RawDomain() const { return raw_domain_; }
  // Frees the array; called by the domain before it unloads.
  void Close();

 private:
  void Grow();

  MonoDomain* raw_domain_ = nullptr;
  uint32_t pin_ = 0;               // pinned GC handle of the array
  MonoArray* array_ = nullptr;     // fixed while pinned
  MonoObject** data_ = nullptr;    // its first element
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;              // slots ever handed out: [0, used_)
  std::vector<uint32_t> free_;
};

}  // namespace hotshell::runtime
