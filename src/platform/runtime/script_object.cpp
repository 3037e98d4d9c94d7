#include "platform/runtime/script_object.h"

#include <utility>

namespace hotshell::runtime {

ScriptObject::ScriptObject(MonoObject* obj) : handle_(obj ? mono_gchandle_new(obj, 0) : 0) {}

ScriptObject::~ScriptObject() { Reset(); }

ScriptObject& ScriptObject::operator=(ScriptObject&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, 0);
  }
  return *this;
}

MonoObject* ScriptObject::Get() const { return handle_ ? mono_gchandle_get_target(handle_) : nullptr; }

void ScriptObject::Reset() {
  if (handle_ != 0) {
    mono_gchandle_free(handle_);
    handle_ = 0;
  }
}

}  // namespace hotshell::runtime
