// BaseBehaviour: the scene component that hosts a script class (a HotFixAbsClass) on any scene
// object. Its record names the class; the component creates it when it is created and forwards
// the engine's lifecycle calls to it.
//
// Creation step (on creation, on Init, and on reading HotFixClass while there is none): when the
// record is set, names a class and no script class exists yet, the class is created through the
// installed script-domain factory. Once created, the record's entries become a new list with the
// component's own entry first (its scene object's name, the object, the component) followed by
// the entries given; then the script class gets Instantiate(record) and Awake(). A created class
// is never created again, even when Instantiate or Awake failed; a step that stopped before the
// class existed (no name, no domain) is tried again on the next HotFixClass read or Init.
//
// Start, Update, LateUpdate, FixedUpdate and destruction (OnDestory) go to the script class when
// it exists. Nothing is caught: failures reach the engine, which reports them and goes on.
// Owned by its scene object. Thread: main thread.
#pragma once

#include <memory>
#include <string>

#include "hotfix/hot_fix_abs_class.h"
#include "platform/engine/component.h"

namespace hotshell {

class BaseBehaviour : public engine::Component {
 public:
  explicit BaseBehaviour(std::shared_ptr<HotFixedObject> record = nullptr)
      : gameObjectList(std::move(record)) {}

  std::string TypeName() const override { return "BaseBehaviour"; }

  // The script class, created first when there is none (null when creation stopped).
  HotFixAbsClass* HotFixClass();
  // Runs the creation step.
  void Init() { CreateScriptClass(); }

  void Awake() override { CreateScriptClass(); }
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // The description record, set with the scene.
  std::shared_ptr<HotFixedObject> gameObjectList;
  // The created script class; null until the creation step succeeds.
  std::unique_ptr<HotFixAbsClass> hotFixClass;

 private:
  void CreateScriptClass();
};

}  // namespace hotshell
