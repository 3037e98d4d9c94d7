#include "platform/engine/app_paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace hotshell::engine {
namespace {

struct Paths {
  std::mutex mutex;
  std::optional<std::string> persistent;
  std::optional<std::string> streaming;
  std::optional<std::string> data;
};

Paths& State() {
  static Paths paths;
  return paths;
}

std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

std::string DefaultPersistent() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg == '/') return std::string(xdg) + "/hotshell";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.local/share/hotshell";
  return ExecutableDir() + "/data";
}

std::string Read(std::optional<std::string>& slot, std::string (*fallback)()) {
  Paths& s = State();
  std::lock_guard lock(s.mutex);
  if (!slot) slot = fallback();
  return *slot;
}

void Write(std::optional<std::string>& slot, std::string value) {
  Paths& s = State();
  std::lock_guard lock(s.mutex);
  slot = std::move(value);
}

}  // namespace

std::string AppPaths::persistentDataPath() { return Read(State().persistent, DefaultPersistent); }
std::string AppPaths::streamingAssetsPath() {
  return Read(State().streaming, [] { return ExecutableDir() + "/StreamingAssets"; });
}
std::string AppPaths::dataPath() { return Read(State().data, ExecutableDir); }

void AppPaths::SetPersistentDataPath(std::string path) { Write(State().persistent, std::move(path)); }
void AppPaths::SetStreamingAssetsPath(std::string path) { Write(State().streaming, std::move(path)); }
void AppPaths::SetDataPath(std::string path) { Write(State().data, std::move(path)); }

}  // namespace hotshell::engine
