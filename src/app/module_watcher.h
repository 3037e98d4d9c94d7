// ModuleWatcher: notices a new build of the running module in a content directory (the player's
// --watch). It watches the module's version file there, which hotshell-pack writes after the
// module file; a change of its modification time or size calls `onChange` once the file has stayed
// the same for kSettle (a pack still writing it is not taken half-written). The file's path
// is known once the configuration names the module's client version (after the first
// "ForceInit"); before that, and while the file is missing, nothing is reported.
//
// Poll() runs once per frame from the player (one stat of one file). Owned by the Player; main
// thread. Never throws: a file that cannot be read counts as unchanged.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace hotshell::app {

class ModuleWatcher {
 public:
  ModuleWatcher(std::filesystem::path contentDir, std::string module, std::function<void()> onChange);

  static constexpr std::chrono::milliseconds kSettle{25};

  void Poll();
  // The watched version file, once known.
  const std::optional<std::filesystem::path>& watched() const { return path_; }

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::optional<Stamp> Read() const;

  std::filesystem::path contentDir_;
  std::string module_;
  std::function<void()> onChange_;
  std::optional<std::filesystem::path> path_;
  std::optional<Stamp> last_;     // what the last reload (or the start) saw
  std::optional<Stamp> seen_;     // a newer stamp, waiting to settle
  std::chrono::steady_clock::time_point seenAt_;
};

}  // namespace hotshell::app
