#include "hotfix/bindings/http_message_bindings.h"

#include <memory>
#include <string>

#include "shell/method_manager.h"
#include "logging/log_utils.h"
#include "net/network_manager.h"
#include "platform/engine/engine.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

using runtime::ScriptError;
using runtime::ScriptErrorKind;
using runtime::ToUtf8;

NetWorkManager& Require() {
  MethodManager* methods = MethodManager::Singleton();
  NetWorkManager* manager = methods ? methods->GetNetWrokManager() : nullptr;
  if (manager == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no NetWorkManager");
  return *manager;
}

std::shared_ptr<runtime::ScriptDomain> RequireDomain() {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no script domain");
  return domain->shared_from_this();
}

enum class OnThrow { kLog, kPass };

template <class... A>
std::function<void(const A&...)> Callback(const std::shared_ptr<runtime::ScriptDomain>& domain, MonoObject* d,
                                          OnThrow onThrow) {
  if (d == nullptr) return nullptr;
  runtime::ScriptDelegate script = runtime::ScriptDelegate::FromManaged(domain, d);
  script.CheckKind(runtime::DelegateKind::Of<void, A...>());
  return [script, onThrow](const A&... args) {
    if (onThrow == OnThrow::kPass) return script.Call<void>(args...);
    try {
      script.Call<void>(args...);
    } catch (...) {
      engine::Engine::ReportFailure("HTTP callback", std::current_exception());
    }
  };
}

NetWorkManager::Params Fields(MonoArray* keys, MonoArray* values) {
  NetWorkManager::Params params;
  if (keys == nullptr) return params;
  const size_t n = mono_array_length(keys);
  if (values == nullptr || mono_array_length(values) != n) {
    throw ScriptError(ScriptErrorKind::kArgument, "form field names and values differ in count");
  }
  for (size_t i = 0; i < n; ++i) {
    params.emplace_back(ToUtf8(mono_array_get(keys, MonoString*, i)), ToUtf8(mono_array_get(values, MonoString*, i)));
  }
  return params;
}

void SetProxy(MonoObject*, MonoString* url) {
  Require().SetProxy(url ? std::optional<std::string>(ToUtf8(url)) : std::nullopt);
}

MonoString* MessageUrl(MonoObject*, MonoString* typeName) {
  auto pak = Require().CreateMessagePak(ToUtf8(typeName), std::string());
  return pak ? runtime::NewString(pak->Url()) : nullptr;
}

void SendPlain(MonoObject*, int32_t method, MonoString* url, MonoArray* keys, MonoArray* values, MonoObject* callback,
               MonoObject* failedaction) {
  auto domain = RequireDomain();
  const auto params = Fields(keys, values);
  Require().SendMessage(static_cast<http::HttpMethod>(method), ToUtf8(url), keys ? &params : nullptr,
                        Callback<std::string>(domain, callback, OnThrow::kLog),
                        Callback<>(domain, failedaction, OnThrow::kLog));
}

void SendTyped(MonoObject*, MonoString* host, MonoString* url, MonoString* msgType, MonoArray* keys, MonoArray* values,
               int32_t method, MonoObject* callBack, MonoObject* FailedBack) {
  auto domain = RequireDomain();
  std::shared_ptr<NetMessagePak> pak;
  if (msgType != nullptr) {
    pak = std::make_shared<NetMessagePak>(ToUtf8(host), ToUtf8(url), ToUtf8(msgType));
    for (const auto& [k, v] : Fields(keys, values)) pak->AddParam(k, v);
  }
  Require().SendMessage(pak, static_cast<http::HttpMethod>(method), false,
                        Callback<bool>(domain, callBack, OnThrow::kPass),
                        Callback<>(domain, FailedBack, OnThrow::kLog));
}

}  // namespace

void BindNetWorkManager() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&SetProxy>("NetWorkManager::SetProxy"),
      runtime::Bind<&MessageUrl>("NetWorkManager::MessageUrl"),
      runtime::Bind<&SendPlain>("NetWorkManager::SendPlain"),
      runtime::Bind<&SendTyped>("NetWorkManager::SendTyped"),
  });
}

}  // namespace hotshell
