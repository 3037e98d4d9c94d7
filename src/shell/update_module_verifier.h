// UpdateModuleVerifier: checks a script module's bytes before they are stored or loaded.
//
// Two checks, both optional per call site:
// - digest: when the version file's "version" element carries sha256="<hex>", the module's
//   SHA-256 must equal it (hex compared without regard to letter case);
// - signature: when the build carries a module signing public key (Ed25519, 32 bytes as hex),
//   the module must come with a detached signature, the raw 64-byte Ed25519 signature of the
//   module bytes, kept beside it as "<module>.bytes.sig".
// A configured key that is not valid hex of a 32-byte key makes every signed check fail rather
// than silently accepting unsigned code.
// Stateless after construction; any thread. Never throws; failures come back as text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hotshell {

class UpdateModuleVerifier {
 public:
  // `publicKeyHex` "" means the build does not require signatures.
  explicit UpdateModuleVerifier(std::string_view publicKeyHex);
  // With the build's own setting (HOTSHELL_MODULE_SIGNING_PUBKEY).
  static UpdateModuleVerifier ForBuild();

  bool RequiresSignature() const { return requires_signature_; }

  // nullopt when the module passes; otherwise why it does not. `expectedSha256` nullopt means
  // the version file names no digest. `signature` is only looked at when RequiresSignature();
  // nullopt then means the signature file is missing.
  std::optional<std::string> Check(std::span<const std::uint8_t> module,
                                   const std::optional<std::string>& expectedSha256,
                                   const std::optional<std::span<const std::uint8_t>>& signature) const;

  // The digest check alone: nullopt when `expectedSha256` is nullopt or matches.
  static std::optional<std::string> CheckDigest(std::span<const std::uint8_t> module,
                                                const std::optional<std::string>& expectedSha256);
  // The signature check alone: nullopt when no signature is required or `signature` is valid.
  std::optional<std::string> CheckSignature(std::span<const std::uint8_t> module,
                                            const std::optional<std::span<const std::uint8_t>>& signature) const;

  // Lower-case hex SHA-256 of `data`.
  static std::string Sha256Hex(std::span<const std::uint8_t> data);

 private:
  bool requires_signature_ = false;
  bool key_valid_ = false;
  std::uint8_t key_[32] = {};
};

}  // namespace hotshell
