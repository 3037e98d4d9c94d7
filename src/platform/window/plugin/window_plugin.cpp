// The plug-in library's entry: a Window on the engine, behind PluginWindow.
#include <memory>
#include <string>
#include <utility>

#include "platform/window/window.h"
#include "platform/window/window_plugin.h"

namespace hotshell::engine {
namespace {

// Puts Window behind virtual calls, so the loading program needs only the PluginWindow interface.
class OpenedWindow final : public PluginWindow {
 public:
  explicit OpenedWindow(Engine& engine) : window_(engine) {}
  void ScreenshotAtFrame(int64_t frame, std::string png_path) override {
    window_.ScreenshotAtFrame(frame, std::move(png_path));
  }
  bool screenshotWritten() const override { return window_.screenshotWritten(); }

 private:
  Window window_;
};

}  // namespace
}  // namespace hotshell::engine

// C linkage keeps the symbol name unmangled, so it matches kWindowPluginEntry at lookup. An
// exception from the Window constructor passes through to the caller.
extern "C" __attribute__((visibility("default"))) hotshell::engine::PluginWindow* hotshell_open_window(
    hotshell::engine::Engine& engine) {
  return new hotshell::engine::OpenedWindow(engine);
}
