// ClientApp: the root component of the start scene. It creates the module's root script class
// ("<module>.ClientApp") and forwards the engine's lifecycle calls to it; once per frame it also
// drives the timers and the socket client.
//
// Creation (Awake): survives scene loads, becomes Singleton, then under the failure guard: with
// no MethodManager or no script domain it logs "Client App Init Error! method is null!" and
// stops; otherwise it creates the class through the HotFixAbsClass factory, hands it a record
// naming this component and its object (Instantiate), then calls Awake. Per frame (Update): the
// script Update, TimerManager::Update, SocketClient::Update under one guard, so a failure skips
// the later steps for that frame. LateUpdate and Start forward under their own guards; the fixed
// step is not forwarded. Destroy: clears Singleton, then OnDestory and SocketClient::Destroy under
// one guard. The guard reports every failure to the host as "OnUnityError" and the component goes on.
// Owned by its scene object. Thread: main thread.
#pragma once

#include <memory>

#include "hotfix/hot_fix_abs_class.h"
#include "platform/engine/component.h"

namespace hotshell {

class ClientApp : public engine::Component {
 public:
  static ClientApp* Singleton();

  // The module's root class; null when creation failed or yielded nothing.
  HotFixAbsClass* hotFixClass() const { return hotFixClass_.get(); }
  // True once Start has been forwarded (whether or not the script's Start succeeded).
  bool started() const { return started_; }

  std::string TypeName() const override { return "ClientApp"; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void CreateRootClass();

  std::unique_ptr<HotFixAbsClass> hotFixClass_;
  std::shared_ptr<HotFixedObject> record_;
  bool started_ = false;
};

}  // namespace hotshell
