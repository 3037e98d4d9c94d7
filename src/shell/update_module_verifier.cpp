#include "shell/update_module_verifier.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cctype>
#include <memory>

#include "build_config.h"
#include "util/hex.h"

namespace hotshell {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

UpdateModuleVerifier::UpdateModuleVerifier(std::string_view publicKeyHex)
    : requires_signature_(!publicKeyHex.empty()) {
  if (publicKeyHex.size() != 2 * sizeof(key_)) return;
  for (size_t i = 0; i < sizeof(key_); ++i) {
    const int hi = HexValue(publicKeyHex[2 * i]);
    const int lo = HexValue(publicKeyHex[2 * i + 1]);
    if (hi < 0 || lo < 0) return;
    key_[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  key_valid_ = true;
}

UpdateModuleVerifier UpdateModuleVerifier::ForBuild() {
  return UpdateModuleVerifier(build::kModuleSigningPublicKey);
}

std::string UpdateModuleVerifier::Sha256Hex(std::span<const std::uint8_t> data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(data.data(), data.size(), digest);
  return HexEncode(digest, sizeof(digest));
}

std::optional<std::string> UpdateModuleVerifier::Check(
    std::span<const std::uint8_t> module, const std::optional<std::string>& expectedSha256,
    const std::optional<std::span<const std::uint8_t>>& signature) const {
  if (auto why = CheckDigest(module, expectedSha256)) return why;
  return CheckSignature(module, signature);
}

std::optional<std::string> UpdateModuleVerifier::CheckDigest(std::span<const std::uint8_t> module,
                                                             const std::optional<std::string>& expectedSha256) {
  if (expectedSha256 && !EqualsIgnoringCase(Sha256Hex(module), *expectedSha256)) {
    return "sha256 of the module differs from the version file";
  }
  return std::nullopt;
}

std::optional<std::string> UpdateModuleVerifier::CheckSignature(
    std::span<const std::uint8_t> module, const std::optional<std::span<const std::uint8_t>>& signature) const {
  if (!requires_signature_) return std::nullopt;
  if (!key_valid_) return "the build's module signing key is not a valid Ed25519 public key";
  if (!signature) return "the module has no signature";
  if (signature->size() != 64) return "the module signature is not 64 bytes";

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key_, sizeof(key_)), &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return "the module signature cannot be checked";
  }
  if (EVP_DigestVerify(ctx.get(), signature->data(), signature->size(), module.data(), module.size()) != 1) {
    return "the module signature is not valid";
  }
  return std::nullopt;
}

}  // namespace hotshell
