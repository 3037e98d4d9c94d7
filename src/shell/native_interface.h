// NativeInterface: the one call from the shell to the host activity.
//
// CallClientFunc(funNmae, methodName, args) sends
//   "unity://method/" funNmae "?methodName==" methodName ["&&" k "==" v ...]
// where the pairs are taken from `args` only when it is present with an even length of at least
// 2; text forms: strings unchanged, integers in decimal, booleans "True"/"False", floating point
// numbers in their shortest round-trip form. Nothing is escaped. The call logs
// "callClientFunc:" and the message, hands it to the host (HostBridge) and returns the host's
// answer. It never fails towards its caller: a null key or value, or a host failure, is logged
// with LogUtils::LogException and yields ""; a host without a running activity yields "".
// Thread: main thread; blocks until the host answers.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hotshell {

// One element of the argument array: null, a string, an integer, a boolean or a number.
using ClientFuncArg = std::variant<std::nullptr_t, std::string, int64_t, bool, double>;
using ClientFuncArgs = std::optional<std::vector<ClientFuncArg>>;

class NativeInterface {
 public:
  static std::string CallClientFunc(const std::string& funNmae, const std::string& methodName,
                                    const ClientFuncArgs& args);

  // The message CallClientFunc sends; throws std::invalid_argument on a null key or value.
  static std::string BuildMessage(const std::string& funNmae, const std::string& methodName,
                                  const ClientFuncArgs& args);

  // Reports a failure to the host as "OnUnityError" with ["error", text] for the loaded module:
  // a script error's full managed text (kind, message, stack), otherwise "<kind>: <message>".
  static void ReportUnityError(std::exception_ptr error);
  // The text ReportUnityError sends for `error`.
  static std::string FailureText(std::exception_ptr error);

  // Sees every "OnUnityError" call (module name, the "error" text) just before the host gets it:
  // the trial of a newly installed module (ModuleTrial) listens. One listener; null removes it.
  // It runs on the main thread and must not throw.
  using UnityErrorListener = std::function<void(const std::string& methodName, const std::string& text)>;
  static void SetUnityErrorListener(UnityErrorListener listener);
};

}  // namespace hotshell
