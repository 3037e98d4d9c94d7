// Global: the shell's shared constants and its two shared values, the process-wide random
// generator and the module name of the network-error event.
//
// Thread: constants anywhere; Srand() is created on first use (thread-safe) and draws under its
// own lock; strMethodName() may log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/module_layout.h"
#include "util/random.h"

namespace hotshell {

class Global {
 public:
  static constexpr int16_t INVALID_SHORT = -1;
  static constexpr uint16_t INVALID_USHOT = 65535;
  static constexpr int32_t INVALID_INT = -1;
  static constexpr uint32_t INVALID_UINT = 4294967295u;
  static constexpr int64_t INVALID_LONG = -1;
  static constexpr uint64_t INVALID_ULONG = 18446744073709551615ull;
  static constexpr float INVALID_FLOAT = -1.0f;
  // Start marker of every TCP frame.
  static constexpr int32_t SOCKET_FLAG = 0x24824557;  // 612517207

  static constexpr std::string_view strPrepareSceneName = "_Prepare";
  static constexpr std::string_view strStartSceneName = "Start";
  static constexpr std::string_view strResourceInfo = "resourceinfo";
  // The module's file names (util/module_layout.h lays them out).
  static constexpr std::string_view strVersion = module_layout::kVersionFile;
  static constexpr std::string_view strMethod = module_layout::kMethodDir;
  static constexpr std::string_view strHotFixFileSuffix = module_layout::kModuleSuffix;

  // The one shared generator, seeded from the clock when first used.
  static Random& Srand();
  // The build's default module name (EditorStringDef::methodName); when the build has none,
  // logs an error and gives "".
  static std::string strMethodName();
};

}  // namespace hotshell
