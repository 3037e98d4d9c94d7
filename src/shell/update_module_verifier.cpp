#include "shell/update_module_verifier.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cctype>
#include <charconv>
#include <ctime>
#include <memory>

#include "build_config.h"
#include "util/base64.h"
#include "util/hex.h"

namespace hotshell {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 64 hex digits, returned in lower case; nullopt otherwise.
std::optional<std::string> DigestText(std::string_view text) {
  if (text.size() != 2 * SHA256_DIGEST_LENGTH) return std::nullopt;
  std::string out(text);
  for (char& c : out) {
    if (HexValue(c) < 0) return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A whole decimal number without sign; nullopt otherwise.
std::optional<int64_t> Number(const std::optional<std::string>& text) {
  if (!text || text->empty() || (*text)[0] == '-' || (*text)[0] == '+') return std::nullopt;
  int64_t value = 0;
  const auto r = std::from_chars(text->data(), text->data() + text->size(), value);
  if (r.ec != std::errc() || r.ptr != text->data() + text->size()) return std::nullopt;
  return value;
}

}  // namespace

UpdateModuleVerifier::UpdateModuleVerifier(std::string_view publicKeyHex, WallClock now)
    : requires_signature_(!publicKeyHex.empty()), now_(std::move(now)) {
  if (!now_) now_ = [] { return static_cast<int64_t>(std::time(nullptr)); };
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

UpdateModuleVerifier::ClaimResult UpdateModuleVerifier::ReadClaim(const XmlElement& version, const std::string& name,
                                                                  const std::string& client,
                                                                  std::optional<int64_t> issuedFloor,
                                                                  bool checkExpiry) const {
  ModuleClaim claim;
  claim.name = name;
  claim.client = client;
  claim.version = version.Attribute("methodVersion").value_or("");
  const auto sha = version.Attribute("sha256");
  if (!sha) return {std::nullopt, "the version file names no sha256 for the module"};
  const auto digest = DigestText(*sha);
  if (!digest) return {std::nullopt, "the version file's sha256 is not 64 hex digits"};
  claim.sha256 = *digest;
  if (const auto size = version.Attribute("size")) {
    claim.size = Number(size);
    if (!claim.size) return {std::nullopt, "the version file's size is not a number"};
  }
  if (const auto symbols = version.Attribute("symbolsSha256")) {
    claim.symbolsSha256 = DigestText(*symbols);
    if (!claim.symbolsSha256) return {std::nullopt, "the version file's symbolsSha256 is not 64 hex digits"};
  }
  if (!requires_signature_) return {claim, ""};

  const auto issued = Number(version.Attribute("issued"));
  const auto expires = Number(version.Attribute("expires"));
  claim.signature = version.Attribute("signature").value_or("");
  if (claim.signature.empty() || !issued || !expires || !claim.size) {
    return {std::nullopt, "the version file carries no signed metadata"};
  }
  claim.issued = *issued;
  claim.expires = *expires;
  if (auto why = CheckSignature(claim)) return {std::nullopt, *why};
  if (checkExpiry && claim.expires <= now_()) {
    return {std::nullopt, "the signed metadata expired at " + std::to_string(claim.expires)};
  }
  if (issuedFloor && claim.issued < *issuedFloor) {
    return {std::nullopt, "the signed metadata (issued " + std::to_string(claim.issued) +
                              ") is older than the stored one (issued " + std::to_string(*issuedFloor) + ")"};
  }
  return {claim, ""};
}

std::optional<std::string> UpdateModuleVerifier::CheckStoredClaim(const ModuleClaim& claim) const {
  if (!DigestText(claim.sha256)) return "the stored record's sha256 is not 64 hex digits";
  if (claim.symbolsSha256 && !DigestText(*claim.symbolsSha256)) {
    return "the stored record's symbolsSha256 is not 64 hex digits";
  }
  if (!requires_signature_) return std::nullopt;
  if (!claim.IsSigned()) return "the stored record carries no signed metadata";
  return CheckSignature(claim);
}

std::optional<std::string> UpdateModuleVerifier::CheckModule(std::span<const std::uint8_t> module,
                                                             const ModuleClaim& claim) {
  if (claim.size && static_cast<uint64_t>(*claim.size) != module.size()) {
    return "the module has " + std::to_string(module.size()) + " bytes, not " + std::to_string(*claim.size);
  }
  if (Sha256Hex(module) != claim.sha256) return "the module's sha256 differs from the trusted one";
  return std::nullopt;
}

std::optional<std::string> UpdateModuleVerifier::CheckSignature(const ModuleClaim& claim) const {
  if (!key_valid_) return "the build's module signing key is not a valid Ed25519 public key";
  const auto signature = Base64Decode(claim.signature);
  if (!signature || signature->size() != 64) return "the metadata signature is not 64 bytes of Base64";
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key_, sizeof(key_)), &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return "the metadata signature cannot be checked";
  }
  const std::string text = claim.Canonical();
  if (EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1) {
    return "the metadata signature is not valid for " + claim.name + " " + claim.client + " " + claim.version;
  }
  return std::nullopt;
}

}  // namespace hotshell
