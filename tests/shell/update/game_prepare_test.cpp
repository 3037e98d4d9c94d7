#include "shell/game_prepare.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../nginx_server.h"
#include "content-server/content_server.h"
#include "hotfix/bindings/call_bindings.h"
#include "shell/method_manager.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"
#include "platform/http/http_client.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/single_manager.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr char kModule[] = "upd";
constexpr char kClient[] = "1.0";

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteBytes(const fs::path& p, const Bytes& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
void WriteText(const fs::path& p, const std::string& s) { WriteBytes(p, Bytes(s.begin(), s.end())); }
std::string ReadText(const fs::path& p) {
  const Bytes b = ReadBytes(p);
  return std::string(b.begin(), b.end());
}
std::string VersionFile(const std::string& version, const std::string& extra = "") {
  return "<methods><version methodVersion=\"" + version + "\"" + extra + "/></methods>";
}

// Ed25519 key pair standing in for the publisher's signing key.
struct SigningKey {
  SigningKey() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
  }
  ~SigningKey() { EVP_PKEY_free(key); }
  std::string PublicHex() const {
    uint8_t pub[32];
    size_t len = sizeof(pub);
    EVP_PKEY_get_raw_public_key(key, pub, &len);
    std::string hex;
    for (uint8_t b : pub) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    return hex;
  }
  Bytes Sign(const Bytes& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    Bytes sig(64);
    size_t len = sig.size();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(ctx, sig.data(), &len, data.data(), data.size());
    EVP_MD_CTX_free(ctx);
    return sig;
  }
  EVP_PKEY* key = nullptr;
};

