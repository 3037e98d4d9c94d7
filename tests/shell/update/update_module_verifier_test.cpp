#include "shell/update_module_verifier.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace hotshell {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string Hex(const std::uint8_t* p, size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(kHex[p[i] >> 4]);
    out.push_back(kHex[p[i] & 15]);
  }
  return out;
}

// A fresh Ed25519 key pair, as the pack tool would hold the private half.
class SigningKey {
 public:
  SigningKey() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                   &EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_keygen(ctx.get(), &raw) == 1) key_.reset(raw);
  }
  std::string PublicHex() const {
    std::uint8_t pub[32];
    size_t len = sizeof(pub);
    EVP_PKEY_get_raw_public_key(key_.get(), pub, &len);
    return Hex(pub, len);
  }
  Bytes Sign(const Bytes& data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    Bytes sig(64);
    size_t len = sig.size();
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
    EVP_DigestSign(ctx.get(), sig.data(), &len, data.data(), data.size());
    sig.resize(len);
    return sig;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
};

TEST(UpdateModuleVerifierTest, DigestIsCheckedWhenTheVersionFileNamesOne) {
  const Bytes module = ToBytes("abc");
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(UpdateModuleVerifier::Sha256Hex(module), digest);

  const UpdateModuleVerifier verifier("");
  EXPECT_FALSE(verifier.RequiresSignature());
  EXPECT_EQ(verifier.Check(module, std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(verifier.Check(module, digest, std::nullopt), std::nullopt);
  std::string upper = digest;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(verifier.Check(module, upper, std::nullopt), std::nullopt);

  for (const std::string& bad : {std::string(""), digest.substr(1), "0" + digest.substr(1), digest + "00"}) {
    EXPECT_NE(verifier.Check(module, bad, std::nullopt), std::nullopt) << bad;
  }
  EXPECT_NE(verifier.Check(ToBytes("abd"), digest, std::nullopt), std::nullopt);
}

TEST(UpdateModuleVerifierTest, SignatureIsRequiredWhenTheBuildHasAKey) {
  SigningKey key;
  const Bytes module = ToBytes("module bytes");
  const Bytes sig = key.Sign(module);
  ASSERT_EQ(sig.size(), 64u);
  const UpdateModuleVerifier verifier(key.PublicHex());
  ASSERT_TRUE(verifier.RequiresSignature());

  EXPECT_EQ(verifier.Check(module, std::nullopt, std::span<const std::uint8_t>(sig)), std::nullopt);
  EXPECT_EQ(verifier.Check(module, UpdateModuleVerifier::Sha256Hex(module), std::span<const std::uint8_t>(sig)),
            std::nullopt);

  Bytes tampered = module;
  tampered[0] ^= 1;
  Bytes flipped = sig;
  flipped[10] ^= 1;
  const Bytes shortSig(sig.begin(), sig.end() - 1);
  const Bytes otherSig = SigningKey().Sign(module);
  struct Case {
    const char* what;
    const Bytes& module;
    std::optional<std::span<const std::uint8_t>> sig;
  } cases[] = {
      {"missing signature", module, std::nullopt},
      {"changed module", tampered, std::span<const std::uint8_t>(sig)},
      {"changed signature", module, std::span<const std::uint8_t>(flipped)},
      {"short signature", module, std::span<const std::uint8_t>(shortSig)},
      {"other key's signature", module, std::span<const std::uint8_t>(otherSig)},
  };
  for (const auto& c : cases) {
    EXPECT_NE(verifier.Check(c.module, std::nullopt, c.sig), std::nullopt) << c.what;
  }
  // A good signature does not excuse a wrong digest.
  EXPECT_NE(verifier.Check(module, std::string(64, '0'), std::span<const std::uint8_t>(sig)), std::nullopt);
}

TEST(UpdateModuleVerifierTest, MalformedBuildKeyRejectsEverything) {
  SigningKey key;
  const Bytes module = ToBytes("m");
  const Bytes sig = key.Sign(module);
  const std::string good = key.PublicHex();
  for (const std::string& bad : {good.substr(2), good + "00", "zz" + good.substr(2)}) {
    const UpdateModuleVerifier verifier(bad);
    EXPECT_TRUE(verifier.RequiresSignature());
    EXPECT_NE(verifier.Check(module, std::nullopt, std::span<const std::uint8_t>(sig)), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace hotshell
