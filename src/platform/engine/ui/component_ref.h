// ComponentRef: a reference to a component that other code may destroy, with its object or
// alone. get() is the component while it lives and null afterwards; a dead component is never
// dereferenced, so holders can keep one across frames (a scroll view's content, for instance).
//
// Plain value, owned by its holder. Thread: main thread.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace hotshell::engine {

template <typename T>
class ComponentRef {
 public:
  ComponentRef() = default;
  explicit ComponentRef(T* component)
      : component_(component),
        object_(component && component->gameObject()
                    ? component->engine().RefOf(component->gameObject())
                    : SceneObjectRef()) {}

  T* get() const {
    if (!component_) return nullptr;
    const auto object = object_.lock();
    if (!object || object->isDestroyed()) return nullptr;
    // Compare addresses only: a component destroyed on its own is no longer in the list.
    const Component* wanted = component_;
    for (const auto& c : object->components()) {
      if (c.get() == wanted) return c->isDestroyed() ? nullptr : component_;
    }
    return nullptr;
  }

 private:
  T* component_ = nullptr;
  SceneObjectRef object_;
};

}  // namespace hotshell::engine
