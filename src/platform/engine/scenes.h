// Scenes: scene builders registered by name, and loading a scene in place of the current one.
//
// A scene is built by a function that creates its objects and components on the engine. A load
// is deferred to the end of the frame: every object that does not survive scene loads is
// destroyed (OnDisable, OnDestroy), then the builder runs and its objects become the active scene;
// surviving objects stay. LoadScene of an unregistered name fails with std::out_of_range at once.
// A second request in the same frame replaces the first. Owned by the Engine; main thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hotshell::engine {

class Engine;

class Scenes {
 public:
  using Builder = std::function<void(Engine&)>;

  explicit Scenes(Engine& engine) : engine_(engine) {}

  void Register(std::string name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }
  // Deferred to the end of the frame.
  void LoadScene(const std::string& name);
  // Loads at once (start-up, before the first frame, and the end-of-frame stage).
  void LoadSceneImmediately(const std::string& name);
  // A load asked for with LoadScene that the end of the next frame does.
  bool loadPending() const { return pending_.has_value(); }
  // The scene loaded last ("" before any).
  const std::string& activeSceneName() const { return active_; }
  // Names of the scenes loaded so far, in order (diagnostics and tests).
  const std::vector<std::string>& loadHistory() const { return history_; }

 private:
  friend class Engine;
  Engine& engine_;
  std::map<std::string, Builder> builders_;
  std::optional<std::string> pending_;
  std::string active_;
  std::vector<std::string> history_;
};

}  // namespace hotshell::engine