// The whole first scene on a manual clock: dispatcher, GamePrepare, the desktop host, a content
// server on loopback and the real script runtime behind MethodManager.
class GamePrepareTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("game_prepare_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    data_ = root_ / "data";
    content_ = root_ / "content";
    fs::create_directories(content_);
    WriteText(root_ / "assets" / "Config" / "game.xml",
              std::string("<game><methods><m name=\"") + kModule + "\" version=\"" + kClient +
                  "\"/><m name=\"other\" version=\"1.0\"/></methods></game>");
    engine::AppPaths::SetPersistentDataPath(data_.string());
    engine::AppPaths::SetStreamingAssetsPath((root_ / "assets").string());
    SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
    modules_[1] = ReadBytes(HOTSHELL_UPD_V1);
    modules_[2] = ReadBytes(HOTSHELL_UPD_V2);
    ASSERT_FALSE(modules_[1].empty());

    server_ = std::make_unique<tools::ContentServer>(content_);
    server_->Start();
    host_ = std::make_shared<host::DesktopHost>();
    host_->SetAnswer("GetResourceUrl", server_->BaseUrl());
    host::HostBridge::SetBackend(host_);

    engine_ = std::make_unique<engine::Engine>(clock_);
    client_ = std::make_unique<http::HttpClient>();
    engine_->AddFrameHook(engine::FrameStage::Update, [this] { client_->Poll(); });
    engine_->scenes().Register("_Prepare", [this](engine::Engine& e) {
      e.CreateObject("ClientMessageDisPatcher")->AddComponent<ClientMessageDisPatcher>();
      prepare_ = e.CreateObject("GamePrepare")->AddComponent<GamePrepare>();
      if (verifier_) prepare_->SetModuleVerifier(*verifier_);
    });
    engine_->scenes().Register("Start", [](engine::Engine& e) { e.CreateObject("StartMarker"); });
    // The first scene once more, under the dispatcher that survived the first update.
    engine_->scenes().Register("_PrepareAgain", [this](engine::Engine& e) {
      prepare_ = e.CreateObject("GamePrepare")->AddComponent<GamePrepare>();
    });
  }
  void TearDown() override {
    if (auto* methods = MethodManager::Singleton()) methods->Clear();
    engine_->Shutdown();
    prepare_ = nullptr;
    client_.reset();
    engine_.reset();
    host::HostBridge::SetBackend(nullptr);
    server_.reset();
    fs::remove_all(root_);
  }

  fs::path ServerDir() const { return content_ / kModule / kClient / "method" / "Android"; }
  fs::path ArchiveDir() const { return data_ / "archive" / kClient / kModule / "method"; }
  void Publish(const std::string& version, const Bytes& module, const std::string& extra = "") {
    WriteText(ServerDir() / "methodversion.xml", VersionFile(version, extra));
    if (!module.empty()) WriteBytes(ServerDir() / version / "upd.bytes", module);
  }
  void Store(const std::string& version, const Bytes* module) {
    WriteText(ArchiveDir() / "methodversion.xml", VersionFile(version));
    if (module) WriteBytes(ArchiveDir() / version / "upd.bytes", *module);
  }
  std::string ModuleUrl(const std::string& version) const {
    return server_->BaseUrl() + "/upd/1.0/method/Android/" + version + "/upd.bytes";
  }
  std::string VersionUrl() const { return server_->BaseUrl() + "/upd/1.0/method/Android/methodversion.xml"; }

  void Boot() {
    engine_->scenes().LoadSceneImmediately("_Prepare");
    engine_->Tick();
  }
  // Sends ForceInit and runs frames until the flow ends (bounded in frames and in time).
  void ForceInit(const std::string& message) {
    if (!prepare_) Boot();
    ASSERT_TRUE(host_->Send(message));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    bool started = false;
    for (int frame = 0; frame < 5000 && std::chrono::steady_clock::now() < deadline; ++frame) {
      clock_->Advance(1.0 / 60);
      engine_->Tick();
      if (engine_->scenes().activeSceneName() == "Start") return;
      started = started || prepare_->IsUpdateing();
      if (frame > 0 && !prepare_->IsUpdateing() && (started || frame > 3)) return;
      if (client_->InFlight() > 0) client_->Wait(5ms);
    }
    FAIL() << "the update did not end";
  }
  void ForceInitModule(const std::string& name = kModule) {
    ForceInit(R"({"funName":"ForceInit","methodName":")" + name + "\"}");
  }
  bool Started() const { return engine_->scenes().activeSceneName() == "Start"; }
  std::vector<std::string> HostCalls(std::string_view fun) const {
    std::vector<std::string> out;
    for (const auto& c : host_->Calls()) {
      if (c.starts_with("unity://method/" + std::string(fun) + "?")) out.push_back(c);
    }
    return out;
  }
  std::vector<std::string> FailureReasons() const {
    std::vector<std::string> out;
    for (const auto& c : HostCalls("OnUnityInitFailed")) out.push_back(c.substr(c.find("&&reason==") + 10));
    return out;
  }
  int RequestsFor(const std::string& suffix) const {
    int n = 0;
    for (const auto& r : server_->Requests()) n += r.path.ends_with(suffix);
    return n;
  }
  std::string LoadedVersion() const { return MethodManager::Singleton()->GetServerVersion(); }

  fs::path root_, data_, content_;
  Bytes modules_[3];
  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  std::unique_ptr<tools::ContentServer> server_;
  std::shared_ptr<host::DesktopHost> host_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<http::HttpClient> client_;
  GamePrepare* prepare_ = nullptr;
  std::optional<UpdateModuleVerifier> verifier_;
};

TEST_F(GamePrepareTest, FirstRunDownloadsStoresAndStartsTheModule) {
  fs::create_directories(data_ / "HTTPCache" / "old");
  Publish("1", modules_[1], " sha256=\"" + UpdateModuleVerifier::Sha256Hex(modules_[1]) + "\"");
  ForceInitModule();
  ASSERT_TRUE(Started()) << ::testing::PrintToString(host_->Calls());
  EXPECT_EQ(LoadedVersion(), "1");
  EXPECT_EQ(MethodManager::Singleton()->GetMethodName(), kModule);
  EXPECT_EQ(ReadBytes(ArchiveDir() / "1" / "upd.bytes"), modules_[1]);
  EXPECT_EQ(ReadText(ArchiveDir() / "methodversion.xml"), ReadText(ServerDir() / "methodversion.xml"));
  EXPECT_FALSE(fs::exists(data_ / "HTTPCache"));
  EXPECT_EQ(HostCalls("GetResourceUrl"), std::vector<std::string>{"unity://method/GetResourceUrl?methodName==upd"});
  EXPECT_TRUE(FailureReasons().empty());
}

