// The check of a loaded script module against the running shell's API (ShellApi.dll).
//
// ShellApi.dll carries an API version (its assembly version, "major.minor"): the minor part
// grows when members are added, the major part when members change or go. A module records the
// version it was compiled against in its reference to ShellApi. The module is accepted when that
// version is not newer than the running API and every type and member of ShellApi that it
// references exists here, under the same signature. So modules built against an older API keep
// working, and one built against a newer API fails at load with one error, instead of a missing
// method at its first call minutes later.
//
// Thread: main thread, right after the module is loaded and before any of its code runs.
// Failures: CheckModuleApi throws ModuleApiMismatch, whose text names both versions and the first
// missing member (in the module's reference order).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include <mono/metadata/image.h>

namespace hotshell {

class ModuleApiMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ApiVersion {
  int major = 0;
  int minor = 0;
  bool operator<(const ApiVersion& o) const { return major != o.major ? major < o.major : minor < o.minor; }
  std::string Text() const { return std::to_string(major) + "." + std::to_string(minor); }
};

// The version that the API image declares.
ApiVersion ApiVersionOf(MonoImage* api);
// The ShellApi version that the module was compiled against; absent when it does not reference
// ShellApi at all.
std::optional<ApiVersion> ReferencedApiVersion(MonoImage* module, const std::string& api_name);
// The first type or member of the API that the module references and the API lacks, as
// "Type::Member" ("Type" for a whole type); absent when none is missing.
std::optional<std::string> FirstMissingApiMember(MonoImage* module, const std::string& api_name);

// Throws ModuleApiMismatch when the module does not fit the API (see above). module_name names
// the module in the error.
void CheckModuleApi(MonoImage* module, MonoImage* api, const std::string& module_name);

}  // namespace hotshell
