// ScriptObject: an owning reference to one managed object, held through a GC handle.
//
// The collector moves objects, so a raw MonoObject* must not be kept across frames or across any
// call into script code; keep a ScriptObject and call Get() at each use. Move-only; freeing the
// handle in the destructor is safe even after the object's domain was unloaded (Get() then
// returns null).
//
// Thread: main thread (the GC handle calls themselves are thread-safe, the objects are not).
#pragma once

#include <cstdint>

#include <mono/metadata/object.h>

namespace hotshell::runtime {

class ScriptObject {
 public:
  ScriptObject() = default;
  // Takes a strong handle on obj (null gives an empty holder).
  explicit ScriptObject(MonoObject* obj);
  ~ScriptObject();
  ScriptObject(ScriptObject&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
  ScriptObject& operator=(ScriptObject&& other) noexcept;
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;

  // The current address of the object, or null (empty holder, or its domain is gone).
  MonoObject* Get() const;
  bool Empty() const { return handle_ == 0; }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset();

 private:
  uint32_t handle_ = 0;
};

}  // namespace hotshell::runtime