TEST_F(GamePrepareTest, UpToDateModuleIsNotDownloadedAgain) {
  Store("1", &modules_[1]);
  Publish("1", modules_[1]);
  ForceInitModule();
  ASSERT_TRUE(Started());
  EXPECT_EQ(LoadedVersion(), "1");
  EXPECT_EQ(RequestsFor("upd.bytes"), 0);
  EXPECT_EQ(RequestsFor("methodversion.xml"), 1);
}

TEST_F(GamePrepareTest, NewVersionKeepsTheOldModuleFile) {
  Store("1", &modules_[1]);
  Publish("2", modules_[2]);
  ForceInitModule();
  ASSERT_TRUE(Started());
  EXPECT_EQ(LoadedVersion(), "2");
  EXPECT_EQ(ReadBytes(ArchiveDir() / "1" / "upd.bytes"), modules_[1]);
  EXPECT_EQ(ReadBytes(ArchiveDir() / "2" / "upd.bytes"), modules_[2]);
  EXPECT_EQ(ReadText(ArchiveDir() / "methodversion.xml"), VersionFile("2"));
}

// The server names the stored version: the module is fetched again only when the server's
// SHA-256 for it differs from the one stored with it (the version was published again).
struct SameVersionCase {
  const char* name;
  int storedSha, servedSha;  // module whose digest the version file carries; 0: no digest
  int served;                // module the server has under version "1"
  int downloads;
};

class SameVersionTest : public GamePrepareTest, public ::testing::WithParamInterface<SameVersionCase> {};

TEST_P(SameVersionTest, FetchedAgainOnlyWhenItsDigestChanged) {
  const SameVersionCase& c = GetParam();
  const auto sha = [this](int m) {
    return m == 0 ? std::string() : " sha256=\"" + UpdateModuleVerifier::Sha256Hex(modules_[m]) + "\"";
  };
  WriteText(ArchiveDir() / "methodversion.xml", VersionFile("1", sha(c.storedSha)));
  WriteBytes(ArchiveDir() / "1" / "upd.bytes", modules_[1]);
  Publish("1", modules_[c.served], sha(c.servedSha));
  ForceInitModule();
  ASSERT_TRUE(Started()) << ::testing::PrintToString(host_->Calls());
  EXPECT_EQ(RequestsFor("upd.bytes"), c.downloads);
  EXPECT_EQ(ReadBytes(ArchiveDir() / "1" / "upd.bytes"), modules_[c.downloads ? c.served : 1]);
}

