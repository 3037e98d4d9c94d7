#include "platform/engine/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"

namespace hotshell::engine {

namespace {

using internal::Guarded;

}  // namespace

SceneObject::SceneObject(Engine& engine, uint64_t id, std::string name, std::string scene_name)
    : engine_(engine), id_(id), name_(std::move(name)), scene_name_(std::move(scene_name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) throw std::logic_error("SceneObject::Create: no engine is running");
  return engine->CreateObject(std::move(name));
}

bool SceneObject::ComputeActiveInHierarchy() const {
  bool active = true;
  for (const SceneObject* o = this; o != nullptr && active; o = o->parent_) active = o->active_self_;
  active_in_hierarchy_ = active;
  active_version_ = hierarchy_version_;
  return active;
}


void SceneObject::SetActive(bool active) {
  HierarchyChanged();
  if (active_self_ == active) return;
  const bool was = activeInHierarchy();
  active_self_ = active;
  HierarchyChanged();
  const bool now = activeInHierarchy();
  if (was == now) return;
  if (now) {
    ActivateComponents();
  } else {
    DeactivateComponents();
  }
}

void SceneObject::ActivateComponents() {
  // Index loops: hooks may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      Guarded("Awake", [c] { c->Awake(); });
    }
    if (c->enabled_ && !c->enable_called_ && !c->destroyed_ && activeInHierarchy()) {
      c->enable_called_ = true;
      Guarded("OnEnable", [c] { c->OnEnable(); });
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->active_self_ && activeInHierarchy()) children_[i]->ActivateComponents();
  }
}

void SceneObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    c->StopAllCoroutines();
    if (c->enable_called_) {
      c->enable_called_ = false;
      Guarded("OnDisable", [c] { c->OnDisable(); });
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->active_self_) children_[i]->DeactivateComponents();
  }
}

void SceneObject::SetParent(SceneObject* parent) {
  HierarchyChanged();
  if (parent == parent_) return;
  for (SceneObject* p = parent; p != nullptr; p = p->parent_) {
    if (p == this) throw std::invalid_argument("SetParent: the parent is the object or one of its descendants");
  }
  const bool was = activeInHierarchy();
  if (parent_ != nullptr) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  HierarchyChanged();
  const bool now = activeInHierarchy();
  if (was && !now) DeactivateComponents();
  if (!was && now) ActivateComponents();
}

void SceneObject::RemoveChild(SceneObject* child) {
  std::erase(children_, child);
}

void SceneObject::SetSurvivesSceneLoad() {
  SceneObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  root->survives_scene_load_ = true;
}

bool SceneObject::survivesSceneLoad() const {
  const SceneObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->survives_scene_load_;
}

void SceneObject::Destroy() { engine_.Destroy(this); }

void SceneObject::Attach(std::unique_ptr<Component> component) {
  HierarchyChanged();
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  if (!destroyed_ && activeInHierarchy()) {
    c->awoken_ = true;
    Guarded("Awake", [c] { c->Awake(); });
    if (c->enabled_ && !c->enable_called_ && !c->destroyed_ && activeInHierarchy()) {
      c->enable_called_ = true;
      Guarded("OnEnable", [c] { c->OnEnable(); });
    }
  }
}

}  // namespace hotshell::engine
