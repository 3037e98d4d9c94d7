#include "hotfix/log_clr_redirection.h"

#include <string>

#include "logging/log_utils.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"

namespace hotshell {
namespace {

using LogCall = void (*)(std::string_view);

// A script call of one log call: the domain's redirection when it has one, else the plain call.
void ScriptLogCall(std::string_view key, LogCall plain, MonoObject* message) {
  if (runtime::ScriptDomain* domain = runtime::ScriptDomain::Current()) {
    if (const runtime::CallRedirection* redirect = domain->FindRedirection(key)) {
      (*redirect)(*domain, std::span<MonoObject* const>(&message, 1));
      return;
    }
  }
  plain(runtime::TextOf(message));
}

void PlainLog(std::string_view m) { LogUtils::Log(m); }
void PlainLogWarning(std::string_view m) { LogUtils::LogWarning(m); }
void PlainLogError(std::string_view m) { LogUtils::LogError(m); }
void PlainLogException(std::string_view m) { LogUtils::LogException(m); }

void LogBinding(MonoObject* message) { ScriptLogCall(kLogRedirectionKey, &PlainLog, message); }
void LogWarningBinding(MonoObject* message) { ScriptLogCall(kLogWarningRedirectionKey, &PlainLogWarning, message); }
void LogErrorBinding(MonoObject* message) { ScriptLogCall(kLogErrorRedirectionKey, &PlainLogError, message); }
void LogExceptionBinding(MonoObject* e) { ScriptLogCall(kLogExceptionRedirectionKey, &PlainLogException, e); }

}  // namespace

void BindLogUtils() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&LogBinding>("LogUtils::Log"),
      runtime::Bind<&LogWarningBinding>("LogUtils::LogWarning"),
      runtime::Bind<&LogErrorBinding>("LogUtils::LogError"),
      runtime::Bind<&LogExceptionBinding>("LogUtils::LogException"),
  });
}

void LogCLRRedirection(runtime::ScriptDomain& domain) {
  domain.RegisterRedirection(std::string(kLogRedirectionKey), &Log_Redirection);
  domain.RegisterRedirection(std::string(kLogErrorRedirectionKey), &Log_Error_Redirection);
  domain.RegisterRedirection(std::string(kLogWarningRedirectionKey), &Log_Warning_Redirection);
  domain.RegisterRedirection(std::string(kLogExceptionRedirectionKey), &Log_Exception_Redirection);
}

MonoObject* Log_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args) {
  return _Log_Redirection(domain, args, &PlainLog);
}
MonoObject* Log_Error_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args) {
  return _Log_Redirection(domain, args, &PlainLogError);
}
MonoObject* Log_Warning_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args) {
  return _Log_Redirection(domain, args, &PlainLogWarning);
}
MonoObject* Log_Exception_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args) {
  return _Log_Redirection(domain, args, &PlainLogException);
}

MonoObject* _Log_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args,
                             const std::function<void(std::string_view)>& logFun) {
  MonoObject* message = args.empty() ? nullptr : args[0];
  std::string text = message != nullptr ? domain.ToText(message) : std::string();
  std::string stack = runtime::ScriptDomain::CurrentStackTrace();
  if (logFun) logFun(text + "\n" + stack);
  return nullptr;
}

}  // namespace hotshell
