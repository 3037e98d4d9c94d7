// The embedded content server as a plug-in library: the player serves a content directory
// (--content DIR, --demo) through it, so a run against a content URL never loads the HTTP server
// library and the TLS and compression libraries that it pulls in.
//
// The plug-in ("libhotshell_content.so") exports one C entry, kContentPluginEntry, of type
// StartContentServerFn: it starts a ContentServer on a free loopback port for `root` and returns
// it behind PluginContentServer (the caller owns it; deleting it stops the server).
//
// Thread: the caller's. Failures: the entry throws std::runtime_error when the server cannot bind.
#pragma once

#include <string>

namespace hotshell::tools {

class PluginContentServer {
 public:
  virtual ~PluginContentServer() = default;
  // "http://127.0.0.1:PORT", without a trailing slash.
  virtual std::string BaseUrl() const = 0;
};

using StartContentServerFn = PluginContentServer* (*)(const std::string& root);
inline constexpr char kContentPluginEntry[] = "hotshell_start_content_server";
inline constexpr char kContentPluginFile[] = "libhotshell_content.so";

}  // namespace hotshell::tools
