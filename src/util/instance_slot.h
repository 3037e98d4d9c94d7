// InstanceSlot<T>: where a manager keeps the instance its static Singleton() returns. The
// registry (SingleManager) fills the slot when it creates the manager; the manager's own library
// defines Singleton() on the slot, so no lower library needs the registry to link.
// Thread: Get and Set from any thread (an atomic pointer; Set publishes a fully built object).
#pragma once

#include <atomic>

namespace hotshell {

template <class T>
class InstanceSlot {
 public:
  T* Get() const { return instance_.load(std::memory_order_acquire); }
  void Set(T* instance) { instance_.store(instance, std::memory_order_release); }

 private:
  std::atomic<T*> instance_{nullptr};
};

}  // namespace hotshell
