// The window of window mode as a plug-in library: programs that draw only in window mode (the
// player) open it at run time, so a headless run never loads SDL2 and the display and sound
// libraries it pulls in.
//
// The plug-in ("libhotshell_window.so") holds the Window and its SDL2 back end and exports one C
// entry, kWindowPluginEntry, of type OpenWindowFn: it opens a Window on the engine and returns it
// behind PluginWindow (the caller owns it). The plug-in takes the engine and ImGui from the program
// that loads it, which exports them; it keeps no copy of its own.
//
// Thread: main thread. Failures: the entry throws std::runtime_error when no window can open.
#pragma once

#include <cstdint>
#include <string>

namespace hotshell::engine {

class Engine;

class PluginWindow {
 public:
  virtual ~PluginWindow() = default;
  // As Window::ScreenshotAtFrame and Window::screenshotWritten.
  virtual void ScreenshotAtFrame(int64_t frame, std::string png_path) = 0;
  virtual bool screenshotWritten() const = 0;
};

using OpenWindowFn = PluginWindow* (*)(Engine& engine);
inline constexpr char kWindowPluginEntry[] = "hotshell_open_window";
inline constexpr char kWindowPluginFile[] = "libhotshell_window.so";

}  // namespace hotshell::engine
