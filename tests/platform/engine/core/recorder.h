// Test helpers: a component that records its hooks, and a fixture with an engine on a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace hotshell::engine::testing {

using Log = std::vector<std::string>;

class Recorder : public Component {
 public:
  Recorder(Log* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }
  bool ReceiveMessage(std::string_view method, const std::string& arg) override {
    if (method != "Say") return false;
    Note("Say(" + arg + ")");
    return true;
  }
  void Note(const std::string& what) { log_->push_back(tag_ + "." + what); }

 private:
  Log* log_;
  std::string tag_;
};

class EngineTest : public ::testing::Test {
 protected:
  // Advances the manual clock by `seconds`, then runs one frame.
  void Frame(double seconds = 0.02) {
    clock_->Advance(seconds);
    engine_.Tick();
  }

  Log log_;  // before the engine: teardown hooks write to it
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  Engine engine_{clock_};
};

}  // namespace hotshell::engine::testing
