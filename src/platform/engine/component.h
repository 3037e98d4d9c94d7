// Component: behaviour attached to a SceneObject; the engine calls its hooks.
//
// Lifecycle, in order (checked by tests/platform/engine/core/lifecycle_test.cpp):
//   Awake        once, when the component is added to an object that is active in the hierarchy,
//                or when its object first becomes active;
//   OnEnable     after Awake, and each time it becomes enabled and active;
//   Start        once, in the frame stage "first-frame hooks", before its first FixedUpdate/Update;
//   FixedUpdate  per fixed step; Update per frame; LateUpdate after every Update; OnGUI per GUI pass;
//   OnDisable    when disabled or deactivated, and before OnDestroy;
//   OnDestroy    when destroyed (deferred to the end of the frame), only if Awake ran.
// OnApplicationPause/Focus/Quit go to every enabled component of an active object.
// The per-frame hooks of this base class (FixedUpdate, Update, LateUpdate, OnGUI) are empty and
// note that they ran: the engine stops calling a hook that a component's class does not
// override, and skips a whole pass when no live component overrides its hook. So an override
// never calls this base class's version of the hook.
// Hooks are called only while the component is enabled and its object active, except Awake,
// OnDisable and OnDestroy. A hook that throws is reported on the engine console; the frame goes on.
// Owned by its SceneObject. Thread: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/routine.h"

namespace hotshell::engine {

class SceneObject;
class Engine;

// A type's name without namespaces, demangled ("hotshell::ClientApp" -> "ClientApp").
std::string ShortTypeName(const std::type_info& type);

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The object this component is attached to (never null once attached).
  SceneObject* gameObject() const { return object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, attached to an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  // Marked for destruction (by Destroy of it or of its object).
  bool isDestroyed() const { return destroyed_; }

  // Name of the component's type, for diagnostics and object names (e.g. "ClientApp").
  virtual std::string TypeName() const;

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { idle_hooks_ |= kIdleFixedUpdate; }
  virtual void Update() { idle_hooks_ |= kIdleUpdate; }
  virtual void LateUpdate() { idle_hooks_ |= kIdleLateUpdate; }
  virtual void OnGUI() { idle_hooks_ |= kIdleOnGUI; }
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

  // A message delivered by name (Engine::SendMessage): returns true when this component has a
  // method of that name and handled it. The default has none.
  virtual bool ReceiveMessage(std::string_view method, const std::string& argument) { return false; }

  // Routines (see routine.h). StartCoroutine runs the first step at once; returns 0 when the
  // routine finished in that step or the component cannot run routines (inactive or destroyed).
  RoutineId StartCoroutine(std::unique_ptr<Routine> routine);
  RoutineId StartCoroutine(FunctionRoutine::Step step);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  size_t RunningRoutineCount() const;

 private:
  friend class SceneObject;
  friend class Engine;
  struct RoutineSlot {
    RoutineId id;
    std::unique_ptr<Routine> routine;
    double resume_at;     // game or real time, by wait kind
    bool realtime;
    int64_t stepped_frame;  // frame of the last step; a routine steps at most once per frame
    bool stopped;
  };
  void ScheduleNext(RoutineSlot& slot);
  void StepRoutines();

  // Bits of idle_hooks_: the base class's empty hook ran, so the class does not override it.
  static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4, kIdleOnGUI = 8;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_called_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyed_ = false;
  std::vector<RoutineSlot> routines_;
  bool stepping_routines_ = false;
  uint8_t idle_hooks_ = 0;
};

}  // namespace hotshell::engine
