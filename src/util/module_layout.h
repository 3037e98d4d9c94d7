// module_layout: where a script module's files sit, on the content server and in the archive
// directory. The one definition the update flow (GamePrepare), the module host (MethodManager)
// and the pack tool (tools/pack) share:
//   server:  <module>/<client>/method/<platform>/methodversion.xml
//            <module>/<client>/method/<platform>/<version>/<module>.bytes
//            <module>/<client>/method/<platform>/<version>/<module>.bytes.zst          (compressed, optional)
//            <module>/<client>/method/<platform>/<version>/<module>.from.<earlier>.patch (optional)
//   archive: <client>/<module>/method/methodversion.xml
//            <client>/<module>/method/<version>/<module>.bytes
//            <client>/<module>/method/<version>/stored.json    (what was stored, shell/stored_module_record.h)
// Paths are relative and joined with '/'; callers put them below a base URL or directory. Names
// are used as given: callers check first that each one is a plain path segment.
// Header only, no dependencies (the pack tool uses it alone). Stateless; any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace hotshell::module_layout {

inline constexpr std::string_view kVersionFile = "methodversion.xml";
inline constexpr std::string_view kMethodDir = "method";
inline constexpr std::string_view kModuleSuffix = ".bytes";

inline std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string path;
  for (std::string_view piece : pieces) {
    if (!path.empty()) path += '/';
    path += piece;
  }
  return path;
}

// "<module>.bytes"
inline std::string ModuleFileName(std::string_view name) { return std::string(name) + std::string(kModuleSuffix); }

// The folder of one module, client version and platform on the content server.
inline std::string ServerDir(std::string_view name, std::string_view client, std::string_view platform) {
  return Join({name, client, kMethodDir, platform});
}
inline std::string ServerVersionFile(std::string_view name, std::string_view client, std::string_view platform) {
  return Join({ServerDir(name, client, platform), kVersionFile});
}
inline std::string ServerModuleFile(std::string_view name, std::string_view client, std::string_view platform,
                                    std::string_view version) {
  return Join({ServerDir(name, client, platform), version, ModuleFileName(name)});
}

// The compressed module and the patch from version `from` (util/module_codec.h).
inline std::string ServerCompressedFile(std::string_view name, std::string_view client, std::string_view platform,
                                        std::string_view version) {
  return ServerModuleFile(name, client, platform, version) + ".zst";
}
inline std::string ServerPatchFile(std::string_view name, std::string_view client, std::string_view platform,
                                   std::string_view version, std::string_view from) {
  return Join({ServerDir(name, client, platform), version, std::string(name) + ".from." + std::string(from) + ".patch"});
}

// The folder of one client version and module below the archive directory.
inline std::string ArchiveDir(std::string_view client, std::string_view name) { return Join({client, name, kMethodDir}); }
inline std::string ArchiveVersionFile(std::string_view client, std::string_view name) {
  return Join({ArchiveDir(client, name), kVersionFile});
}
inline std::string ArchiveModuleFile(std::string_view client, std::string_view name, std::string_view version) {
  return Join({ArchiveDir(client, name), version, ModuleFileName(name)});
}

}  // namespace hotshell::module_layout
