// Content packing: writes one module version into a content tree as the update flow fetches it:
//   <out>/<name>/<client>/method/<platform>/methodversion.xml
//   <out>/<name>/<client>/method/<platform>/<version>/<name>.bytes
// The version file is
//   <methodversion><version methodVersion="<version>" sha256="<hex>" size="<bytes>"/></methodversion>
// and, given a signing key, its "version" element also carries the signed metadata:
//   issued="<unix seconds>" expires="<unix seconds>" signature="<Base64 Ed25519 signature>"
// The version element may also list space-saving forms of the module (util/module_codec.h):
//   <compressed sha256="<hex of the .zst file>" size="<bytes>"/>               <version>/<name>.bytes.zst
//   <patch from="<earlier>" sha256="<hex of the patch>" size="<bytes>"/>       <version>/<name>.from.<earlier>.patch
// Patches are made from the `patches` most recently packed other versions found in the tree
// (newest module file first); a patch not clearly smaller than the compressed module (more than
// kPatchWorthRatio of its size) is left out. The shell rebuilds the module from any of them and
// checks the result against the module's SHA-256 (and signature), which stay those of the
// plain module.
// where the signature covers the module's claim (ModuleClaim::Canonical: name, client version,
// version, SHA-256, size, issued, expires and, with symbols, their SHA-256), so the signed file is
// bound to this module name, client version and version, and goes stale at its expiry.
// Debug symbols (the .mdb that `mcs -debug` writes beside the module), when given, are written
// beside the module as "<name>.bytes.mdb", and the version element carries their own digest,
// symbolsSha256="<hex>" (signed with the claim); development builds of the shell fetch them,
// release builds only when the element also says symbolsInRelease="true" (--symbols-in-release).
//
// Stateless functions, any thread. Failures throw std::runtime_error (unreadable module or key,
// a key that is not Ed25519) or std::invalid_argument (a name, client, platform or version that
// is not one plain path segment); nothing is written then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/module_claim.h"

namespace hotshell::tools {

struct PackOptions {
  std::filesystem::path module_file;  // the compiled module (.dll / .bytes)
  std::string name;                   // module name
  std::string client;                 // client version
  std::string version;                // module (server) version
  std::string platform = "Android";
  std::filesystem::path out;           // content tree root
  std::filesystem::path signing_key;   // PEM Ed25519 private key; empty: no signature
  int64_t issued = 0;                  // signing time, unix seconds; 0: now
  int64_t valid_seconds = 90 * 86400;  // the signed metadata expires this long after `issued`
  std::filesystem::path symbols_file;  // the module's .mdb; empty: no symbols
  bool symbols_in_release = false;     // ask release builds to fetch the symbols too
  int patches = 3;                     // patches from at most this many earlier versions; 0: none
  bool compressed = true;              // write and list the compressed module
};

// A patch is kept only when it is at most this share of the compressed module.
inline constexpr double kPatchWorthRatio = 0.8;

// One listed form of the module: the compressed module (from empty) or a patch.
struct PackedForm {
  std::string from;  // the earlier version a patch applies to; "" for the compressed module
  std::string sha256;
  int64_t size = 0;
  std::filesystem::path file;
};

struct PackResult {
  std::filesystem::path version_file;
  std::filesystem::path module_file;
  std::string sha256;     // lower-case hex of the module bytes
  std::string signature;  // Base64 signature of the claim; empty when not signed
  int64_t issued = 0;     // signed only
  int64_t expires = 0;    // signed only
  std::vector<PackedForm> forms;  // compressed module first, then the patches kept
  std::vector<std::string> skipped_patches;  // earlier versions whose patch was not worth listing
  std::filesystem::path symbols_file;  // empty when no symbols were packed
  std::string symbols_sha256;          // lower-case hex of the symbol bytes, or ""
};

PackResult PackModule(const PackOptions& options);

// The Base64 Ed25519 signature of `claim`'s canonical text with a PEM private key.
std::string SignClaim(const ModuleClaim& claim, const std::filesystem::path& private_key);
// The version file that states `claim` (signed attributes when it carries a signature).
// `forms`: the compressed module and patches to list in the version element.
std::string VersionFileText(const ModuleClaim& claim, const std::vector<PackedForm>& forms = {});

// Writes a new Ed25519 private key as PEM to `path` (mode 0600) and returns the public key as
// 64 hex digits, the form the build's module signing setting takes.
std::string GenerateSigningKey(const std::filesystem::path& path);

// The public key (hex) of a PEM Ed25519 private key file.
std::string PublicKeyHex(const std::filesystem::path& private_key);

}  // namespace hotshell::tools
