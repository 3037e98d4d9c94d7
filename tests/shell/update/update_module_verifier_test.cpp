#include "shell/update_module_verifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/content_pack.h"
#include "support/temp_dir.h"
#include "util/xml_element.h"

namespace hotshell {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

XmlElement VersionElement(const std::string& xml) {
  std::string error;
  auto root = XmlElement::Parse(xml, &error);
  EXPECT_TRUE(root) << error;
  return *root->FirstChild("version");
}

XmlElement VersionElementOf(const ModuleClaim& claim) { return VersionElement(tools::VersionFileText(claim)); }

ModuleClaim ClaimFor(const Bytes& module, const std::string& version) {
  ModuleClaim c;
  c.name = "upd";
  c.client = "1.0";
  c.version = version;
  c.sha256 = UpdateModuleVerifier::Sha256Hex(module);
  c.size = static_cast<int64_t>(module.size());
  return c;
}

constexpr int64_t kNow = 1'800'000'000;

TEST(UpdateModuleVerifierTest, UnsignedVersionFilesMustNameTheDigest) {
  const Bytes module = ToBytes("abc");
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(UpdateModuleVerifier::Sha256Hex(module), digest);
  std::string upper = digest;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  struct Case {
    std::string attributes;
    bool accepted;
  } cases[] = {
      {"sha256=\"" + digest + "\"", true},
      {"sha256=\"" + upper + "\" size=\"3\"", true},
      {"", false},  // no digest: nothing is accepted unchecked
      {"sha256=\"\"", false},
      {"sha256=\"" + digest.substr(1) + "\"", false},
      {"sha256=\"" + digest + "00\"", false},
      {"sha256=\"" + digest.substr(1) + "g\"", false},
      {"sha256=\"" + digest + "\" size=\"-3\"", false},
      {"sha256=\"" + digest + "\" size=\"3b\"", false},
      {"sha256=\"" + digest + "\" symbolsSha256=\"" + upper + "\"", true},
      {"sha256=\"" + digest + "\" symbolsSha256=\"\"", false},
      {"sha256=\"" + digest + "\" symbolsSha256=\"" + digest.substr(1) + "\"", false},
  };
  const UpdateModuleVerifier verifier("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    const auto read =
        verifier.ReadClaim(VersionElement("<m><version methodVersion=\"2\" " + c.attributes + "/></m>"), "upd", "1.0",
                           std::nullopt);
    ASSERT_EQ(read.claim.has_value(), c.accepted) << read.error;
    if (!c.accepted) continue;
    EXPECT_EQ(read.claim->sha256, digest);
    EXPECT_EQ(read.claim->version, "2");
    if (c.attributes.find("symbolsSha256") != std::string::npos) EXPECT_EQ(read.claim->symbolsSha256, digest);
    EXPECT_EQ(UpdateModuleVerifier::CheckModule(module, *read.claim), std::nullopt);
    EXPECT_NE(UpdateModuleVerifier::CheckModule(ToBytes("abd"), *read.claim), std::nullopt);
  }
}

TEST(UpdateModuleVerifierTest, ModuleMustHaveTheClaimedSizeAndDigest) {
  const Bytes module = ToBytes("module bytes");
  ModuleClaim claim = ClaimFor(module, "2");
  EXPECT_EQ(UpdateModuleVerifier::CheckModule(module, claim), std::nullopt);
  Bytes longer = module;
  longer.push_back(0);
  Bytes flipped = module;
  flipped[3] ^= 1;
  EXPECT_NE(UpdateModuleVerifier::CheckModule(longer, claim), std::nullopt);
  EXPECT_NE(UpdateModuleVerifier::CheckModule(flipped, claim), std::nullopt);
  claim.size = 5;
  EXPECT_NE(UpdateModuleVerifier::CheckModule(module, claim), std::nullopt);
}

// The signed claim binds name, client version, version, digest and size, goes stale at its
// expiry and orders the claims of one module by issue time.
TEST(UpdateModuleVerifierTest, SignedMetadataDefendsAgainstReplayFreezeAndRollback) {
  testing::TempDir dir;
  const std::string publicKey = tools::GenerateSigningKey(dir / "key.pem");
  const std::string otherKey = dir / "other.pem";
  tools::GenerateSigningKey(otherKey);
  const Bytes v1 = ToBytes("module one"), v2 = ToBytes("module two");
  auto sign = [&](ModuleClaim c, int64_t issued, int64_t expires, const std::string& key) {
    c.issued = issued;
    c.expires = expires;
    c.signature = tools::SignClaim(c, key);
    return c;
  };
  const ModuleClaim good = sign(ClaimFor(v2, "2"), kNow - 100, kNow + 1000, dir / "key.pem");
  const std::string symbols = UpdateModuleVerifier::Sha256Hex(ToBytes("symbols")),
                    otherSymbols = UpdateModuleVerifier::Sha256Hex(ToBytes("other symbols"));
  ModuleClaim withSymbols = ClaimFor(v2, "2");
  withSymbols.symbolsSha256 = symbols;
  withSymbols = sign(withSymbols, kNow - 100, kNow + 1000, dir / "key.pem");
  const ModuleClaim old = sign(ClaimFor(v1, "1"), kNow - 5000, kNow + 1000, dir / "key.pem");

  struct Case {
    const char* what;
    std::function<ModuleClaim()> claim;
    std::string name = "upd", client = "1.0";
    std::optional<int64_t> floor = std::nullopt;
    bool accepted = false;
  } cases[] = {
      {"valid", [&] { return good; }, "upd", "1.0", std::nullopt, true},
      {"valid, issued after the stored one", [&] { return good; }, "upd", "1.0", kNow - 200, true},
      {"valid, issued with the stored one", [&] { return good; }, "upd", "1.0", kNow - 100, true},
      {"old module's metadata under a new version (replay)",
       [&] {
         ModuleClaim c = old;
         c.version = "9";
         return c;
       }},
      {"another module's metadata", [&] { return good; }, "other", "1.0"},
      {"another client version's metadata", [&] { return good; }, "upd", "2.0"},
      {"digest changed", [&] {
         ModuleClaim c = good;
         c.sha256 = UpdateModuleVerifier::Sha256Hex(v1);
         return c;
       }},
      {"size changed", [&] {
         ModuleClaim c = good;
         c.size = 3;
         return c;
       }},
      {"expiry moved", [&] {
         ModuleClaim c = good;
         c.expires += 1000;
         return c;
       }},
      {"expired (freeze)", [&] { return sign(ClaimFor(v2, "2"), kNow - 100, kNow - 1, dir / "key.pem"); }},
      {"issued before the stored one (rollback)", [&] { return old; }, "upd", "1.0", kNow - 100},
      {"signed by another key", [&] { return sign(ClaimFor(v2, "2"), kNow - 100, kNow + 1000, otherKey); }},
      {"unsigned", [&] { return ClaimFor(v2, "2"); }},
      {"valid, with symbols", [&] { return withSymbols; }, "upd", "1.0", std::nullopt, true},
      {"symbols' digest changed (swapped symbols)", [&] {
         ModuleClaim c = withSymbols;
         c.symbolsSha256 = otherSymbols;
         return c;
       }},
      {"symbols' digest dropped", [&] {
         ModuleClaim c = withSymbols;
         c.symbolsSha256.reset();
         return c;
       }},
      {"symbols' digest added", [&] {
         ModuleClaim c = good;
         c.symbolsSha256 = otherSymbols;
         return c;
       }},
  };
  const UpdateModuleVerifier verifier(publicKey, [] { return kNow; });
  ASSERT_TRUE(verifier.RequiresSignature());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ModuleClaim claim = c.claim();
    const auto read = verifier.ReadClaim(VersionElementOf(claim), c.name, c.client, c.floor);
    EXPECT_EQ(read.claim.has_value(), c.accepted) << read.error;
    EXPECT_EQ(read.error.empty(), c.accepted);
  }
  // A stored claim is checked for its signature, not for freshness.
  const ModuleClaim expired = sign(ClaimFor(v2, "2"), kNow - 100, kNow - 1, dir / "key.pem");
  EXPECT_EQ(verifier.CheckStoredClaim(expired), std::nullopt);
  EXPECT_TRUE(verifier.ReadClaim(VersionElementOf(expired), "upd", "1.0", std::nullopt, /*checkExpiry=*/false).claim);
  ModuleClaim altered = good;
  altered.sha256 = UpdateModuleVerifier::Sha256Hex(v1);
  EXPECT_NE(verifier.CheckStoredClaim(altered), std::nullopt);
  EXPECT_NE(verifier.CheckStoredClaim(ClaimFor(v2, "2")), std::nullopt);
  EXPECT_EQ(verifier.CheckStoredClaim(withSymbols), std::nullopt);
  ModuleClaim swapped = withSymbols;
  swapped.symbolsSha256 = otherSymbols;
  EXPECT_NE(verifier.CheckStoredClaim(swapped), std::nullopt);
  EXPECT_EQ(UpdateModuleVerifier("").CheckStoredClaim(ClaimFor(v2, "2")), std::nullopt);

