// Small helpers for shell code that reports to the host on behalf of the loaded module.
#pragma once

#include <string>

#include "shell/method_manager.h"

namespace hotshell::manager_calls {

// The loaded module's name; "" when there is no MethodManager (before SingleManager::Init).
inline std::string MethodName(const MethodManager* manager) {
  return manager ? manager->GetMethodName() : std::string();
}

}  // namespace hotshell::manager_calls
