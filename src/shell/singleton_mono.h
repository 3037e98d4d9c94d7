// SingletonMono<T>: a base for components of which one instance should exist and survive scene
// loads (T derives from SingletonMono<T>; every T has its own statics).
//
// Singleton() finds the live T components of the loaded scenes, keeps the first and destroys the
// other ones' scene objects, or creates an object named after T with a new T; then runs Init()
// once. Init() makes the component the instance (or destroys its object when another instance
// exists) and marks it to survive scene loads. When the instance is destroyed other than by
// ForceDestroy, Singleton() logs "[SingletonPattern] <T> instance is already destroyed." and
// yields null for the rest of the process; after ForceDestroy the next Singleton() finds or
// creates a new instance. A destroyed instance is forgotten at once, so no dangling pointer is
// ever returned. Needs a running Engine (std::logic_error otherwise).
// Thread: main thread; creation is taken under a per-T lock.
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"

namespace hotshell {

template <typename T>
class SingletonMono : public engine::Component {
 public:
  static T* Singleton() {
    if (mDestroyedOnApplicationQuit) {
      engine::Console::LogWarning("[SingletonPattern] " + engine::ShortTypeName(typeid(T)) +
                                  " instance is already destroyed.");
      return nullptr;
    }
    T* found = nullptr;
    {
      std::lock_guard lock(mInstanceLock);
      // An instance whose destruction is pending counts as absent.
      if (instance != nullptr && (instance->isDestroyed() || instance->gameObject()->isDestroyed())) {
        instance = nullptr;
      }
      if (instance == nullptr) {
        engine::Engine* engine = engine::Engine::Current();
        if (engine == nullptr) throw std::logic_error("SingletonMono: no engine is running");
        std::vector<T*> live = engine->FindObjectsOfType<T>();
        if (!live.empty()) {
          instance = live.front();
          for (size_t i = 1; i < live.size(); ++i) engine->Destroy(live[i]->gameObject());
        } else {
          engine::SceneObject* object = engine->CreateObject(engine::ShortTypeName(typeid(T)));
          instance = object->AddComponent<T>();
        }
      }
      found = instance;
    }
    if (!found->mIsInitialized) found->Init();
    return found;
  }
  static void SetSingleton(T* value) { instance = value; }

  engine::SceneObject* cachedTransform() {
    if (mTransform == nullptr) mTransform = gameObject();
    return mTransform;
  }
  engine::SceneObject* cachedGameObject() {
    if (mGameObject == nullptr) mGameObject = gameObject();
    return mGameObject;
  }

  virtual void Init() {
    mIsInitialized = true;
    if (instance == nullptr) {
      instance = static_cast<T*>(this);
    } else if (instance != this) {
      engine().Destroy(gameObject());
      return;
    }
    gameObject()->SetSurvivesSceneLoad();
  }

  void ForceDestroy() {
    mIsForcefullyDestroyed = true;
    engine().Destroy(cachedGameObject());
  }

  // Slot order: first frame, reset, enable, disable, destroy, Init.
  void Start() override {}
  virtual void Reset() {
    mIsInitialized = false;
    mIsForcefullyDestroyed = false;
    mTransform = nullptr;
    mGameObject = nullptr;
  }
  void OnEnable() override {}
  void OnDisable() override {}
  void OnDestroy() override {
    if (instance != this) return;
    if (!mIsForcefullyDestroyed) mDestroyedOnApplicationQuit = true;
    instance = nullptr;
  }

  bool isInitialized() const { return mIsInitialized; }

 protected:
  SingletonMono() = default;

 private:
  static inline T* instance = nullptr;
  static inline std::mutex mInstanceLock;
  static inline bool mDestroyedOnApplicationQuit = false;

  engine::SceneObject* mTransform = nullptr;
  engine::SceneObject* mGameObject = nullptr;
  bool mIsInitialized = false;
  bool mIsForcefullyDestroyed = false;
};

}  // namespace hotshell
