// ScriptRoutine: an engine routine driven by a script enumerator (MethodManager::DoCoroutine).
//
// Each step calls the enumerator's MoveNext; its Current then says when the next step runs:
// null or any other object means the next frame, a WaitForSeconds the given seconds of game time.
// A failure in script code passes to the engine, which reports it and ends the routine.
// Holds the enumerator (and so its domain) until the routine ends. Thread: main thread.
#pragma once

#include <memory>

#include "hotfix/coroutine_adapter.h"
#include "platform/engine/routine.h"

namespace hotshell {

class ScriptRoutine final : public engine::Routine {
 public:
  explicit ScriptRoutine(std::shared_ptr<ScriptEnumerator> enumerator) : enumerator_(std::move(enumerator)) {}
  bool MoveNext() override;
  engine::RoutineWait Current() const override { return current_; }

 private:
  std::shared_ptr<ScriptEnumerator> enumerator_;
  engine::RoutineWait current_;
};

}  // namespace hotshell
