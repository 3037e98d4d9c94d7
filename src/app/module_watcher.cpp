#include "app/module_watcher.h"

#include <system_error>

#include "shell/client_version.h"
#include "util/module_layout.h"
#include "util/tools.h"

namespace hotshell::app {

ModuleWatcher::ModuleWatcher(std::filesystem::path contentDir, std::string module, std::function<void()> onChange)
    : contentDir_(std::move(contentDir)), module_(std::move(module)), onChange_(std::move(onChange)) {}

std::optional<ModuleWatcher::Stamp> ModuleWatcher::Read() const {
  std::error_code ec;
  Stamp stamp;
  stamp.time = std::filesystem::last_write_time(*path_, ec);
  if (ec) return std::nullopt;
  stamp.size = std::filesystem::file_size(*path_, ec);
  if (ec) return std::nullopt;
  return stamp;
}

void ModuleWatcher::Poll() {
  if (!path_) {
    const std::optional<std::string> client = ClientVersion::GetClientVersion();
    if (!client) return;
    path_ = contentDir_ / module_layout::ServerVersionFile(module_, *client, Tools::GetPlatformDefines());
    last_ = Read();
    return;
  }
  const std::optional<Stamp> now = Read();
  if (!now || now->size == 0 || now == last_) return;
  const auto at = std::chrono::steady_clock::now();
  if (now != seen_) {
    seen_ = now;
    seenAt_ = at;
    return;
  }
  if (at - seenAt_ < kSettle) return;
  last_ = now;
  seen_.reset();
  onChange_();
}

}  // namespace hotshell::app
