// HotFixAbsClassAdapter: makes the shell-side HotFixAbsClass of a script class that derives from
// the managed HotFixAbsClass; ClientApp and BaseBehaviour hold and drive that object.
//
// Its Adaptor forwards each call to the script method of the same name:
//   - Instantiate(record): "Instantiate" of one parameter, looked up until found; the record
//     reaches script code as a new managed HotFixedObject.
//   - Awake, Start, Update, OnDestory, LateUpdate, FixedUpdate: the method of no parameters of that
//     name. A lookup's answer never changes for a loaded class, so the domain keeps it per class
//     and the adaptor remembers it: an absent hook costs one flag test per call. While the script
//     method runs, its in-progress flag is set and a nested call of the same operation does
//     nothing.
//     A failure inside the script method reaches the caller and leaves the flag set, so that
//     operation is never forwarded again on this object (an Update that throws once gets no
//     further Update calls).
// Only methods written by the module count; the empty bodies of the managed base class are
// "absent". ToString follows the adaptor text rule. The per-frame calls go through a direct
// entry point of the method, with no allocation.
//
// Registered once per script domain; adaptors keep their domain alive. Thread: main thread; an
// adaptor is not safe for concurrent use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "hotfix/hot_fix_abs_class.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell {

class HotFixAbsClassAdapter final : public runtime::ShellTypeAdapter {
 public:
  // A cached lifecycle method and its direct entry point; absent once a lookup found nothing.
  struct LifecycleMethod {
    runtime::ScriptMethod method;
    runtime::MethodThunk<void()> thunk;
    bool absent = false;
    explicit operator bool() const { return static_cast<bool>(method); }
  };

  class Adaptor final : public HotFixAbsClass, public runtime::ShellSideObject {
    // The state every frame reads comes first, in the object's first cache line: a frame of
    // thousands of objects then reads one or two lines per object (the absent hooks one bit).
    // The per-frame calls pass the object's address directly: a pinned handle keeps it from
    // moving, which saves a handle lookup per call (about as much as the call itself).
    MonoObject* pinned_ = nullptr;
    uint32_t pin_ = 0;
    uint8_t absent_ = 0;  // one bit per hook found absent (kAbsent...)

   public:
    Adaptor(std::shared_ptr<runtime::ScriptDomain> domain, runtime::ScriptObject obj);
    ~Adaptor() override;
    Adaptor(const Adaptor&) = delete;
    Adaptor& operator=(const Adaptor&) = delete;

    MonoObject* Instance() const override { return instance.Get(); }
    void Instantiate(const std::shared_ptr<HotFixedObject>& obj) override;
    void Awake() override { Forward(mAwakeVirtual, isAwakeVirtualInvoking, "Awake", kAbsentAwake); }
    void Start() override { Forward(mStartVirtual, isStartVirtualInvoking, "Start", kAbsentStart); }
    [[gnu::hot]] void Update() override {
      if (!(absent_ & kAbsentUpdate)) Forward(mUpdateVirtual, isUpdateVirtualInvoking, "Update", kAbsentUpdate);
    }
    void OnDestory() override { Forward(mOnDestoryVirtual, isOnDestoryVirtualInvoking, "OnDestory", kAbsentOnDestory); }
    [[gnu::hot]] void LateUpdate() override {
      if (!(absent_ & kAbsentLateUpdate)) {
        Forward(mLateUpdateVirtual, isLateUpdateVirtualInvoking, "LateUpdate", kAbsentLateUpdate);
      }
    }
    bool LateUpdateAbsent() const override { return (absent_ & kAbsentLateUpdate) != 0; }
    void FixedUpdate() override {
      if (!(absent_ & kAbsentFixedUpdate)) {
        Forward(mFixedUpdateVirtual, isFixedUpdateVirtualInvoking, "FixedUpdate", kAbsentFixedUpdate);
      }
    }
    std::string ToString() const;

    // The per-frame hooks first (see above), then the rest.
    bool isUpdateVirtualInvoking = false;
    bool isLateUpdateVirtualInvoking = false;
    bool isFixedUpdateVirtualInvoking = false;
    LifecycleMethod mUpdateVirtual;
    LifecycleMethod mLateUpdateVirtual;
    LifecycleMethod mFixedUpdateVirtual;
    runtime::ScriptObject instance;
    std::shared_ptr<runtime::ScriptDomain> appdomain;
    LifecycleMethod mAwakeVirtual;
    bool isAwakeVirtualInvoking = false;
    runtime::ScriptMethod mInstantiateAbs;
    LifecycleMethod mStartVirtual;
    bool isStartVirtualInvoking = false;
    LifecycleMethod mOnDestoryVirtual;
    bool isOnDestoryVirtualInvoking = false;

   private:
    static constexpr uint8_t kAbsentAwake = 1, kAbsentStart = 2, kAbsentUpdate = 4, kAbsentOnDestory = 8,
                             kAbsentLateUpdate = 16, kAbsentFixedUpdate = 32;
    void Forward(LifecycleMethod& method, bool& invoking, std::string_view name, uint8_t absentBit);
  };

  std::string BaseTypeName() const override { return "HotFixAbsClass"; }
  const std::type_info& AdaptorType() const override { return typeid(Adaptor); }
  std::shared_ptr<runtime::ShellSideObject> CreateShellObject(std::shared_ptr<runtime::ScriptDomain> domain,
                                                             runtime::ScriptObject instance) override {
    return std::make_shared<Adaptor>(std::move(domain), std::move(instance));
  }
};

// A factory for SetHotFixAbsClassFactory that creates script classes in `domain` while it lives:
// the class of that full name with its parameterless constructor, as its HotFixAbsClassAdapter
// adaptor. Throws runtime::ScriptError when the domain is gone, when no loaded class has that name
// (kMissingMember), or when the class does not derive from HotFixAbsClass (kInvalidCast).
HotFixAbsClassFactory MakeHotFixAbsClassFactory(std::weak_ptr<runtime::ScriptDomain> domain);

}  // namespace hotshell
