#include "shell/native_interface.h"

#include <charconv>
#include <stdexcept>

#include "shell/method_manager.h"
#include "logging/log_utils.h"
#include "platform/host/host_bridge.h"
#include "platform/runtime/script_error.h"
#include "shell/manager_calls_internal.h"
#include "util/exception_text.h"
#include "util/string_utils.h"

namespace hotshell {

namespace {

std::string TextOf(const ClientFuncArg& arg) {
  struct {
    std::string operator()(std::nullptr_t) const {
      throw std::invalid_argument("CallClientFunc: an argument is null");
    }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(double v) const {
      char buffer[32];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
      return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
    }
  } visitor;
  return std::visit(visitor, arg);
}

NativeInterface::UnityErrorListener& ErrorListener() {
  static NativeInterface::UnityErrorListener listener;
  return listener;
}

}  // namespace

void NativeInterface::SetUnityErrorListener(UnityErrorListener listener) { ErrorListener() = std::move(listener); }

std::string NativeInterface::BuildMessage(const std::string& funNmae, const std::string& methodName,
                                          const ClientFuncArgs& args) {
  std::vector<std::string> pieces = {"unity://method/", funNmae, "?", "methodName==", methodName};
  if (args && args->size() >= 2 && args->size() % 2 == 0) {
    pieces.emplace_back("&&");
    for (size_t k = 0; k < args->size(); k += 2) {
      pieces.push_back(TextOf((*args)[k]));
      pieces.emplace_back("==");
      pieces.push_back(TextOf((*args)[k + 1]));
      if (k + 2 < args->size()) pieces.emplace_back("&&");
    }
  }
  return StringUtils::LinkText(std::span<const std::string>(pieces));
}

std::string NativeInterface::CallClientFunc(const std::string& funNmae, const std::string& methodName,
                                            const ClientFuncArgs& args) {
  if (funNmae == "OnUnityError" && ErrorListener()) {
    const std::string* text = args && args->size() >= 2 ? std::get_if<std::string>(&(*args)[1]) : nullptr;
    // A copy: the listener may remove itself.
    UnityErrorListener listener = ErrorListener();
    listener(methodName, text ? *text : std::string());
  }
  try {
    std::string message = BuildMessage(funNmae, methodName, args);
    LogUtils::Log(StringUtils::LinkText({"callClientFunc:", message}));
    return host::HostBridge::CallHost(message).value_or(std::string());
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return {};
  } catch (...) {
    LogUtils::LogException("CallClientFunc: the host call failed");
    return {};
  }
}

std::string NativeInterface::FailureText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
    return "unknown failure";
  } catch (const std::exception& e) {
    return runtime::ScriptFacingText(e);
  } catch (...) {
    return "unknown failure";
  }
}

void NativeInterface::ReportUnityError(std::exception_ptr error) {
  const std::string methodName = manager_calls::MethodName(MethodManager::Singleton());
  CallClientFunc("OnUnityError", methodName, std::vector<ClientFuncArg>{std::string("error"), FailureText(error)});
}

}  // namespace hotshell
