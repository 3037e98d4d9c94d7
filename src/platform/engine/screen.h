// Screen: the display size and full-screen mode. Headless mode keeps the values that were set
// (default 1280x720, windowed); the window backend applies them. Owned by the Engine; main thread.
#pragma once

namespace hotshell::engine {

class Screen {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  void SetSize(int width, int height) {
    if (width > 0 && height > 0) { width_ = width; height_ = height; }
  }
  bool fullScreen() const { return full_screen_; }
  void SetFullScreen(bool on) { full_screen_ = on; }

 private:
  int width_ = 1280;
  int height_ = 720;
  bool full_screen_ = false;
};

}  // namespace hotshell::engine
