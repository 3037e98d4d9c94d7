// UpdateModuleVerifier: decides what the shell trusts about a module version, and checks module
// bytes against it. Nothing unverified is stored or loaded.
//
// A ModuleClaim (module_claim.h) is what a version file, or the record the shell wrote when it
// stored a module, says about one module version. Its signature covers the claim's canonical
// text, not the module bytes alone, so an old signed module cannot be replayed under another
// version, another module name or another client version.
//
// Version file, the "version" element of "methodversion.xml":
//   methodVersion="<version>" sha256="<64 hex>" [size="<bytes>"] [symbolsSha256="<64 hex>"]
//   and in a signed file also: issued="<unix seconds>" expires="<unix seconds>" signature="<base64>"
//   (the signature covers symbolsSha256 too: symbols swapped together with their digest are
//   refused)
//
// Rules (ReadClaim):
// - every build: sha256 must be present and be 64 hex digits; size, when present, a number;
//   symbolsSha256, when present, 64 hex digits;
// - a build with a signing key (HOTSHELL_MODULE_SIGNING_PUBKEY, 32 bytes of Ed25519 as hex)
//   also requires issued, expires and a valid signature over the claim for the requested module
//   name and client version; refuses a claim whose expiry has passed (freeze), and one issued
//   before the newest claim it has already verified and stored (rollback), unless the caller
//   passes no floor. A later re-signed claim of an older version is the publisher's choice and is
//   accepted.
// - a configured key that is not valid hex of a 32-byte key makes every signed check fail rather
//   than silently accepting unsigned code.
// CheckModule is the one check of module bytes: the size (when claimed), then the SHA-256.
// Stateless after construction; any thread. Never throws; failures come back as text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/module_claim.h"
#include "util/xml_element.h"

namespace hotshell {

class UpdateModuleVerifier {
 public:
  using WallClock = std::function<int64_t()>;  // unix seconds

  // `publicKeyHex` "" means the build does not require signatures. `now` defaults to the
  // system's wall clock.
  explicit UpdateModuleVerifier(std::string_view publicKeyHex, WallClock now = nullptr);
  // With the build's own setting (HOTSHELL_MODULE_SIGNING_PUBKEY).
  static UpdateModuleVerifier ForBuild();

  bool RequiresSignature() const { return requires_signature_; }

  struct ClaimResult {
    std::optional<ModuleClaim> claim;
    std::string error;  // why there is no claim
  };
  // The claim of a version file's "version" element for module `name` of client `client`.
  // `issuedFloor`: the issue time of the newest claim already verified and stored (signing
  // builds); nullopt checks no order. `checkExpiry` false reads a stored file, whose freshness was
  // checked when it was stored.
  ClaimResult ReadClaim(const XmlElement& version, const std::string& name, const std::string& client,
                        std::optional<int64_t> issuedFloor, bool checkExpiry = true) const;
  // A claim read back from local storage: in a signing build it must carry a valid signature.
  std::optional<std::string> CheckStoredClaim(const ModuleClaim& claim) const;

  // nullopt when `module` is what `claim` describes; otherwise why not.
  static std::optional<std::string> CheckModule(std::span<const std::uint8_t> module, const ModuleClaim& claim);

  // Lower-case hex SHA-256 of `data`.
  static std::string Sha256Hex(std::span<const std::uint8_t> data);

 private:
  std::optional<std::string> CheckSignature(const ModuleClaim& claim) const;

  bool requires_signature_ = false;
  bool key_valid_ = false;
  std::uint8_t key_[32] = {};
  WallClock now_;
};

}  // namespace hotshell
