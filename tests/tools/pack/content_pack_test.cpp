// Content packing: the tree it lays out, its version file, and that its digest and signature are
// the ones the update flow's verifier accepts after a download from the content server.
#include "pack/content_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "content-server/content_server.h"
#include "platform/engine/app_paths.h"
#include "platform/http/http_client.h"
#include "shell/down_load_manager.h"
#include "shell/update_module_verifier.h"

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

TEST_F(ContentPackTest, SignedModuleDownloadsAndPassesTheUpdateVerifier) {
  const std::string public_key = GenerateSigningKey(dir_ / "key.pem");
  EXPECT_EQ(PublicKeyHex(dir_ / "key.pem"), public_key);
  EXPECT_EQ(fs::status(dir_ / "key.pem").permissions() & fs::perms::group_all, fs::perms::none);
  options_.signing_key = dir_ / "key.pem";
  PackResult packed = PackModule(options_);
  EXPECT_EQ(packed.version_file, options_.out / "demo/1.0/method/Android/methodversion.xml");
  EXPECT_EQ(packed.module_file, options_.out / "demo/1.0/method/Android/7/demo.bytes");

  // Fetch all three the way the shell does.
  engine::AppPaths::SetPersistentDataPath((dir_ / "data").string());
  ContentServer server(options_.out);
  server.Start();
  http::HttpClient client;
  DownLoadManager manager;
  std::map<std::string, Bytes> got;
  const std::string base = server.BaseUrl() + "/demo/1.0/method/Android/";
  for (const std::string path : {"methodversion.xml", "7/demo.bytes", "7/demo.bytes.sig"}) {
    manager.HttpDownLoad(
        base + path, [&, path](const std::string&, const Bytes& b) { got[path] = b; }, nullptr, nullptr, "", false);
    ASSERT_TRUE(client.RunUntil([&] { return got.count(path) > 0; }, 10s)) << path;
  }

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(got["methodversion.xml"].data(), got["methodversion.xml"].size()));
  pugi::xml_node version = doc.document_element().child("version");
  EXPECT_STREQ(version.attribute("methodVersion").value(), "7");
  EXPECT_EQ(version.attribute("sha256").value(), packed.sha256);

  const Bytes& module = got["7/demo.bytes"];
  const Bytes& signature = got["7/demo.bytes.sig"];
  EXPECT_EQ(module.size(), 19u);
  UpdateModuleVerifier verifier(public_key);
  EXPECT_EQ(verifier.Check(module, std::string(version.attribute("sha256").value()), std::span<const uint8_t>(signature)),
            std::nullopt);
  Bytes tampered = module;
  tampered[0] ^= 1;
  EXPECT_NE(verifier.Check(tampered, std::nullopt, std::span<const uint8_t>(signature)), std::nullopt);
}

TEST_F(ContentPackTest, UnsignedPackHasNoSignatureFile) {
  PackResult packed = PackModule(options_);
  EXPECT_TRUE(packed.signature_file.empty());
  EXPECT_FALSE(fs::exists(packed.module_file.string() + ".sig"));
  EXPECT_EQ(UpdateModuleVerifier::CheckDigest(Bytes(19, 0), packed.sha256).has_value(), true);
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
