// Test support for the shell skeleton: an engine on a manual clock, the desktop host as the
// host backend, and a script-class double that records its lifecycle calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hotfix/bindings/call_bindings.h"
#include "hotfix/hot_fix_abs_class.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"
#include "shell/single_manager.h"

namespace hotshell::testing {

using Log = std::vector<std::string>;

// Records each lifecycle call in `log`; throws std::runtime_error("<Method> failed") from the
// methods named in `failing` (the set may change while the object lives).
class ScriptClassDouble : public HotFixAbsClass {
 public:
  ScriptClassDouble(Log* log, std::set<std::string>* failing) : log_(log), failing_(failing) {}
  void Instantiate(const std::shared_ptr<HotFixedObject>& obj) override {
    record = obj;
    Call("Instantiate");
  }
  void Awake() override { Call("Awake"); }
  void Start() override { Call("Start"); }
  void Update() override { Call("Update"); }
  void LateUpdate() override { Call("LateUpdate"); }
  void FixedUpdate() override { Call("FixedUpdate"); }
  void OnDestory() override { Call("OnDestory"); }

  std::shared_ptr<HotFixedObject> record;

 private:
  void Call(const std::string& name) {
    log_->push_back(name);
    if (failing_->count(name)) throw std::runtime_error(name + " failed");
  }
  Log* log_;
  std::set<std::string>* failing_;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
    SingleManager::Singleton()->Init();
    host::HostBridge::SetBackend(host_);
  }
  void TearDown() override {
    SetHotFixAbsClassFactory(nullptr);
    host::HostBridge::SetBackend(nullptr);
  }
  // Installs a factory that creates ScriptClassDouble objects and remembers the names asked for.
  void InstallScriptDouble() {
    SetHotFixAbsClassFactory([this](const std::string& name) -> std::unique_ptr<HotFixAbsClass> {
      requested_.push_back(name);
      auto made = std::make_unique<ScriptClassDouble>(&calls_, &failing_);
      script_ = made.get();
      return made;
    });
  }
  void Frame(double seconds = 0.02) {
    clock_->Advance(seconds);
    engine_.Tick();
  }

  Log calls_;
  std::set<std::string> failing_;
  Log requested_;
  ScriptClassDouble* script_ = nullptr;
  std::shared_ptr<host::DesktopHost> host_ = std::make_shared<host::DesktopHost>();
  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_{clock_};
};

}  // namespace hotshell::testing