  // A malformed build key rejects everything, signed or not.
  for (const std::string& bad : {publicKey.substr(2), publicKey + "00", "zz" + publicKey.substr(2)}) {
    const UpdateModuleVerifier broken(bad, [] { return kNow; });
    EXPECT_TRUE(broken.RequiresSignature());
    EXPECT_FALSE(broken.ReadClaim(VersionElementOf(good), "upd", "1.0", std::nullopt).claim) << bad;
  }
}

// Files signed before symbols were covered keep their signature: a claim without symbols signs the
// same text as then, and one with symbols adds one last line.
TEST(UpdateModuleVerifierTest, SignedTextOfAClaimWithoutSymbolsIsUnchanged) {
  ModuleClaim c = ClaimFor(ToBytes("abc"), "2");
  c.issued = 10;
  c.expires = 20;
  const std::string before =
      "hotshell module metadata 1\nname=upd\nclient=1.0\nversion=2\n"
      "sha256=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\nsize=3\nissued=10\nexpires=20\n";
  EXPECT_EQ(c.Canonical(), before);
  c.symbolsSha256 = std::string(64, 'a');
  EXPECT_EQ(c.Canonical(), before + "symbolsSha256=" + std::string(64, 'a') + "\n");
}

}  // namespace
}  // namespace hotshell
