// Content packing: the tree it lays out, its version file, and that its digest and signature are
// the ones the update flow's verifier accepts after a download from the content server.
#include "pack/content_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content-server/content_server.h"
#include "platform/engine/app_paths.h"
#include "platform/http/http_client.h"
#include "shell/down_load_manager.h"
#include "shell/update_module_verifier.h"
#include "util/module_codec.h"
#include "util/module_layout.h"
#include "util/xml_element.h"

#include <random>

namespace hotshell::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

class ContentPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("content_pack_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "m.dll", std::ios::binary) << std::string("MZ module bytes\0\1\2", 19);
    options_.module_file = dir_ / "m.dll";
    options_.name = "demo";
    options_.client = "1.0";
    options_.version = "7";
    options_.out = dir_ / "content";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  PackOptions options_;
};

// What the pack tool writes, fetched the way the shell fetches it, passes the shell's verifier.
TEST_F(ContentPackTest, SignedModuleDownloadsAndPassesTheUpdateVerifier) {
  const std::string public_key = GenerateSigningKey(dir_ / "key.pem");
  EXPECT_EQ(PublicKeyHex(dir_ / "key.pem"), public_key);
  EXPECT_EQ(fs::status(dir_ / "key.pem").permissions() & fs::perms::group_all, fs::perms::none);
  options_.signing_key = dir_ / "key.pem";
  options_.issued = 1'700'000'000;
  options_.valid_seconds = 3600;
  PackResult packed = PackModule(options_);
  EXPECT_EQ(packed.version_file, options_.out / "demo/1.0/method/Android/methodversion.xml");
  EXPECT_EQ(packed.module_file, options_.out / "demo/1.0/method/Android/7/demo.bytes");
  EXPECT_EQ(packed.expires, 1'700'003'600);

  engine::AppPaths::SetPersistentDataPath((dir_ / "data").string());
  ContentServer server(options_.out);
  server.Start();
  http::HttpClient client;
  DownLoadManager manager;
  std::map<std::string, Bytes> got;
  const std::string base = server.BaseUrl() + "/demo/1.0/method/Android/";
  for (const std::string path : {"methodversion.xml", "7/demo.bytes"}) {
    manager.HttpDownLoad(
        base + path, [&, path](const std::string&, const Bytes& b) { got[path] = b; }, nullptr, nullptr, "", false);
    ASSERT_TRUE(client.RunUntil([&] { return got.count(path) > 0; }, 10s)) << path;
  }
  const Bytes& xml = got["methodversion.xml"];
  std::string error;
  const auto root = XmlElement::Parse(std::string(xml.begin(), xml.end()), &error);
  ASSERT_TRUE(root) << error;
  const auto version = root->FirstChild("version");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->Attribute("methodVersion"), "7");
  EXPECT_EQ(version->Attribute("sha256"), packed.sha256);
  EXPECT_EQ(version->Attribute("size"), "19");

  const Bytes& module = got["7/demo.bytes"];
  ASSERT_EQ(module.size(), 19u);
  struct Case {
    const char* what;
    int64_t now;
    std::string name;
    bool accepted;
  } cases[] = {
      {"before expiry", 1'700'000'001, "demo", true},
      {"after expiry", 1'700'003'600, "demo", false},
      {"for another module", 1'700'000'001, "other", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UpdateModuleVerifier verifier(public_key, [&] { return c.now; });
    const auto read = verifier.ReadClaim(*version, c.name, "1.0", std::nullopt);
    ASSERT_EQ(read.claim.has_value(), c.accepted) << read.error;
    if (!c.accepted) continue;
    EXPECT_EQ(UpdateModuleVerifier::CheckModule(module, *read.claim), std::nullopt);
    Bytes tampered = module;
    tampered[0] ^= 1;
    EXPECT_NE(UpdateModuleVerifier::CheckModule(tampered, *read.claim), std::nullopt);
  }
}

TEST_F(ContentPackTest, UnsignedPackNamesDigestAndSizeAndNoSignature) {
  PackResult packed = PackModule(options_);
  EXPECT_TRUE(packed.signature.empty());
  std::ifstream in(packed.version_file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const auto version = XmlElement::Parse(text, nullptr)->FirstChild("version");
  EXPECT_FALSE(version->Attribute("signature"));
  EXPECT_FALSE(version->Attribute("expires"));
  const auto read = UpdateModuleVerifier("").ReadClaim(*version, "demo", "1.0", std::nullopt);
  ASSERT_TRUE(read.claim) << read.error;
  EXPECT_NE(UpdateModuleVerifier::CheckModule(Bytes(19, 0), *read.claim), std::nullopt);
  // A signing build does not take an unsigned file.
  EXPECT_FALSE(UpdateModuleVerifier(GenerateSigningKey(dir_ / "k.pem")).ReadClaim(*version, "demo", "1.0", std::nullopt).claim);
}

// Packing a version into a tree lists the compressed module and patches from the most recently
// packed other versions (at most K), each of which rebuilds the new module from its reference;
// a patch no smaller than the compressed module is left out.
TEST_F(ContentPackTest, ListsCompressedModuleAndPatchesFromTheLastVersions) {
  std::mt19937 rng(7);
  Bytes base(200'000);
  for (auto& b : base) b = static_cast<uint8_t>(rng() % 32);
  std::map<std::string, Bytes> modules;
  const auto pack = [&](const std::string& version, const Bytes& module, int patches) {
    std::ofstream(dir_ / "m.dll", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    PackOptions o = options_;
    o.version = version;
    o.patches = patches;
    PackResult r = PackModule(o);
    modules[version] = module;
    // Pack order, independent of the file system's clock resolution.
    fs::last_write_time(r.module_file, fs::file_time_type::clock::now() + std::chrono::seconds(modules.size()));
    return r;
  };
  for (int v = 1; v <= 4; ++v) {
    Bytes m = base;
    m[1000 * v] ^= 0x11;  // one small change per version
    pack(std::to_string(v), m, 3);
  }
  Bytes m5 = base;
  m5[5000] ^= 0x11;
  Bytes unrelated(200'000);
  for (auto& b : unrelated) b = static_cast<uint8_t>(rng());
  struct Case {
    const char* what;
    std::string version;
    const Bytes* module;
    int patches;
    std::vector<std::string> listed;   // the patches' earlier versions, newest first
    std::vector<std::string> skipped;
  } cases[] = {
      {"default: the last three", "5", &m5, 3, {"4", "3", "2"}, {}},
      {"one", "5b", &m5, 1, {"5"}, {}},
      {"none", "5c", &m5, 0, {}, {}},
      {"a module unlike the earlier ones", "6", &unrelated, 2, {}, {"5c", "5b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PackResult r = pack(c.version, *c.module, c.patches);
    ASSERT_FALSE(r.forms.empty());
    EXPECT_EQ(r.forms[0].from, "");
    std::vector<std::string> listed;
    for (size_t i = 1; i < r.forms.size(); ++i) listed.push_back(r.forms[i].from);
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(r.skipped_patches, c.skipped);
    std::ifstream in(r.version_file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto version = XmlElement::Parse(text, nullptr)->FirstChild("version");
    const auto children = version->Children().value_or(std::vector<XmlElement>{});
    ASSERT_EQ(children.size(), r.forms.size());
    for (size_t i = 0; i < r.forms.size(); ++i) {
      const PackedForm& form = r.forms[i];
      EXPECT_EQ(children[i].Tag(), form.from.empty() ? "compressed" : "patch");
      EXPECT_EQ(children[i].Attribute("sha256"), form.sha256);
      EXPECT_EQ(children[i].Attribute("size"), std::to_string(form.size));
      std::ifstream f(form.file, std::ios::binary);
      const Bytes bytes((std::istreambuf_iterator<char>(f)), {});
      ASSERT_EQ(static_cast<int64_t>(bytes.size()), form.size);
      std::string error;
      const auto rebuilt = form.from.empty()
                               ? module_codec::Decompress(bytes, c.module->size(), error)
                               : module_codec::ApplyPatch(modules[form.from], bytes, c.module->size(), error);
      ASSERT_TRUE(rebuilt) << error;
      EXPECT_EQ(*rebuilt, *c.module);
      if (!form.from.empty()) {
        EXPECT_EQ(form.file, options_.out / module_layout::ServerPatchFile("demo", "1.0", "Android", c.version, form.from));
        EXPECT_LE(form.size, static_cast<int64_t>(c.module->size() * 3 / 100));
      }
    }
  }
}

TEST_F(ContentPackTest, RefusesUnsafeNamesAndBadKeysWritingNothing) {
  struct Case {
    const char* what;
    std::function<void(PackOptions&)> change;
  } cases[] = {
      {"name with ..", [](PackOptions& o) { o.name = ".."; }},
      {"version with /", [](PackOptions& o) { o.version = "1/../../x"; }},
      {"client with \\", [](PackOptions& o) { o.client = "a\\b"; }},
      {"empty version", [](PackOptions& o) { o.version = ""; }},
      {"key file that is no key", [this](PackOptions& o) { o.signing_key = dir_ / "m.dll"; }},
      {"missing module", [this](PackOptions& o) { o.module_file = dir_ / "absent.dll"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackOptions o = options_;
    c.change(o);
    EXPECT_ANY_THROW(PackModule(o));
    EXPECT_FALSE(fs::exists(options_.out));
  }
}

}  // namespace
}  // namespace hotshell::tools
