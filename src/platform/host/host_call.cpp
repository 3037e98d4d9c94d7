#include "platform/host/host_call.h"

#include <string_view>

namespace hotshell::host {

std::optional<HostCall> HostCall::Parse(const std::string& message) {
  constexpr std::string_view kScheme = "unity://method/";
  constexpr std::string_view kModule = "?methodName==";
  constexpr std::string_view kPairSeparator = "&&";
  constexpr std::string_view kKeyValue = "==";
  std::string_view text = message;
  if (!text.starts_with(kScheme)) return std::nullopt;
  text.remove_prefix(kScheme.size());
  size_t module_at = text.find(kModule);
  if (module_at == std::string_view::npos) return std::nullopt;
  HostCall call;
  call.funName = std::string(text.substr(0, module_at));
  text.remove_prefix(module_at + kModule.size());
  size_t pairs_at = text.find(kPairSeparator);
  call.methodName = std::string(text.substr(0, pairs_at));
  while (pairs_at != std::string_view::npos) {
    text.remove_prefix(pairs_at + kPairSeparator.size());
    pairs_at = text.find(kPairSeparator);
    std::string_view pair = text.substr(0, pairs_at);
    size_t eq = pair.find(kKeyValue);
    if (eq == std::string_view::npos) {
      call.args.emplace_back(std::string(pair), std::string());
    } else {
      call.args.emplace_back(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + kKeyValue.size())));
    }
  }
  return call;
}

}  // namespace hotshell::host
