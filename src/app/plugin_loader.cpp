#include "app/plugin_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "build_config.h"

namespace hotshell::app {

void* OpenPluginEntry(const char* file, const char* entry, const char* what) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path beside = exe.parent_path() / file;
  const std::filesystem::path built = std::filesystem::path(build::kBinaryDir) / "src" / "app" / file;
  const std::filesystem::path& path = !ec && std::filesystem::exists(beside) ? beside : built;
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) throw std::runtime_error(std::string("cannot load the ") + what + ": " + dlerror());
  void* fn = dlsym(lib, entry);
  if (fn == nullptr) throw std::runtime_error(std::string("the ") + what + " has no " + entry);
  return fn;
}

}  // namespace hotshell::app
