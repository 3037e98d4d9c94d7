// Opens the window of window mode from its plug-in library (platform/window/window_plugin.h): the
// library beside the running program, else the one of the build tree. The library stays loaded
// for the rest of the process. Main thread.
// Failures: std::runtime_error when the library cannot be loaded or the window cannot open.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/window/window_plugin.h"

namespace hotshell::app {

std::unique_ptr<engine::PluginWindow> OpenPluginWindow(engine::Engine& engine);

}  // namespace hotshell::app
