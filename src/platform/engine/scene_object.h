// SceneObject: a named object of a scene, with a layer, an active flag, a parent and children,
// components, and a flag that keeps it alive across scene loads.
//
// Created by Engine::CreateObject (or SceneObject::Create on the current engine), owned by the
// Engine. Destroy is deferred to the end of the frame; destroying an object destroys its children.
// A destroyed object's pointer is invalid after that frame: code that keeps objects across frames
// holds a SceneObjectRef (a weak reference) or the object's id. Thread: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.h"

namespace hotshell::engine {

class Engine;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // Creates an object in the current engine's active scene.
  static SceneObject* Create(std::string name);

  uint64_t id() const { return id_; }
  Engine& engine() const { return engine_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const {
    // Parents and active flags change only with the hierarchy version.
    return active_version_ == hierarchy_version_ ? active_in_hierarchy_ : ComputeActiveInHierarchy();
  }
  // Activating runs Awake (first time) and OnEnable of the components that become active;
  // deactivating runs OnDisable and stops their routines. Descendants follow.
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Re-parents (null makes it a root). A parent that is this object or one of its descendants
  // is refused with std::invalid_argument.
  void SetParent(SceneObject* parent);

  // Survives scene loads (applies to the object's root, as a whole hierarchy moves together).
  void SetSurvivesSceneLoad();
  bool survivesSceneLoad() const;
  // Name of the scene the object was created in ("" before any scene was loaded).
  const std::string& sceneName() const { return scene_name_; }

  bool isDestroyed() const { return destroyed_; }
  // A number that changes whenever any object of the process is created, re-parented, activated
  // or deactivated, gains or loses a component, or has one enabled or disabled, or is destroyed:
  // what was derived from the hierarchy (a parent's layout, a canvas's graphics) holds while it
  // stays the same. Main thread.
  static uint64_t HierarchyVersion() { return hierarchy_version_; }
  static void HierarchyChanged() { ++hierarchy_version_; }
  // Deferred to the end of the frame.
  void Destroy();

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "T must derive from Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  // First live component of type T (or derived), or null.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->isDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->isDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Every attached component, destroyed-but-not-yet-removed ones included, in order of adding.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  SceneObject(Engine& engine, uint64_t id, std::string name, std::string scene_name);
  void Attach(std::unique_ptr<Component> component);
  void ActivateComponents();    // Awake/OnEnable of components that are now active
  void DeactivateComponents();  // OnDisable of enabled components that were active
  void RemoveChild(SceneObject* child);

  Engine& engine_;
  uint64_t id_;
  std::string name_;
  std::string scene_name_;
  int layer_ = 0;
  bool ComputeActiveInHierarchy() const;
  static inline uint64_t hierarchy_version_ = 1;
  bool active_self_ = true;
  mutable bool active_in_hierarchy_ = true;  // as of HierarchyVersion() == active_version_
  mutable uint64_t active_version_ = 0;
  bool survives_scene_load_ = false;
  bool destroyed_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A weak reference to a scene object: empty once the object is removed.
using SceneObjectRef = std::weak_ptr<SceneObject>;

}  // namespace hotshell::engine