INSTANTIATE_TEST_SUITE_P(Digests, SameVersionTest,
                         ::testing::Values(SameVersionCase{"same_digest", 1, 1, 1, 0},
                                           SameVersionCase{"published_again", 1, 2, 2, 1},
                                           SameVersionCase{"stored_without_digest", 0, 2, 2, 1},
                                           SameVersionCase{"server_without_digest", 1, 0, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case ends in "OnUnityInitFailed" with the given reason, or starts the stored module.
struct FailureCase {
  const char* name;
  std::function<void(GamePrepareTest&)> arrange;
  std::function<std::string(GamePrepareTest&)> reason;  // "" means: the stored module starts
};

TEST_F(GamePrepareTest, FailuresFallBackOrReport) {
  const std::vector<FailureCase> cases = {
      {"no base url", [](auto& t) { t.host_->SetAnswer("GetResourceUrl", ""); },
       [](auto&) { return std::string("url_error "); }},
      {"version file missing, nothing stored", [](auto&) {},
       [](auto& t) { return "versionfile_error " + t.VersionUrl(); }},
      {"version file missing, version file stored", [](auto& t) { t.Store("1", &t.modules_[1]); },
       [](auto&) { return std::string(); }},
      {"version file not xml", [](auto& t) { WriteText(t.ServerDir() / "methodversion.xml", "not xml <"); },
       [](auto&) { return std::string("url_error "); }},
      {"version file without version element",
       [](auto& t) { WriteText(t.ServerDir() / "methodversion.xml", "<methods/>"); },
       [](auto& t) { return "versionfile_error " + t.VersionUrl(); }},
      {"server version empty", [](auto& t) { t.Publish("", {}); },
       [](auto&) { return std::string("exception_error "); }},
      {"up to date but module file gone",
       [](auto& t) {
         t.Store("1", nullptr);
         t.Publish("1", t.modules_[1]);
       },
       [](auto&) { return std::string("exception_error "); }},
      {"module missing on server, stored version without module",
       [](auto& t) {
         t.Store("1", nullptr);
         t.Publish("2", {});
       },
       [](auto& t) { return "methodfile_error " + t.ModuleUrl("2"); }},
      {"module missing on server, stored module present",
       [](auto& t) {
         t.Store("1", &t.modules_[1]);
         t.Publish("2", {});
       },
       [](auto&) { return std::string(); }},
      {"module digest differs",
       [](auto& t) { t.Publish("2", t.modules_[2], " sha256=\"" + UpdateModuleVerifier::Sha256Hex(t.modules_[1]) + "\""); },
       [](auto& t) { return "methodfile_error " + t.ModuleUrl("2"); }},
      {"stored module changed after it was stored",
       [](auto& t) {
         t.Store("1", &t.modules_[2]);
         WriteText(t.ArchiveDir() / "methodversion.xml",
                   VersionFile("1", " sha256=\"" + UpdateModuleVerifier::Sha256Hex(t.modules_[1]) + "\""));
         t.Publish("1", t.modules_[1]);
       },
       [](auto&) { return std::string("exception_error "); }},
      {"unsafe server version",
       [](auto& t) { WriteText(t.ServerDir() / "methodversion.xml", VersionFile("../../escape")); },
       [](auto& t) { return "versionfile_error " + t.VersionUrl(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange(*this);
    ForceInitModule();
    const std::string reason = c.reason(*this);
    if (reason.empty()) {
      EXPECT_TRUE(Started());
      EXPECT_TRUE(FailureReasons().empty()) << ::testing::PrintToString(FailureReasons());
      EXPECT_EQ(LoadedVersion(), "1");
    } else {
      EXPECT_FALSE(Started());
      EXPECT_FALSE(prepare_->IsUpdateing());
      EXPECT_EQ(FailureReasons(), std::vector<std::string>{reason});
    }
    EXPECT_FALSE(fs::exists(root_ / "escape"));
    EXPECT_FALSE(fs::exists(data_ / "escape"));
  }
}

TEST_F(GamePrepareTest, UpdateFlowRunsAgainstNginx) {
  if (!testing::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
  struct Case {
    const char* name;
    bool publishModule;             // the new version's module file is on the server
    const char* startedVersion;     // the version that starts: the new one, or the stored one
    const char* moduleAnswer;       // status of the module request in nginx's access log
  } cases[] = {
      {"new version", true, "2", "200 "},
      {"module missing on the server: the stored one starts", false, "1", "404 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    testing::NginxServer nginx(root_ / "nginx", content_);
    host_->SetAnswer("GetResourceUrl", nginx.BaseUrl());
    Store("1", &modules_[1]);
    Publish("2", c.publishModule ? modules_[2] : Bytes{},
            " sha256=\"" + UpdateModuleVerifier::Sha256Hex(modules_[2]) + "\"");
    ForceInitModule();
    ASSERT_TRUE(Started()) << ::testing::PrintToString(host_->Calls());
    EXPECT_EQ(LoadedVersion(), c.startedVersion);
    EXPECT_TRUE(FailureReasons().empty());
    EXPECT_EQ(ReadBytes(ArchiveDir() / "1" / "upd.bytes"), modules_[1]);
    if (c.publishModule) {
      EXPECT_EQ(ReadBytes(ArchiveDir() / "2" / "upd.bytes"), modules_[2]);
      EXPECT_EQ(ReadText(ArchiveDir() / "methodversion.xml"), ReadText(ServerDir() / "methodversion.xml"));
    } else {
      EXPECT_FALSE(fs::exists(ArchiveDir() / "2"));
      EXPECT_EQ(ReadText(ArchiveDir() / "methodversion.xml"), VersionFile("1"));
    }
    // One request for the version file, one for the module; the content server saw nothing.
    const auto lines = nginx.LogLines(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("200 ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with(c.moduleAnswer)) << lines[1];
    EXPECT_TRUE(server_->Requests().empty());
  }
}

TEST_F(GamePrepareTest, MessagesOtherThanForceInitAreIgnored) {
  Publish("1", modules_[1]);
  Boot();
  for (const char* m : {R"({"funName":"OnApplicationPause","bPause":"True"})", R"({"other":1})", "[1]"}) {
    prepare_->ClientCallBack(m);
    EXPECT_FALSE(prepare_->IsUpdateing()) << m;
  }
  EXPECT_TRUE(host_->Calls().empty());
}

TEST_F(GamePrepareTest, BadModuleNamesEndTheUpdateWithoutWritingAnything) {
  fs::create_directories(data_ / "HTTPCache");
  for (const char* m : {R"({"funName":"ForceInit"})", R"({"funName":"ForceInit","methodName":null})",
                        R"({"funName":"ForceInit","methodName":"../../escape"})",
                        R"({"funName":"ForceInit","methodName":""})"}) {
    ForceInit(m);
    EXPECT_FALSE(prepare_->IsUpdateing()) << m;
  }
  EXPECT_EQ(FailureReasons(), std::vector<std::string>(4, "url_error "));
  EXPECT_TRUE(HostCalls("GetResourceUrl").empty());
  EXPECT_TRUE(fs::exists(data_ / "HTTPCache"));
  EXPECT_FALSE(fs::exists(data_ / "archive"));
  EXPECT_FALSE(fs::exists(root_ / "escape"));
  // The flag was cleared: a good request still runs.
  Publish("1", modules_[1]);
  ForceInitModule();
  EXPECT_TRUE(Started());
}

TEST_F(GamePrepareTest, TextThatIsNoJsonEndsTheDispatchThere) {
  struct Case {
    const char* message;
    bool reachesLaterListeners;
  };
  const Case cases[] = {
      {"not json", false},
      {"", false},
      {R"({"funName":"ForceInit")", false},
      {R"({"funName":"OnApplicationPause","bPause":"True"})", true},
      {R"({"other":1})", true},
      {"[1]", true},
  };
  Boot();
  std::vector<std::string> later;
  auto* dispatcher = ClientMessageDisPatcher::Singleton();
  const auto listener = dispatcher->AddListener([&](const std::string& m) { later.push_back(m); });
  for (const Case& c : cases) {
    later.clear();
    dispatcher->ClientCallBack(c.message);
    EXPECT_EQ(later.size(), c.reachesLaterListeners ? 1u : 0u) << c.message;
    EXPECT_FALSE(prepare_->IsUpdateing()) << c.message;
  }
  EXPECT_TRUE(host_->Calls().empty());
  dispatcher->RemoveListener(listener);
}

TEST_F(GamePrepareTest, ModuleNameThatIsNoStringIsUsedAsItsText) {
  struct Case {
    const char* value;
    const char* name;
  };
  const Case cases[] = {{"5", "5"}, {"2.5", "2.5"}, {"true", "true"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TearDown();
    SetUp();
    Publish("1", modules_[1]);
    ForceInit(std::string(R"({"funName":"ForceInit","methodName":)") + c.value + "}");
    EXPECT_EQ(prepare_->MethodName(), c.name);
    EXPECT_EQ(HostCalls("GetResourceUrl"),
              std::vector<std::string>{std::string("unity://method/GetResourceUrl?methodName==") + c.name});
    // Nothing is published for these names: the update ends with one reported failure.
    EXPECT_EQ(FailureReasons().size(), 1u);
  }
}

TEST_F(GamePrepareTest, ForceInitOfTheLoadedVersionReadsNoStoredFile) {
  Publish("1", modules_[1]);
  ForceInitModule();
  ASSERT_TRUE(Started());
  // The module is loaded; its stored file goes away (or changes) before the next request.
  fs::remove(ArchiveDir() / "1" / "upd.bytes");
  prepare_ = nullptr;
  engine_->scenes().LoadSceneImmediately("_PrepareAgain");
  engine_->Tick();
  ASSERT_NE(prepare_, nullptr);
  ForceInitModule();
  EXPECT_TRUE(Started());
  EXPECT_TRUE(FailureReasons().empty()) << ::testing::PrintToString(FailureReasons());
  EXPECT_EQ(LoadedVersion(), "1");
  EXPECT_EQ(RequestsFor("upd.bytes"), 1);
  EXPECT_FALSE(fs::exists(ArchiveDir() / "1" / "upd.bytes"));
}

TEST_F(GamePrepareTest, SecondForceInitWhileUpdatingIsRejected) {
  Publish("1", modules_[1]);
  Boot();
  prepare_->ClientCallBack(R"({"funName":"ForceInit","methodName":"upd"})");
  ASSERT_TRUE(prepare_->IsUpdateing());
  prepare_->ClientCallBack(R"({"funName":"ForceInit","methodName":"other"})");
  EXPECT_EQ(prepare_->MethodName(), "upd");
  EXPECT_EQ(HostCalls("GetResourceUrl").size(), 1u);
  ForceInit(R"({"funName":"Nothing"})");
  EXPECT_TRUE(Started());
  EXPECT_EQ(LoadedVersion(), "1");
}

TEST_F(GamePrepareTest, ComponentDestroyedDuringDownloadIsNotCalledBack) {
  Publish("1", modules_[1]);
  Boot();
  prepare_->ClientCallBack(R"({"funName":"ForceInit","methodName":"upd"})");
  ASSERT_TRUE(prepare_->IsUpdateing());
  engine_->Destroy(prepare_->gameObject());
  prepare_ = nullptr;
  for (int frame = 0; frame < 2000 && (frame < 3 || client_->InFlight() > 0); ++frame) {
    engine_->Tick();
    if (client_->InFlight() > 0) client_->Wait(5ms);
  }
  EXPECT_EQ(client_->InFlight(), 0u);
  EXPECT_FALSE(Started());
  EXPECT_FALSE(fs::exists(ArchiveDir() / "1"));
}

TEST_F(GamePrepareTest, SignedModulesNeedAValidSignature) {
  SigningKey key;
  const Bytes goodSig = key.Sign(modules_[2]);
  Bytes badSig = goodSig;
  badSig[0] ^= 1;
  struct Case {
    const char* name;
    const Bytes* sig;
    bool starts;
  } cases[] = {{"valid", &goodSig, true}, {"missing", nullptr, false}, {"invalid", &badSig, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    verifier_.emplace(key.PublicHex());
    Publish("2", modules_[2]);
    if (c.sig) WriteBytes(ServerDir() / "2" / "upd.bytes.sig", *c.sig);
    ForceInitModule();
    EXPECT_EQ(Started(), c.starts);
    if (c.starts) {
      EXPECT_EQ(ReadBytes(ArchiveDir() / "2" / "upd.bytes.sig"), goodSig);
    } else {
      EXPECT_EQ(FailureReasons(), std::vector<std::string>{"methodfile_error " + ModuleUrl("2")});
      EXPECT_FALSE(fs::exists(ArchiveDir() / "2"));
    }
  }
  // A stored signature that no longer matches stops the load.
  TearDown();
  SetUp();
  verifier_.emplace(key.PublicHex());
  Store("2", &modules_[2]);
  WriteBytes(ArchiveDir() / "2" / "upd.bytes.sig", badSig);
  Publish("2", modules_[2]);
  ForceInitModule();
  EXPECT_FALSE(Started());
  EXPECT_EQ(FailureReasons(), std::vector<std::string>{"exception_error "});
}

}  // namespace
}  // namespace hotshell
