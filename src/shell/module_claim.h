// ModuleClaim: what the publisher says about one module version - module name, client version,
// module version, SHA-256, size, the SHA-256 of its debug symbols when it has them and, when
// signed, issue and expiry times and the Ed25519 signature of the claim's canonical text. The shell reads it from the version file and keeps it
// in the record of a stored module; hotshell-pack writes and signs it (this file is compiled
// into both, so the signed text is defined once).
// Plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hotshell {

struct ModuleClaim {
  std::string name;
  std::string client;
  std::string version;
  std::string sha256;           // lower-case hex
  std::optional<int64_t> size;  // bytes; always present in a signed claim
  // Lower-case hex SHA-256 of the module's debug symbols (the .mdb beside it), when it has them.
  std::optional<std::string> symbolsSha256;
  // Signed claims only (signature != "").
  int64_t issued = 0;     // unix seconds; orders the claims of one module
  int64_t expires = 0;    // unix seconds
  std::string signature;  // Base64 of the 64-byte Ed25519 signature of Canonical()

  bool IsSigned() const { return !signature.empty(); }
  // The signed text: "hotshell module metadata 1\n", then name, client, version, sha256, size,
  // issued and expires as "key=value\n" lines, in this order, and a last "symbolsSha256=" line
  // only when the claim names symbols (a claim without them signs the same text as before
  // symbols were covered). The values are single path segments, hex digests and numbers, so no
  // value can carry a line break.
  std::string Canonical() const;
};

}  // namespace hotshell
