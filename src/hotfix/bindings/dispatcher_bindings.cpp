#include "hotfix/bindings/dispatcher_bindings.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/engine/engine.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"
#include "shell/client_message_dis_patcher.h"

namespace hotshell {
namespace {

using Listener = ClientMessageDisPatcher::Listener;

// The script callbacks behind the listeners that script code added, so that Remove can find
// them by the callback's own equality. An entry keeps neither the listener nor the domain alive;
// entries of listeners that are gone are dropped as the table is used.
struct ScriptListener {
  std::weak_ptr<Listener::element_type> listener;
  std::weak_ptr<runtime::ScriptDomain> domain;
  runtime::ScriptObject callback;
};
std::vector<ScriptListener>& ScriptListeners() {
  static auto* table = new std::vector<ScriptListener>();
  return *table;
}
void DropGone() {
  auto& table = ScriptListeners();
  table.erase(std::remove_if(table.begin(), table.end(), [](const ScriptListener& e) { return e.listener.expired(); }),
              table.end());
}

ClientMessageDisPatcher& DispatcherOf(int64_t id) {
  engine::Engine* e = engine::Engine::Current();
  engine::SceneObject* o = (e != nullptr && id > 0) ? e->FindObjectById(static_cast<uint64_t>(id)) : nullptr;
  auto* d = o ? o->GetComponent<ClientMessageDisPatcher>() : nullptr;
  if (d == nullptr) throw std::invalid_argument("the dispatcher's scene object is gone");
  return *d;
}

runtime::ScriptDomain& Domain() {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw std::logic_error("dispatcher listeners outside script code");
  return *domain;
}

int64_t GetSingleton() {
  ClientMessageDisPatcher* d = ClientMessageDisPatcher::Singleton();
  return d ? static_cast<int64_t>(d->gameObject()->id()) : 0;
}

void SetSingleton(int64_t id) { ClientMessageDisPatcher::SetSingleton(id == 0 ? nullptr : &DispatcherOf(id)); }

// A listener for a script callback, recorded so that the list can give the callback back.
Listener ScriptListenerOf(MonoObject* callback) {
  if (callback == nullptr) throw std::invalid_argument("ClientCallBackAction: no listener");
  runtime::ScriptDelegate script = runtime::ScriptDelegate::FromManaged(Domain().shared_from_this(), callback);
  auto listener = std::make_shared<Listener::element_type>(script.AsFunction<void(const std::string&)>());
  DropGone();
  ScriptListeners().push_back({listener, script.Domain(), runtime::ScriptObject(callback)});
  return listener;
}

void CheckIndex(const std::vector<Listener>& list, int32_t index, bool end_allowed) {
  const auto n = static_cast<int32_t>(list.size());
  if (index < 0 || index > n || (index == n && !end_allowed)) {
    throw std::invalid_argument("ClientCallBackAction: index " + std::to_string(index) + " outside 0.." +
                                std::to_string(n));
  }
}

void AddListener(int64_t id, MonoObject* callback) {
  ClientMessageDisPatcher& d = DispatcherOf(id);
  d.ClientCallBackAction().push_back(ScriptListenerOf(callback));
}

void InsertListener(int64_t id, int32_t index, MonoObject* callback) {
  std::vector<Listener>& list = DispatcherOf(id).ClientCallBackAction();
  CheckIndex(list, index, true);
  Listener listener = ScriptListenerOf(callback);
  list.insert(list.begin() + index, std::move(listener));
}

// The script callback at index; null for a listener the shell itself added (it has none).
MonoObject* ListenerAt(int64_t id, int32_t index) {
  std::vector<Listener>& list = DispatcherOf(id).ClientCallBackAction();
  CheckIndex(list, index, false);
  runtime::ScriptDomain& domain = Domain();
  for (const ScriptListener& e : ScriptListeners()) {
    if (e.listener.lock() == list[index] && e.domain.lock().get() == &domain) return e.callback.Get();
  }
  return nullptr;
}

void RemoveListenerAt(int64_t id, int32_t index) {
  std::vector<Listener>& list = DispatcherOf(id).ClientCallBackAction();
  CheckIndex(list, index, false);
  list.erase(list.begin() + index);
}

void ClearListeners(int64_t id) { DispatcherOf(id).ClientCallBackAction().clear(); }

void RemoveListener(int64_t id, MonoObject* callback) {
  ClientMessageDisPatcher& d = DispatcherOf(id);
  if (callback == nullptr) return;
  runtime::ScriptDomain& domain = Domain();
  runtime::ScriptMethod equals = domain.ObjectType().FindMethod("Equals", 1);
  DropGone();
  for (const ScriptListener& e : ScriptListeners()) {
    Listener listener = e.listener.lock();
    MonoObject* kept = e.callback.Get();
    if (!listener || kept == nullptr || e.domain.lock().get() != &domain) continue;
    void* args[1] = {callback};
    if (runtime::Marshal<bool>::FromObject(domain.Invoke(equals, kept, args))) d.RemoveListener(listener);
  }
}

int32_t ListenerCount(int64_t id) { return static_cast<int32_t>(DispatcherOf(id).ClientCallBackAction().size()); }

}  // namespace

void BindClientMessageDisPatcher() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&GetSingleton>("ClientMessageDisPatcher::GetSingleton"),
      runtime::Bind<&SetSingleton>("ClientMessageDisPatcher::SetSingleton"),
      runtime::Bind<&AddListener>("ClientCallBackList::AddListener"),
      runtime::Bind<&RemoveListener>("ClientCallBackList::RemoveListener"),
      runtime::Bind<&ListenerCount>("ClientCallBackList::ListenerCount"),
      runtime::Bind<&InsertListener>("ClientCallBackList::InsertListener"),
      runtime::Bind<&ListenerAt>("ClientCallBackList::ListenerAt"),
      runtime::Bind<&RemoveListenerAt>("ClientCallBackList::RemoveListenerAt"),
      runtime::Bind<&ClearListeners>("ClientCallBackList::ClearListeners"),
  });
}

}  // namespace hotshell
