#include "hotfix/script_routine.h"

#include "platform/runtime/script_type.h"

namespace hotshell {

bool ScriptRoutine::MoveNext() {
  if (!enumerator_->MoveNext()) return false;
  current_ = engine::RoutineWait::NextFrame();
  MonoObject* current = enumerator_->Current();
  if (current != nullptr && runtime::TypeOf(current).FullName() == "WaitForSeconds") {
    if (auto seconds = runtime::GetFieldObject(current, "m_Seconds")) {
      current_ = engine::RoutineWait::ForSeconds(*static_cast<float*>(mono_object_unbox(seconds)));
    }
  }
  return true;
}

}  // namespace hotshell
