#include "platform/engine/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/scene_object.h"

namespace hotshell::engine {

namespace {

RoutineId NextRoutineId() {
  static RoutineId next = 0;
  return ++next;
}

}  // namespace

Component::~Component() = default;

[[gnu::hot]] Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) {
  SceneObject::HierarchyChanged();
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (destroyed_ || object_ == nullptr || !object_->activeInHierarchy() || !awoken_) return;
  if (enabled && !enable_called_) {
    enable_called_ = true;
    internal::Guarded("OnEnable", [this] { OnEnable(); });
  } else if (!enabled && enable_called_) {
    enable_called_ = false;
    internal::Guarded("OnDisable", [this] { OnDisable(); });
  }
}

[[gnu::hot]] bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && !destroyed_ && object_ != nullptr && !object_->isDestroyed() &&
         object_->activeInHierarchy();
}

std::string Component::TypeName() const { return ShortTypeName(typeid(*this)); }

std::string ShortTypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  // Keep the class name only: "hotshell::ClientApp" -> "ClientApp".
  size_t template_start = name.find('<');
  size_t cut = name.rfind("::", template_start == std::string::npos ? std::string::npos : template_start);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

RoutineId Component::StartCoroutine(std::unique_ptr<Routine> routine) {
  if (!routine || destroyed_ || object_ == nullptr || object_->isDestroyed() ||
      !object_->activeInHierarchy()) {
    return 0;
  }
  try {
    if (!routine->MoveNext()) return 0;
  } catch (...) {
    Engine::ReportFailure("routine", std::current_exception());
    return 0;
  }
  RoutineSlot slot{NextRoutineId(), std::move(routine), 0, false, engine().time().frameCount(), false};
  ScheduleNext(slot);
  routines_.push_back(std::move(slot));
  engine().routines_may_run_ = true;
  return routines_.back().id;
}

RoutineId Component::StartCoroutine(FunctionRoutine::Step step) {
  return StartCoroutine(std::make_unique<FunctionRoutine>(std::move(step)));
}

void Component::StopCoroutine(RoutineId id) {
  for (auto& slot : routines_) {
    if (slot.id == id) slot.stopped = true;
  }
  if (!stepping_routines_) std::erase_if(routines_, [](const RoutineSlot& s) { return s.stopped; });
}

void Component::StopAllCoroutines() {
  for (auto& slot : routines_) slot.stopped = true;
  if (!stepping_routines_) routines_.clear();
}

size_t Component::RunningRoutineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const RoutineSlot& s) { return !s.stopped; }));
}

void Component::ScheduleNext(RoutineSlot& slot) {
  RoutineWait wait = slot.routine->Current();
  Time& time = engine().time();
  switch (wait.kind) {
    case RoutineWait::Kind::Seconds:
      slot.realtime = false;
      slot.resume_at = time.time() + wait.seconds;
      break;
    case RoutineWait::Kind::RealtimeSeconds:
      slot.realtime = true;
      slot.resume_at = time.unscaledTime() + wait.seconds;
      break;
    case RoutineWait::Kind::NextFrame:
      slot.realtime = false;
      slot.resume_at = -std::numeric_limits<double>::infinity();
      break;
  }
}

void Component::StepRoutines() {
  if (routines_.empty()) return;
  stepping_routines_ = true;
  Time& time = engine().time();
  const int64_t frame = time.frameCount();
  // Routines started by a step are appended and wait for the next frame.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    if (routines_[i].stopped || routines_[i].stepped_frame >= frame) continue;
    const double now = routines_[i].realtime ? time.unscaledTime() : time.time();
    if (now < routines_[i].resume_at) continue;
    routines_[i].stepped_frame = frame;
    bool more = false;
    try {
      more = routines_[i].routine->MoveNext();
    } catch (...) {
      Engine::ReportFailure("routine", std::current_exception());
    }
    if (!more) {
      routines_[i].stopped = true;
    } else if (!routines_[i].stopped) {
      ScheduleNext(routines_[i]);
    }
    // Stop the rest when the step deactivated or destroyed the component.
    if (destroyed_ || !object_->activeInHierarchy()) break;
  }
  stepping_routines_ = false;
  std::erase_if(routines_, [](const RoutineSlot& s) { return s.stopped; });
}

}  // namespace hotshell::engine
