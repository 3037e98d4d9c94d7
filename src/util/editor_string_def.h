// EditorStringDef: the build's default module name, from the CMake setting
// HOTSHELL_DEFAULT_MODULE ("mira_trail" unless the build says otherwise; "" when the build
// defines none). Thread: any.
#pragma once

#include <string_view>

#include "build_config.h"

namespace hotshell {

class EditorStringDef {
 public:
  static constexpr std::string_view methodName() { return build::kDefaultModuleName; }
};

}  // namespace hotshell
