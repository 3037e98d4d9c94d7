#include "hotfix/main_thread_context.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/engine/main_thread_dispatcher.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

constexpr char kContextClass[] = "ShellSynchronizationContext";

// Installed contexts by token: the domain (not kept alive) and its Drain method.
struct Installed {
  std::weak_ptr<runtime::ScriptDomain> domain;
  runtime::ScriptMethod drain;
};
std::mutex g_mutex;
int64_t g_next_token = 1;
std::map<int64_t, Installed>& Contexts() {
  static auto* contexts = new std::map<int64_t, Installed>();
  return *contexts;
}

void Drain(int64_t token) {
  std::shared_ptr<runtime::ScriptDomain> domain;
  runtime::ScriptMethod drain;
  {
    std::lock_guard lock(g_mutex);
    auto it = Contexts().find(token);
    if (it == Contexts().end()) return;
    domain = it->second.domain.lock();
    drain = it->second.drain;
    if (!domain) {
      Contexts().erase(it);
      return;
    }
  }
  domain->Invoke(drain, nullptr, nullptr);
}

}  // namespace

void InstallMainThreadContext(runtime::ScriptDomain& domain) {
  runtime::ScriptType type = domain.FindType(kContextClass);
  runtime::ScriptMethod install = type ? type.FindMethod("Install", 1) : runtime::ScriptMethod();
  runtime::ScriptMethod drain = type ? type.FindMethod("Drain", 0) : runtime::ScriptMethod();
  if (!install || !drain) {
    throw runtime::ScriptError(runtime::ScriptErrorKind::kMissingMember,
                               std::string("the API assembly has no ") + kContextClass);
  }
  int64_t token;
  {
    std::lock_guard lock(g_mutex);
    // Forget contexts of unloaded domains.
    std::erase_if(Contexts(), [](const auto& entry) { return entry.second.domain.expired(); });
    token = g_next_token++;
    Contexts()[token] = Installed{domain.weak_from_this(), drain};
  }
  void* args[] = {&token};
  domain.Invoke(install, nullptr, args);
}

bool RequestMainThreadDrain(int64_t token) {
  engine::MainThreadDispatcher* dispatcher = engine::MainThreadDispatcher::Current();
  if (dispatcher == nullptr) return false;
  dispatcher->Enqueue([token] { Drain(token); });
  return true;
}

}  // namespace hotshell
