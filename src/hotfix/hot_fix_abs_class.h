// HotFixAbsClass: what the shell holds of a script class that lives on a scene object, and the
// description record (HotFixedObject) that tells such a class its scene objects.
//
// The shell calls the lifecycle methods in this order: Instantiate (once, with the record), Awake
// (once), Start, then Update / LateUpdate / FixedUpdate per frame and step, and OnDestory when the
// hosting component is destroyed. Implementations forward each call to the script method of the
// same name; a failure in script code reaches the caller as an exception (ClientApp catches and
// reports it, BaseBehaviour lets it pass to the engine).
//
// Script classes are created through the installed factory (SetHotFixAbsClassFactory): it takes
// the class's full name and returns the object, null when the domain yields none, and throws when
// creation fails (no such class, wrong base class). The script runtime installs it while a script
// domain is loaded and clears it when none is; with no factory installed, creation throws.
// Thread: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/event_trigger.h"
#include "platform/engine/scene_object.h"

namespace hotshell {

// The record a scene author fills in (and ClientApp builds for the module's root class).
struct HotFixedObject {
  struct HotFixedData {
    std::optional<std::string> objname;  // a name for the entry; absent in ClientApp's record
    engine::SceneObject* o = nullptr;
    engine::Component* compoent = nullptr;
  };
  struct HotFixedValue {
    std::string strKey;
    std::string strValue;
  };

  std::string hotFixedClassName;
  std::optional<std::vector<HotFixedData>> datas;    // absent: none given
  std::optional<std::vector<HotFixedValue>> values;  // never read by the shell
};

class HotFixAbsClass {
 public:
  virtual ~HotFixAbsClass() = default;

  virtual void Instantiate(const std::shared_ptr<HotFixedObject>& obj) = 0;
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestory() {}
  virtual void LateUpdate() {}
  // True once LateUpdate is known to do nothing, now and later (a script class without one: a
  // loaded class's methods never change).
  virtual bool LateUpdateAbsent() const { return false; }
  virtual void FixedUpdate() {}

  // Attaches `callback` to the UI events of kind `eventType` on `go`: adds an event trigger when
  // `go` has none, and an entry of that kind when the trigger has none; a second call with the
  // same kind adds a second listener to the same entry. A null `go` is refused with
  // std::invalid_argument.
  static void ListenerEvent(engine::SceneObject* go, engine::EventTriggerType eventType,
                            engine::EventTrigger::Listener callback) {
    if (go == nullptr) throw std::invalid_argument("ListenerEvent: no scene object");
    auto* trigger = go->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = go->AddComponent<engine::EventTrigger>();
    auto* entry = trigger->FindEntry(eventType);
    if (entry == nullptr) {
      trigger->triggers().push_back({eventType, {}});
      entry = &trigger->triggers().back();
    }
    entry->callback.push_back(std::move(callback));
  }

 protected:
  HotFixAbsClass() = default;
};

// Creates the script class of the given full name as a HotFixAbsClass (see above).
using HotFixAbsClassFactory = std::function<std::unique_ptr<HotFixAbsClass>(const std::string& fullName)>;

namespace hot_fix_internal {
inline HotFixAbsClassFactory& FactorySlot() {
  static HotFixAbsClassFactory factory;
  return factory;
}
}  // namespace hot_fix_internal

// Installed by the script runtime when a module is loaded; tests install their own doubles.
inline void SetHotFixAbsClassFactory(HotFixAbsClassFactory factory) {
  hot_fix_internal::FactorySlot() = std::move(factory);
}
inline const HotFixAbsClassFactory& GetHotFixAbsClassFactory() { return hot_fix_internal::FactorySlot(); }

// Creates through the installed factory; throws std::logic_error when none is installed.
inline std::unique_ptr<HotFixAbsClass> CreateHotFixAbsClass(const std::string& fullName) {
  const auto& factory = GetHotFixAbsClassFactory();
  if (!factory) throw std::logic_error("no script domain can create " + fullName);
  return factory(fullName);
}

}  // namespace hotshell
