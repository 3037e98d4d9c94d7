#include "util/global.h"

#include <chrono>

#include "logging/log_utils.h"
#include "util/editor_string_def.h"

namespace hotshell {

Random& Global::Srand() {
  static Random generator(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

std::string Global::strMethodName() {
  std::string_view name = EditorStringDef::methodName();
  if (!name.empty()) return std::string(name);
  LogUtils::LogError(
      "UNITY_EDITOR Get MethodName Error! Checkout class \"EditorStringDef\" property "
      "\"methodName\"!");
  return {};
}

}  // namespace hotshell
