#include "app/window_loader.h"

#include "app/plugin_loader.h"

namespace hotshell::app {

std::unique_ptr<engine::PluginWindow> OpenPluginWindow(engine::Engine& engine) {
  static const auto open = reinterpret_cast<engine::OpenWindowFn>(
      OpenPluginEntry(engine::kWindowPluginFile, engine::kWindowPluginEntry, "window library"));
  return std::unique_ptr<engine::PluginWindow>(open(engine));
}

}  // namespace hotshell::app
