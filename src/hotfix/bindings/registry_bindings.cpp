#include "hotfix/bindings/registry_bindings.h"

#include <optional>
#include <string>

#include <mono/metadata/object.h>

#include "logging/console_log_data.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_error.h"
#include "platform/runtime/shell_type_adapter.h"
#include "shell/client_app.h"
#include "shell/game_config.h"
#include "shell/single_manager.h"
#include "ui/show_log.h"

namespace hotshell {
namespace {

using runtime::ScriptError;
using runtime::ScriptErrorKind;

void RegistryInit() { SingleManager::Singleton()->Init(); }

GameConfig& Config() {
  GameConfig* config = GameConfig::Singleton();
  if (config == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no GameConfig before SingleManager.Init");
  return *config;
}

MonoBoolean ConfigHasInstance() { return GameConfig::Singleton() != nullptr; }
MonoString* GameConfigFile() { return runtime::NewString(GameConfig::GameConfigFile()); }
void ConfigInit(MonoObject*, MonoString* methodName) { Config().Init(runtime::ToUtf8(methodName)); }
MonoBoolean ConfigLoad(MonoObject*, MonoString* path) { return Config().Load(runtime::ToUtf8(path)); }
MonoString* GetMethodVersion(MonoObject*) {
  const std::optional<std::string>& v = Config().MethodVersion();
  return v ? runtime::NewString(*v) : nullptr;
}
void SetMethodVersion(MonoObject*, MonoString* v) {
  Config().SetMethodVersion(v == nullptr ? std::nullopt : std::optional<std::string>(runtime::ToUtf8(v)));
}
MonoString* GetConfigMethodName(MonoObject*) { return runtime::NewString(Config().methodName); }
void SetConfigMethodName(MonoObject*, MonoString* v) { Config().methodName = runtime::ToUtf8(v); }

MonoBoolean ClientAppHasInstance() { return ClientApp::Singleton() != nullptr; }
MonoObject* ClientAppHotFixClass() {
  ClientApp* app = ClientApp::Singleton();
  auto* side = app ? dynamic_cast<runtime::ShellSideObject*>(app->hotFixClass()) : nullptr;
  return side ? side->Instance() : nullptr;
}

void AddLogInConsole(int32_t type, MonoString* log) {
  ConsoleLogData data;
  data.type = static_cast<engine::LogType>(type);
  data.log = runtime::ToUtf8(log);
  ShowLog::AddLogInConsole(data);
}

}  // namespace

void BindRegistry() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&RegistryInit>("SingleManager::InitManagers"),
      runtime::Bind<&ConfigHasInstance>("GameConfig::HasInstance"),
      runtime::Bind<&GameConfigFile>("GameConfig::get_GameConfigFile"),
      runtime::Bind<&ConfigInit>("GameConfig::Init"),
      runtime::Bind<&ConfigLoad>("GameConfig::Load"),
      runtime::Bind<&GetMethodVersion>("GameConfig::get_MethodVersion"),
      runtime::Bind<&SetMethodVersion>("GameConfig::set_MethodVersion"),
      runtime::Bind<&GetConfigMethodName>("GameConfig::get_methodName"),
      runtime::Bind<&SetConfigMethodName>("GameConfig::set_methodName"),
      runtime::Bind<&ClientAppHasInstance>("ClientApp::HasInstance"),
      runtime::Bind<&ClientAppHotFixClass>("ClientApp::get_hotFixClass"),
      runtime::Bind<&AddLogInConsole>("ShowLog::AddLog"),
  });
}

}  // namespace hotshell
