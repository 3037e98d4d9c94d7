#include "app/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "build_config.h"

namespace hotshell::app {

std::unique_ptr<engine::PluginWindow> OpenPluginWindow(engine::Engine& engine) {
  static engine::OpenWindowFn open = nullptr;
  if (open == nullptr) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path beside = exe.parent_path() / engine::kWindowPluginFile;
    std::filesystem::path built = std::filesystem::path(build::kBinaryDir) / "src" / "app" / engine::kWindowPluginFile;
    const std::filesystem::path& path = !ec && std::filesystem::exists(beside) ? beside : built;
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) throw std::runtime_error(std::string("cannot load the window library: ") + dlerror());
    open = reinterpret_cast<engine::OpenWindowFn>(dlsym(lib, engine::kWindowPluginEntry));
    if (open == nullptr) throw std::runtime_error("the window library has no " + std::string(engine::kWindowPluginEntry));
  }
  return std::unique_ptr<engine::PluginWindow>(open(engine));
}

}  // namespace hotshell::app
