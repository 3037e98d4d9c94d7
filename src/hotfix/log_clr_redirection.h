// The script-call redirection of the four log calls.
//
// Script code calls LogUtils.Log / LogWarning / LogError / LogException (internal calls of the
// managed API, bound by BindLogUtils). Once LogCLRRedirection(domain) has run for a domain, such a
// call from that domain's script code runs the matching redirection instead: the message's text
// form ("" for null), "\n" and the current script call stack are logged through the plain call.
// Without the redirection a call logs the message's text form alone, and a null message is a
// NullReferenceException in the calling script code.
//
// The redirections belong to their domain; a new domain needs LogCLRRedirection again. Shell code
// calls LogUtils directly and is never redirected. Thread: main thread (script calls).
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include <mono/metadata/object.h>

#include "platform/runtime/script_domain.h"

namespace hotshell {

// Keys of the redirected shell methods, in registration order.
inline constexpr std::string_view kLogRedirectionKey = "LogUtils::Log(object)";
inline constexpr std::string_view kLogErrorRedirectionKey = "LogUtils::LogError(object)";
inline constexpr std::string_view kLogWarningRedirectionKey = "LogUtils::LogWarning(object)";
inline constexpr std::string_view kLogExceptionRedirectionKey = "LogUtils::LogException(object)";

void LogCLRRedirection(runtime::ScriptDomain& domain);
// The call bindings of the four log calls (listed by RegisterGeneratedCallBindings).
void BindLogUtils();

// The redirection entry points, and their shared body: logs the argument's text form, "\n" and
// the script call stack through logFun; returns no result.
MonoObject* Log_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args);
MonoObject* Log_Error_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args);
MonoObject* Log_Warning_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args);
MonoObject* Log_Exception_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args);
MonoObject* _Log_Redirection(runtime::ScriptDomain& domain, std::span<MonoObject* const> args,
                             const std::function<void(std::string_view)>& logFun);

}  // namespace hotshell
