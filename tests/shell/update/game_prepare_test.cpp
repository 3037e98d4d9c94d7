#include "shell/game_prepare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/nginx_server.h"
#include "content-server/content_server.h"
#include "fault-server/fault_server.h"
#include "hotfix/bindings/call_bindings.h"
#include "shell/method_manager.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"
#include "platform/http/http_client.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "shell/client_app.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/down_load_manager.h"
#include "pack/content_pack.h"
#include "shell/single_manager.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "util/module_codec.h"
#include "util/module_layout.h"
#include "util/path_utils.h"
#include "util/write_fault.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr char kModule[] = "upd";
constexpr char kClient[] = "1.0";

using testing::ReadBytes;
using testing::ReadText;
using testing::WriteBytes;
using testing::WriteText;

std::string VersionFile(const std::string& version, const std::string& extra = "") {
  return "<methods><version methodVersion=\"" + version + "\"" + extra + "/></methods>";
}

// The whole first scene on a manual clock: dispatcher, GamePrepare, the desktop host, a content
// server on loopback and the real script runtime behind MethodManager.
class GamePrepareTest : public ::testing::Test {
 public:
  void SetUp() override {
    // One directory level: a parameterised test's name ("Name/0") holds a slash.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = fs::temp_directory_path() / ("game_prepare_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(root_);
    data_ = root_ / "data";
    content_ = root_ / "content";
    fs::create_directories(content_);
    WriteGameConfig(kClient);
    engine::AppPaths::SetPersistentDataPath(data_.string());
    engine::AppPaths::SetStreamingAssetsPath((root_ / "assets").string());
    SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
    modules_[1] = ReadBytes(HOTSHELL_UPD_V1);
    modules_[2] = ReadBytes(HOTSHELL_UPD_V2);
    ASSERT_FALSE(modules_[1].empty());

    server_ = std::make_unique<tools::ContentServer>(content_);
    server_->Start();
    StartShell();
  }
  void WriteGameConfig(const std::string& client) {
    WriteText(root_ / "assets" / "Config" / "game.xml",
              std::string("<game><methods><m name=\"") + kModule + "\" version=\"" + client +
                  "\"/><m name=\"other\" version=\"1.0\"/></methods></game>");
  }
  // A player run over the data directory: host, engine, HTTP client and the first scene's setup.
  void StartShell() {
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
      if (limits_) prepare_->SetDownloadLimits(limits_->first, limits_->second);
      if (observer_) prepare_->SetObserver(observer_);
    });
    engine_->scenes().Register("Start", [this](engine::Engine& e) {
      e.CreateObject("StartMarker");
      // The module's root class, as the player's start scene has it (the rollback tests).
      if (withRoot_) e.CreateObject("ClientApp")->AddComponent<ClientApp>();
    });
    // The first scene once more, under the dispatcher that survived the first update.
    engine_->scenes().Register("_PrepareAgain", [this](engine::Engine& e) {
      prepare_ = e.CreateObject("GamePrepare")->AddComponent<GamePrepare>();
    });
  }
  void StopShell() {
    if (auto* methods = MethodManager::Singleton()) methods->Clear();
    engine_->Shutdown();
    prepare_ = nullptr;
    client_.reset();
    engine_.reset();
    host::HostBridge::SetBackend(nullptr);
  }
  // The process ends and a new one starts on the same files.
  void Restart() {
    StopShell();
    StartShell();
  }
  void TearDown() override {
    nginx_.reset();
    faults_.reset();
    WriteFaults::SetHookForTesting(nullptr);
    StopShell();
    server_.reset();
    fs::remove_all(root_);
  }

  fs::path ServerDir() const { return content_ / kModule / kClient / "method" / "Android"; }
  fs::path ArchiveDir() const { return data_ / "archive" / kClient / kModule / "method"; }
  static ModuleClaim Claim(const std::string& version, const Bytes& module) {
    ModuleClaim c;
    c.name = kModule;
    c.client = kClient;
    c.version = version;
    c.sha256 = UpdateModuleVerifier::Sha256Hex(module);
    c.size = static_cast<int64_t>(module.size());
    return c;
  }
  // The server's version file names `version` with the digest and size of `module`, as the pack
  // tool writes it; the module is put on the server unless it is empty.
  void Publish(const std::string& version, const Bytes& module) { Publish(Claim(version, module), module); }
  void Publish(const ModuleClaim& claim, const Bytes& module) {
    WriteText(ServerDir() / "methodversion.xml", tools::VersionFileText(claim));
    if (!module.empty()) WriteBytes(ServerDir() / claim.version / "upd.bytes", module);
  }
  // A module stored by an earlier build: the version file (with the module's digest) and the
  // module file, no record.
  void Store(const std::string& version, const Bytes* module) {
    WriteText(ArchiveDir() / "methodversion.xml",
              VersionFile(version, module ? " sha256=\"" + UpdateModuleVerifier::Sha256Hex(*module) + "\"" : ""));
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
  // A clean data directory and content tree, with nginx serving the content tree to the shell.
  testing::NginxServer& FreshShellAgainstNginx() {
    TearDown();
    SetUp();
    nginx_ = std::make_unique<testing::NginxServer>(root_ / "nginx", content_);
    host_->SetAnswer("GetResourceUrl", nginx_->BaseUrl());
    return *nginx_;
  }
  // A clean data directory and content tree, with a fault server on loopback serving the shell
  // instead; its files go under kFaultDir.
  tools::FaultServer& FreshShellAgainstFaults() {
    TearDown();
    SetUp();
    faults_ = std::make_unique<tools::FaultServer>();
    faults_->Start();
    host_->SetAnswer("GetResourceUrl", faults_->BaseUrl());
    return *faults_;
  }
  static constexpr char kFaultDir[] = "/upd/1.0/method/Android/";
  // The fault server's version file: `claim`, listing `forms`.
  void PutVersionFile(const ModuleClaim& claim, const std::vector<tools::PackedForm>& forms = {}) {
    const std::string text = tools::VersionFileText(claim, forms);
    faults_->Put(std::string(kFaultDir) + "methodversion.xml", Bytes(text.begin(), text.end()));
  }
  // How the version file lists a patch from `from` (or, with "", the compressed module).
  static tools::PackedForm Listed(const std::string& from, const Bytes& bytes) {
    return tools::PackedForm{from, UpdateModuleVerifier::Sha256Hex(bytes), static_cast<int64_t>(bytes.size()), {}};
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
  std::unique_ptr<testing::NginxServer> nginx_;
  std::unique_ptr<tools::FaultServer> faults_;
  std::shared_ptr<host::DesktopHost> host_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<http::HttpClient> client_;
  GamePrepare* prepare_ = nullptr;
  std::optional<UpdateModuleVerifier> verifier_;
  std::optional<std::pair<DownLoadManager::Limits, DownLoadManager::Limits>> limits_;
  UpdateObserver* observer_ = nullptr;
  bool withRoot_ = false;
};

TEST_F(GamePrepareTest, FirstRunDownloadsStoresAndStartsTheModule) {
  fs::create_directories(data_ / "HTTPCache" / "old");
  Publish("1", modules_[1]);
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
  EXPECT_EQ(ReadText(ArchiveDir() / "methodversion.xml"), tools::VersionFileText(Claim("2", modules_[2])));
}

// The server names the stored version: the module is fetched again only when the server's
// SHA-256 for it differs from the one stored with it (the version was published again). A
// server version file without a digest is refused, and the stored module starts.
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
  WriteText(ServerDir() / "methodversion.xml", VersionFile("1", sha(c.servedSha)));
  WriteBytes(ServerDir() / "1" / "upd.bytes", modules_[c.served]);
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
      {"up to date, module file gone, and gone from the server too",
       [](auto& t) {
         t.Store("1", nullptr);
         t.Publish(Claim("1", t.modules_[1]), {});
       },
       [](auto& t) { return "methodfile_error " + t.ModuleUrl("1"); }},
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
      {"module digest differs", [](auto& t) { t.Publish(Claim("2", t.modules_[1]), t.modules_[2]); },
       [](auto& t) { return "methodfile_error " + t.ModuleUrl("2"); }},
      {"module longer than the size the version file names",
       [](auto& t) {
         ModuleClaim c = Claim("2", t.modules_[2]);
         *c.size -= 1;
         t.Publish(c, t.modules_[2]);
       },
       [](auto& t) { return "methodfile_error " + t.ModuleUrl("2"); }},
      {"module longer than the configured bound, stored module present",
       [](auto& t) {
         t.Store("1", &t.modules_[1]);
         t.Publish("2", t.modules_[2]);
         DownLoadManager::Limits module;
         module.maxBytes = 1000;
         t.limits_.emplace(DownLoadManager::Limits{}, module);
       },
       [](auto&) { return std::string(); }},
      {"version file names no sha256, nothing stored",
       [](auto& t) {
         t.Publish("2", t.modules_[2]);
         WriteText(t.ServerDir() / "methodversion.xml", VersionFile("2"));
       },
       [](auto& t) { return "versionfile_error " + t.VersionUrl(); }},
      {"version file names no sha256, stored module present",
       [](auto& t) {
         t.Store("1", &t.modules_[1]);
         t.Publish("2", t.modules_[2]);
         WriteText(t.ServerDir() / "methodversion.xml", VersionFile("2"));
       },
       [](auto&) { return std::string(); }},
      {"version file larger than 1 MiB, stored module present",
       [](auto& t) {
         t.Store("1", &t.modules_[1]);
         t.Publish("2", t.modules_[2]);
         WriteText(t.ServerDir() / "methodversion.xml",
                   tools::VersionFileText(Claim("2", t.modules_[2])) + "<!--" + std::string(1 << 20, 'x') + "-->");
       },
       [](auto&) { return std::string(); }},
      {"stored module changed after it was stored, server unreachable",
       [](auto& t) {
         t.Store("1", &t.modules_[2]);
         WriteText(t.ArchiveDir() / "methodversion.xml",
                   VersionFile("1", " sha256=\"" + UpdateModuleVerifier::Sha256Hex(t.modules_[1]) + "\""));
       },
       [](auto&) { return std::string("exception_error "); }},
      {"unsafe server version",
       [](auto& t) { WriteText(t.ServerDir() / "methodversion.xml", VersionFile("../../escape")); },
       [](auto& t) { return "versionfile_error " + t.VersionUrl(); }},
      {"server version with a fragment",
       [](auto& t) { t.Publish("2#frag", t.modules_[2]); },
       [](auto& t) { return "versionfile_error " + t.VersionUrl(); }},
      {"client version that is no path segment",
       [](auto& t) { t.WriteGameConfig("../../escape"); },
       [](auto&) { return std::string("url_error "); }},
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
    // Nothing that failed its checks was stored.
    EXPECT_FALSE(fs::exists(ArchiveDir() / "2"));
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
    testing::NginxServer& nginx = FreshShellAgainstNginx();
    Store("1", &modules_[1]);
    const std::string storedVersionFile = ReadText(ArchiveDir() / "methodversion.xml");
    Publish(Claim("2", modules_[2]), c.publishModule ? modules_[2] : Bytes{});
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
      EXPECT_EQ(ReadText(ArchiveDir() / "methodversion.xml"), storedVersionFile);
    }
    // One request for the version file, one for the module; the content server saw nothing.
    const auto lines = nginx.LogLines(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("200 ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with(c.moduleAnswer)) << lines[1];
    EXPECT_TRUE(server_->Requests().empty());
  }
}

struct FormObserver : UpdateObserver {
  void OnUpdateFinished(const UpdateOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<UpdateOutcome> outcomes;
};

// The module is fetched as a patch from the stored version, else compressed, else plain; a form
// that fails at any step (its file, its decoding, the module it makes) gives way to the next.
TEST_F(GamePrepareTest, PatchAndCompressedFormsFallBackToThePlainModule) {
  if (!testing::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
  // kNoByteBound: no fault, but module downloads have no byte bound (SetDownloadLimits with 0).
  enum class Fault {
    kNone,
    kPatchMakesOtherModule,
    kCompressedCorrupt,
    kPatchFileNotListed,
    kNoStoredReference,
    kNoByteBound
  };
  struct Case {
    const char* name;
    bool listPatch;
    bool listCompressed;
    Fault fault;
    const char* form;  // the form the module arrived in
    size_t requests;   // version file plus each form tried
  } cases[] = {
      {"patch update", true, true, Fault::kNone, "patch from 1", 2},
      {"compressed update", false, true, Fault::kNone, "compressed", 2},
      {"patch makes a module with another SHA-256: plain module", true, false, Fault::kPatchMakesOtherModule, "full", 3},
      {"patch makes another module: compressed module", true, true, Fault::kPatchMakesOtherModule, "compressed", 3},
      {"corrupt compressed module: plain module", false, true, Fault::kCompressedCorrupt, "full", 3},
      {"patch file differs from its listed digest: compressed", true, true, Fault::kPatchFileNotListed, "compressed", 3},
      {"no verified stored reference: compressed, patch not asked", true, true, Fault::kNoStoredReference, "compressed",
       2},
      {"no byte bound on module downloads: patch update", true, true, Fault::kNoByteBound, "patch from 1", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    limits_.reset();
    if (c.fault == Fault::kNoByteBound) limits_.emplace(DownLoadManager::Limits{}, DownLoadManager::Limits{});
    testing::NginxServer& nginx = FreshShellAgainstNginx();
    if (c.fault == Fault::kNoStoredReference) {
      Bytes damaged = modules_[1];
      damaged[damaged.size() / 2] ^= 1;
        Store("1", &modules_[1]);
      WriteBytes(ArchiveDir() / "1" / "upd.bytes", damaged);
    } else {
      Store("1", &modules_[1]);
    }
    Bytes target = modules_[2];
    if (c.fault == Fault::kPatchMakesOtherModule) target.back() ^= 1;
    Bytes patch = module_codec::MakePatch(modules_[1], target);
    Bytes compressed = module_codec::Compress(modules_[2]);
    std::vector<tools::PackedForm> forms;
    if (c.fault == Fault::kCompressedCorrupt) compressed[compressed.size() / 2] ^= 0x55;
    if (c.listCompressed) forms.push_back(Listed("", compressed));
    if (c.listPatch) forms.push_back(Listed("1", patch));
    if (c.fault == Fault::kPatchFileNotListed) patch[patch.size() / 2] ^= 0x55;
    WriteBytes(content_ / module_layout::ServerPatchFile(kModule, kClient, "Android", "2", "1"), patch);
    WriteBytes(content_ / module_layout::ServerCompressedFile(kModule, kClient, "Android", "2"), compressed);
    WriteBytes(ServerDir() / "2" / "upd.bytes", modules_[2]);
    WriteText(ServerDir() / "methodversion.xml", tools::VersionFileText(Claim("2", modules_[2]), forms));

    FormObserver observer;
    Boot();
    prepare_->SetObserver(&observer);
    ForceInitModule();
    ASSERT_TRUE(Started()) << ::testing::PrintToString(host_->Calls());
    EXPECT_EQ(LoadedVersion(), "2");
    EXPECT_TRUE(FailureReasons().empty());
    EXPECT_EQ(ReadBytes(ArchiveDir() / "2" / "upd.bytes"), modules_[2]);
    ASSERT_EQ(observer.outcomes.size(), 1u);
    EXPECT_EQ(observer.outcomes[0].form, c.form);
    const int64_t expectedBytes = std::string(c.form) == "full"         ? static_cast<int64_t>(modules_[2].size())
                                  : std::string(c.form) == "compressed" ? static_cast<int64_t>(compressed.size())
                                                                        : static_cast<int64_t>(patch.size());
    EXPECT_EQ(observer.outcomes[0].downloadedBytes, expectedBytes);
    const auto lines = nginx.LogLines(c.requests);
    ASSERT_EQ(lines.size(), c.requests) << ::testing::PrintToString(lines);
    for (const auto& line : lines) EXPECT_TRUE(line.starts_with("200 ")) << line;
    EXPECT_EQ(lines.back(), "200 " + std::to_string(expectedBytes) + " \"-\" \"-\"");
    // Starting again on the stored module downloads nothing.
    Restart();
    host_->SetAnswer("GetResourceUrl", nginx.BaseUrl());
    ForceInitModule();
    EXPECT_EQ(LoadedVersion(), "2");
    EXPECT_EQ(nginx.LogLines(c.requests + 1).size(), c.requests + 1);
  }
}

// A patch or compressed download that the server cuts is kept: when every form of that update
// fails the stored module starts, and the next update asks only for the rest of that file (a
// ranged request from the length stored) and installs the module it makes.
TEST_F(GamePrepareTest, InterruptedPatchOrCompressedDownloadResumesAtTheNextUpdate) {
  for (const bool isPatch : {true, false}) {
    SCOPED_TRACE(isPatch ? "patch" : "compressed module");
    tools::FaultServer& faults = FreshShellAgainstFaults();
    const std::string name = isPatch ? "upd.from.1.patch" : "upd.bytes.zst";
    const std::string path = std::string(kFaultDir) + "2/" + name;
    Store("1", &modules_[1]);
    const Bytes file = isPatch ? module_codec::MakePatch(modules_[1], modules_[2]) : module_codec::Compress(modules_[2]);
    ASSERT_GT(file.size(), 8u);
    PutVersionFile(Claim("2", modules_[2]), {Listed(isPatch ? "1" : "", file)});
    faults.Put(path, file);
    faults.SetFault(path, {tools::FaultKind::kCutAfter, file.size() / 2, 0, 1});
    // First update: the file is cut and the plain module is missing (404): version 1 starts.
    ForceInitModule();
    ASSERT_TRUE(Started());
    EXPECT_EQ(LoadedVersion(), "1");
    const fs::path partial = fs::path(PathUtils::TempPath()) / name;
    const std::string storedText = ReadText(partial.string() + "DownloadedLen");
    ASSERT_FALSE(storedText.empty());
    const uint64_t stored = std::stoull(storedText);
    ASSERT_GT(stored, 0u);
    ASSERT_LT(stored, file.size());

    faults.ClearRequests();
    Restart();
    host_->SetAnswer("GetResourceUrl", faults.BaseUrl());
    ForceInitModule();
    ASSERT_TRUE(Started()) << ::testing::PrintToString(host_->Calls());
    EXPECT_EQ(LoadedVersion(), "2");
    EXPECT_EQ(ReadBytes(ArchiveDir() / "2" / "upd.bytes"), modules_[2]);
    std::vector<tools::FaultServer::Record> requests;
    for (const auto& r : faults.Requests()) {
      if (r.path == path) requests.push_back(r);
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].range, "bytes=" + std::to_string(stored) + "-");
    EXPECT_EQ(requests[0].status, 206);
    EXPECT_EQ(requests[0].body_bytes, file.size() - stored);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_TRUE(FailureReasons().empty());
  }
}

// What a cut patch download left for resuming goes once another form has brought the module, and
// stays while no form has (so the next update can resume it).
TEST_F(GamePrepareTest, PartOfACutPatchGoesOnceAnotherFormBringsTheModule) {
  enum class Next { kCompressed, kPlain, kPlainRejected };
  struct Case {
    const char* name;
    Next next;
    const char* loaded;
    bool partKept;
  } cases[] = {
      {"compressed module brings it", Next::kCompressed, "2", false},
      {"plain module brings it", Next::kPlain, "2", false},
      {"plain module does not match: the stored version starts", Next::kPlainRejected, "1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tools::FaultServer& faults = FreshShellAgainstFaults();
    const std::string dir = kFaultDir;
    Store("1", &modules_[1]);
    const Bytes patch = module_codec::MakePatch(modules_[1], modules_[2]);
    const Bytes compressed = module_codec::Compress(modules_[2]);
    std::vector<tools::PackedForm> forms{Listed("1", patch)};
    if (c.next == Next::kCompressed) forms.push_back(Listed("", compressed));
    PutVersionFile(Claim("2", modules_[2]), forms);
    faults.Put(dir + "2/upd.from.1.patch", patch);
    faults.SetFault(dir + "2/upd.from.1.patch", {tools::FaultKind::kCutAfter, patch.size() / 2, 0, 1});
    faults.Put(dir + "2/upd.bytes.zst", compressed);
    faults.Put(dir + "2/upd.bytes", c.next == Next::kPlainRejected ? modules_[1] : modules_[2]);
    ForceInitModule();
    ASSERT_TRUE(Started()) << ::testing::PrintToString(host_->Calls());
    EXPECT_EQ(LoadedVersion(), c.loaded);
    const fs::path part = fs::path(PathUtils::TempPath()) / "upd.from.1.patch";
    for (const char* suffix : {"", "DownloadedLen", "TottleLen"}) {
      EXPECT_EQ(fs::exists(part.string() + suffix), c.partKept) << suffix;
    }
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

// The version file named by the stored version file, which is the version that must start.
std::string StoredVersion(const fs::path& versionFile) {
  const std::string text = ReadText(versionFile);
  const auto at = text.find("methodVersion=\"");
  return at == std::string::npos ? "" : text.substr(at + 15, text.find('"', at + 15) - at - 15);
}

// Temporary files of an atomic replace left in the archive.
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path().string());
  }
  return out;
}

// Updating v1 to v2 with the disk full, or the process killed, before each step of the store
// (every step of the atomic replace of the module, its record and the version file): the run
// falls back to v1 or completes v2, the next start without a server starts the version that the
// version file names, and once the server is back v2 is installed. Nothing is ever a mix.
TEST_F(GamePrepareTest, FullDiskOrKillAtEachStoreStepKeepsTheLastGoodVersionStartable) {
  const std::string archive = (data_ / "archive").string();
  auto installV1 = [&] {
    Publish("1", modules_[1]);
    ForceInitModule();
    ASSERT_EQ(LoadedVersion(), "1");
    Restart();
    Publish("2", modules_[2]);
  };
  std::vector<std::pair<WriteStep, std::string>> steps;
  installV1();
  WriteFaults::SetHookForTesting([&](WriteStep step, const std::string& path) {
    if (path.starts_with(archive)) steps.emplace_back(step, path);
    return WriteFault::kNone;
  });
  ForceInitModule();
  WriteFaults::SetHookForTesting(nullptr);
  ASSERT_EQ(LoadedVersion(), "2");
  // Module, record, version file, then the record's trial mark before the module loads: five
  // steps each.
  ASSERT_EQ(steps.size(), 20u);
  const size_t versionFileReplaced =
      std::find(steps.begin(), steps.end(),
                std::pair(WriteStep::kFlushDirectory, (ArchiveDir() / "methodversion.xml").string())) -
      steps.begin();

  for (const WriteFault fault : {WriteFault::kNoSpace, WriteFault::kKill}) {
    for (size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(std::string(fault == WriteFault::kKill ? "kill" : "full disk") + " before " +
                   ToString(steps[k].first) + " of " + fs::path(steps[k].second).filename().string());
      TearDown();
      SetUp();
      installV1();
      size_t calls = 0;
      bool killed = false;
      WriteFaults::SetHookForTesting([&](WriteStep, const std::string& path) {
        if (killed) return WriteFault::kKill;  // a killed process writes nothing more
        if (!path.starts_with(archive) || calls++ != k) return WriteFault::kNone;
        killed = fault == WriteFault::kKill;
        return fault;
      });
      ForceInitModule();
      WriteFaults::SetHookForTesting(nullptr);
      if (fault == WriteFault::kNoSpace) {
        EXPECT_TRUE(Started());
        EXPECT_TRUE(FailureReasons().empty()) << ::testing::PrintToString(FailureReasons());
        EXPECT_EQ(LoadedVersion(), StoredVersion(ArchiveDir() / "methodversion.xml"));
        EXPECT_EQ(TemporaryFiles(ArchiveDir()), std::vector<std::string>{});
      }
      const std::string named = StoredVersion(ArchiveDir() / "methodversion.xml");
      EXPECT_TRUE(named == "1" || named == "2") << named;
      if (k < versionFileReplaced) EXPECT_EQ(named, "1");  // the version file had not been replaced yet

      Restart();
      fs::remove(ServerDir() / "methodversion.xml");
      ForceInitModule();
      EXPECT_TRUE(Started()) << ::testing::PrintToString(FailureReasons());
      EXPECT_EQ(LoadedVersion(), named);

      Restart();
      Publish("2", modules_[2]);
      ForceInitModule();
      EXPECT_EQ(LoadedVersion(), "2");
      EXPECT_EQ(ReadBytes(ArchiveDir() / "2" / "upd.bytes"), modules_[2]);
      // What a killed store left behind went with the completed one.
      EXPECT_EQ(TemporaryFiles(ArchiveDir()), std::vector<std::string>{});
    }
  }
}

// A disk that fills up while the module downloads: the update falls back to the stored module
// and the partial download does not stay behind.
TEST_F(GamePrepareTest, FullDiskWhileDownloadingLeavesNoPartialFile) {
  Store("1", &modules_[1]);
  Publish("2", modules_[2]);
  const std::string temp = (data_ / "temp").string();
  WriteFaults::SetHookForTesting([&](WriteStep step, const std::string& path) {
    return step == WriteStep::kWrite && path.starts_with(temp) && path.ends_with("upd.bytes") ? WriteFault::kNoSpace
                                                                                               : WriteFault::kNone;
  });
  ForceInitModule();
  WriteFaults::SetHookForTesting(nullptr);
  EXPECT_TRUE(Started());
  EXPECT_EQ(LoadedVersion(), "1");
  EXPECT_TRUE(FailureReasons().empty());
  EXPECT_TRUE(fs::is_empty(data_ / "temp"));
  EXPECT_FALSE(fs::exists(ArchiveDir() / "2"));
}

// A stored module that is gone, altered on disk or replaced by another assembly does not load;
// with the server reachable it is fetched again.
TEST_F(GamePrepareTest, StoredModuleThatNoLongerMatchesItsRecordIsFetchedAgain) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> tamper;
  } cases[] = {
      {"a byte changed",
       [](const fs::path& f) {
         Bytes b = ReadBytes(f);
         b[b.size() / 2] ^= 1;
         WriteBytes(f, b);
       }},
      {"another assembly put in its place", [this](const fs::path& f) { WriteBytes(f, modules_[1]); }},
      {"file removed", [](const fs::path& f) { fs::remove(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Publish("2", modules_[2]);
    ForceInitModule();
    ASSERT_EQ(LoadedVersion(), "2");
    ASSERT_TRUE(fs::exists(ArchiveDir() / "2" / "stored.json"));
    c.tamper(ArchiveDir() / "2" / "upd.bytes");

    Restart();  // server unreachable: nothing to heal from, the module is not loaded
    host_->SetAnswer("GetResourceUrl", server_->BaseUrl() + "/gone");
    ForceInitModule();
    EXPECT_FALSE(Started());
    EXPECT_EQ(FailureReasons(), std::vector<std::string>{"exception_error "});

    Restart();
    ForceInitModule();
    EXPECT_TRUE(Started());
    EXPECT_EQ(LoadedVersion(), "2");
    EXPECT_EQ(ReadBytes(ArchiveDir() / "2" / "upd.bytes"), modules_[2]);
    EXPECT_EQ(RequestsFor("upd.bytes"), 2);
  }
}

// Servers that answer, but too slowly: the version file within its deadline, the module above a
// low-speed limit; either ends the update with its defined outcome instead of waiting for ever.
TEST_F(GamePrepareTest, SlowServersEndTheUpdate) {
  struct Case {
    const char* name;
    const char* trickling;  // the file the server sends one byte at a time
    bool stored;            // a module is stored to fall back to
    std::function<std::string(GamePrepareTest&, const std::string&)> reason;
  } cases[] = {
      {"version file", "methodversion.xml", false,
       [](auto&, const std::string& base) { return "versionfile_error " + base + "/upd/1.0/method/Android/methodversion.xml"; }},
      {"version file, module stored", "methodversion.xml", true, [](auto&, const std::string&) { return std::string(); }},
      {"module, module stored", "2/upd.bytes", true, [](auto&, const std::string&) { return std::string(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tools::FaultServer& faults = FreshShellAgainstFaults();
    const std::string dir = kFaultDir;
    PutVersionFile(Claim("2", modules_[2]));
    faults.Put(dir + "2/upd.bytes", modules_[2]);
    faults.SetFault(dir + c.trickling, {tools::FaultKind::kTrickle, 100, 0, 0});
    DownLoadManager::Limits version, module;
    version.deadline = 500ms;
    module.lowSpeedBytesPerSecond = 1000;
    module.lowSpeedWindow = 1s;
    limits_.emplace(version, module);
    if (c.stored) Store("1", &modules_[1]);
    ForceInitModule();
    const std::string reason = c.reason(*this, faults.BaseUrl());
    if (reason.empty()) {
      EXPECT_TRUE(Started());
      EXPECT_EQ(LoadedVersion(), "1");
    } else {
      EXPECT_EQ(FailureReasons(), std::vector<std::string>{reason});
    }
    EXPECT_FALSE(fs::exists(ArchiveDir() / "2"));
  }
}

// A signing build trusts only signed metadata for this module and client version: an old module
// replayed under a new version, expired metadata, a downgrade and unsigned or altered files are
// refused and the installed version keeps starting; a rollback the publisher signs later installs.
TEST_F(GamePrepareTest, SigningBuildRefusesReplayFreezeAndDowngrade) {
  testing::TempDir keys;
  const std::string key = keys / "key.pem";
  const std::string publicKey = tools::GenerateSigningKey(key);
  constexpr int64_t kNow = 1'800'000'000;
  auto sign = [&](ModuleClaim c, int64_t issued, int64_t expires) {
    c.issued = issued;
    c.expires = expires;
    c.signature = tools::SignClaim(c, key);
    return c;
  };
  const ModuleClaim v1 = sign(Claim("1", modules_[1]), kNow - 2000, kNow + 1000);
  const ModuleClaim v2 = sign(Claim("2", modules_[2]), kNow - 1000, kNow + 1000);
  struct Case {
    const char* name;
    std::function<void()> publish;
    const char* refusedDir;  // the version that must not be stored, "" when the publish installs
    const char* started;
  } cases[] = {
      {"old module's metadata under a new version (replay)",
       [&] {
         ModuleClaim replay = v1;
         replay.version = "9";
         Publish(replay, modules_[1]);
       },
       "9", "2"},
      {"expired metadata (freeze)", [&] { Publish(sign(Claim("3", modules_[1]), kNow - 10, kNow - 1), modules_[1]); },
       "3", "2"},
      {"older signed metadata (downgrade)", [&] { Publish(v1, modules_[1]); }, "1", "2"},
      {"unsigned version file", [&] { Publish(Claim("3", modules_[1]), modules_[1]); }, "3", "2"},
      {"signature of other metadata",
       [&] {
         ModuleClaim c = sign(Claim("3", modules_[1]), kNow - 10, kNow + 1000);
         c.signature = v2.signature;
         Publish(c, modules_[1]);
       },
       "3", "2"},
      {"rollback signed after the installed version",
       [&] { Publish(sign(Claim("1", modules_[1]), kNow - 10, kNow + 1000), modules_[1]); }, "", "1"},
  };
  // A fresh signing build that installed v2, then starts again.
  auto installV2 = [&] {
    TearDown();
    SetUp();
    verifier_.emplace(publicKey, [] { return kNow; });
    Publish(v2, modules_[2]);
    ForceInitModule();
    ASSERT_EQ(LoadedVersion(), "2");
    Restart();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    installV2();
    c.publish();
    ForceInitModule();
    EXPECT_TRUE(Started());
    EXPECT_TRUE(FailureReasons().empty()) << ::testing::PrintToString(FailureReasons());
    EXPECT_EQ(LoadedVersion(), c.started);
    if (*c.refusedDir) EXPECT_FALSE(fs::exists(ArchiveDir() / c.refusedDir));
    EXPECT_EQ(StoredVersion(ArchiveDir() / "methodversion.xml"), c.started);
  }
  // A stored module and record rewritten on disk no longer carry a valid signature: not loaded.
  installV2();
  WriteBytes(ArchiveDir() / "2" / "upd.bytes", modules_[1]);
  std::string record = ReadText(ArchiveDir() / "2" / "stored.json");
  const std::string digest2 = UpdateModuleVerifier::Sha256Hex(modules_[2]);
  record.replace(record.find(digest2), digest2.size(), UpdateModuleVerifier::Sha256Hex(modules_[1]));
  WriteText(ArchiveDir() / "2" / "stored.json", record);
  fs::remove(ServerDir() / "methodversion.xml");
  ForceInitModule();
  EXPECT_FALSE(Started());
  EXPECT_EQ(FailureReasons(), std::vector<std::string>{"exception_error "});
}

// The symbols' digest is part of the signed claim: symbols swapped on the server together with
// their digest make the version file fail like any altered one, and symbols swapped on disk are
// checked against the stored claim at the next start and left out, while the module still starts.
TEST_F(GamePrepareTest, SigningBuildCoversTheModuleSymbols) {
  testing::TempDir keys;
  const std::string key = keys / "key.pem";
  const std::string publicKey = tools::GenerateSigningKey(key);
  constexpr int64_t kNow = 1'800'000'000;
  const Bytes symbols[] = {{}, ReadBytes(std::string(HOTSHELL_UPD_V1) + ".mdb"),
                           ReadBytes(std::string(HOTSHELL_UPD_V2) + ".mdb")};
  ASSERT_FALSE(symbols[1].empty());
  auto publishWithSymbols = [&](const std::string& version, int v, const Bytes& served,
                                const std::optional<std::string>& digestAfterSigning) {
    ModuleClaim c = Claim(version, modules_[v]);
    c.symbolsSha256 = UpdateModuleVerifier::Sha256Hex(symbols[v]);
    c.issued = kNow - 100 + v;
    c.expires = kNow + 1000;
    c.signature = tools::SignClaim(c, key);
    if (digestAfterSigning) c.symbolsSha256 = digestAfterSigning;
    Publish(c, modules_[v]);
    // Release builds fetch symbols only when the version file asks for them.
    std::string xml = ReadText(ServerDir() / "methodversion.xml");
    xml.replace(xml.find("<version "), 9, "<version symbolsInRelease=\"true\" ");
    WriteText(ServerDir() / "methodversion.xml", xml);
    WriteBytes(ServerDir() / version / "upd.bytes.mdb", served);
  };
  // The frame of a method of the running module: "... in <file>:<line>" only with its symbols.
  auto frameOfRunningModule = [] {
    runtime::ScriptDomain& domain = *MethodManager::Singleton()->AppDomain();
    runtime::ScriptMethod where = domain.FindType("upd.Marker").FindMethod("Where", 0);
    return runtime::ToUtf8(reinterpret_cast<MonoString*>(domain.Invoke(where, nullptr, nullptr)));
  };
  verifier_.emplace(publicKey, [] { return kNow; });
  Restart();

  publishWithSymbols("1", 1, symbols[1], std::nullopt);
  ForceInitModule();
  ASSERT_EQ(LoadedVersion(), "1");
  EXPECT_EQ(ReadBytes(ArchiveDir() / "1" / "upd.bytes.mdb"), symbols[1]);
  EXPECT_NE(frameOfRunningModule().find("UpdModule.cs:"), std::string::npos) << frameOfRunningModule();

  // Other symbols with their digest written into the signed version file: refused whole.
  const Bytes forged = symbols[1];
  publishWithSymbols("2", 2, forged, UpdateModuleVerifier::Sha256Hex(forged));
  Restart();
  ForceInitModule();
  EXPECT_TRUE(Started());
  EXPECT_EQ(LoadedVersion(), "1");
  EXPECT_FALSE(fs::exists(ArchiveDir() / "2"));

  // The stored symbols replaced on disk: the module starts without them.
  fs::remove(ServerDir() / "methodversion.xml");
  WriteBytes(ArchiveDir() / "1" / "upd.bytes.mdb", symbols[2]);
  Restart();
  ForceInitModule();
  ASSERT_EQ(LoadedVersion(), "1");
  EXPECT_TRUE(FailureReasons().empty()) << ::testing::PrintToString(FailureReasons());
  EXPECT_EQ(frameOfRunningModule().find("UpdModule.cs:"), std::string::npos) << frameOfRunningModule();

  // The record's digest edited to match them: the record's signature fails, nothing loads.
  std::string record = ReadText(ArchiveDir() / "1" / "stored.json");
  const std::string digest1 = UpdateModuleVerifier::Sha256Hex(symbols[1]);
  ASSERT_NE(record.find(digest1), std::string::npos) << record;
  record.replace(record.find(digest1), digest1.size(), UpdateModuleVerifier::Sha256Hex(symbols[2]));
  WriteText(ArchiveDir() / "1" / "stored.json", record);
  Restart();
  ForceInitModule();
  EXPECT_FALSE(Started());
  EXPECT_EQ(FailureReasons(), std::vector<std::string>{"exception_error "});
}

}  // namespace
}  // namespace hotshell

namespace hotshell {
namespace {

// The module "upd" with a root class: a variant of fixtures/RollModule.cs.
Bytes RollModule(const std::string& variant) {
  return ReadBytes(std::string(HOTSHELL_ROLL_DIR) + "/" + variant + "/upd.dll");
}

struct OutcomeLog : UpdateObserver {
  void OnUpdateFinished(const UpdateOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<UpdateOutcome> outcomes;
};

// The start scene with the module's root class; the trial settles on the manual clock.
class RollbackTest : public GamePrepareTest {
 public:
  void SetUp() override {
    withRoot_ = true;
    observer_ = &log_;
    GamePrepareTest::SetUp();
  }
  // Frames on the manual clock, `step` seconds each.
  void RunFrames(int frames, double step = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) {
      clock_->Advance(step);
      engine_->Tick();
    }
  }
  // Past the default settle time of a trial.
  void Settle() { RunFrames(12, 1.0); }
  std::string State(const std::string& version) const {
    const fs::path record = ArchiveDir() / version / "stored.json";
    if (!fs::exists(record)) return "(no record)";
    return nlohmann::json::parse(ReadText(record)).value("state", "");
  }
  std::vector<std::string> RollbackCalls() const { return HostCalls("OnModuleRolledBack"); }
  std::set<std::string> StoredDirs() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(ArchiveDir())) {
      if (e.is_directory()) out.insert(e.path().filename().string());
    }
    return out;
  }
  const UpdateOutcome& LastOutcome() const { return log_.outcomes.back(); }
  // A good version 1, settled.
  void InstallGoodVersion1() {
    Publish("1", RollModule("good"));
    ForceInitModule();
    ASSERT_TRUE(Started());
    Settle();
    ASSERT_EQ(State("1"), "good");
  }

  OutcomeLog log_;
};

// A new version that fails on trial (in its first frames, or to load) goes back to the last good
// version in the same run; the host hears of it once; the next start does not fetch it again
// while the server publishes it unchanged, and installs it once it is published again with
// another SHA-256.
TEST_F(RollbackTest, FailingVersionIsRolledBackInTheSameRunAndNotInstalledAgain) {
  if (!testing::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
  const Bytes notAnImage = {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'};
  struct Case {
    const char* name;
    Bytes module;
    const char* reason;  // how the host's reason starts
  } cases[] = {
      {"throws in Start", RollModule("fail_start"), "OnUnityError System.InvalidOperationException: start boom"},
      {"throws in Awake", RollModule("fail_awake"), "OnUnityError System.InvalidOperationException: awake boom"},
      {"throws in its first Update", RollModule("fail_update"),
       "OnUnityError System.InvalidOperationException: update boom"},
      {"does not load", notAnImage, "exception_error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshShellAgainstNginx();
    InstallGoodVersion1();

    Restart();
    Publish("2", c.module);
    ForceInitModule();
    RunFrames(5);
    EXPECT_EQ(LoadedVersion(), "1");
    EXPECT_TRUE(Started());
    ASSERT_EQ(RollbackCalls().size(), 1u) << ::testing::PrintToString(host_->Calls());
    EXPECT_TRUE(RollbackCalls()[0].starts_with("unity://method/OnModuleRolledBack?methodName==upd&&from==2&&to==1"
                                               "&&reason==" + std::string(c.reason)))
        << RollbackCalls()[0];
    EXPECT_TRUE(FailureReasons().empty()) << ::testing::PrintToString(FailureReasons());
    EXPECT_EQ(State("2"), "bad");
    EXPECT_EQ(LastOutcome().rolledBackFrom, "2");
    EXPECT_EQ(LastOutcome().version, "1");
    // The good version runs on: later frames roll nothing back again.
    Settle();
    EXPECT_EQ(RollbackCalls().size(), 1u);
    EXPECT_EQ(LoadedVersion(), "1");

    // The next start: the server still publishes the bad version; it is not downloaded, the good
    // one starts, and the host is not told again.
    Restart();
    const size_t outcomes = log_.outcomes.size();
    ForceInitModule();
    RunFrames(3);
    EXPECT_EQ(LoadedVersion(), "1");
    EXPECT_TRUE(RollbackCalls().empty());
    ASSERT_EQ(log_.outcomes.size(), outcomes + 1);
    EXPECT_EQ(LastOutcome().source, UpdateOutcome::Source::kStored);
    EXPECT_EQ(State("2"), "bad");

    // Published again with another SHA-256: installed, and on trial like any new version.
    Restart();
    Publish("2", RollModule("rebuilt"));
    ForceInitModule();
    EXPECT_EQ(LoadedVersion(), "2");
    EXPECT_EQ(LastOutcome().source, UpdateOutcome::Source::kDownloaded);
    Settle();
    EXPECT_EQ(State("2"), "good");
    EXPECT_TRUE(RollbackCalls().empty());
  }
}

// A process that ends during a trial leaves the trial mark: the next start rolls back. A run that
// ends cleanly during the trial is no verdict: the next start tries the version again.
TEST_F(RollbackTest, TrialMarkFoundAtTheNextStartRollsBack) {
  struct Case {
    const char* name;
    bool killed;
    const char* started;  // at the next start
    size_t told;
  } cases[] = {
      {"process ended", true, "1", 1},
      {"run ended cleanly", false, "2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    InstallGoodVersion1();
    Restart();
    Publish("2", RollModule("rebuilt"));
    ForceInitModule();
    RunFrames(3);  // Start has run; the settle time has not passed
    ASSERT_EQ(LoadedVersion(), "2");
    ASSERT_EQ(State("2"), "trial");
    // A killed process writes nothing more.
    if (c.killed) WriteFaults::SetHookForTesting([](WriteStep, const std::string&) { return WriteFault::kKill; });
    Restart();
    WriteFaults::SetHookForTesting(nullptr);
    ForceInitModule();
    RunFrames(3);
    EXPECT_EQ(LoadedVersion(), c.started);
    ASSERT_EQ(RollbackCalls().size(), c.told) << ::testing::PrintToString(host_->Calls());
    if (c.told) {
      EXPECT_EQ(RollbackCalls()[0], "unity://method/OnModuleRolledBack?methodName==upd&&from==2&&to==1"
                                    "&&reason==the process ended during its trial");
      EXPECT_EQ(State("2"), "bad");
    } else {
      EXPECT_EQ(State("2"), "trial");
    }
    // Once more: the host is not told again.
    Restart();
    ForceInitModule();
    RunFrames(3);
    EXPECT_EQ(LoadedVersion(), c.started);
    EXPECT_TRUE(RollbackCalls().empty());
  }
}

// With no good version stored there is nothing to go back to: the failure reports stand as
// before, and the failing version is what starts.
TEST_F(RollbackTest, WithoutAGoodVersionTheFailureReportsStand) {
  const Bytes notAnImage = {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'};
  struct Case {
    const char* name;
    Bytes module;
    const char* hostCall;  // the failure the host gets
  } cases[] = {
      {"throws in Start", RollModule("fail_start"), "OnUnityError"},
      {"does not load", notAnImage, "OnUnityInitFailed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Publish("1", c.module);
    ForceInitModule();
    RunFrames(3);
    EXPECT_EQ(HostCalls(c.hostCall).size(), 1u) << ::testing::PrintToString(host_->Calls());
    EXPECT_TRUE(RollbackCalls().empty());
    EXPECT_EQ(State("1"), "untried");
    // The next start tries it again, from storage.
    Restart();
    ForceInitModule();
    RunFrames(3);
    EXPECT_EQ(HostCalls(c.hostCall).size(), 1u);
    EXPECT_TRUE(RollbackCalls().empty());
    EXPECT_EQ(RequestsFor("1/upd.bytes"), 1);
  }
}

// A good version whose stored module no longer matches its record cannot start: a failing new
// version is then not marked bad (nothing could start instead) and its failure report stands.
TEST_F(RollbackTest, GoodVersionThatNoLongerMatchesIsNoRollbackTarget) {
  InstallGoodVersion1();
  Bytes altered = ReadBytes(ArchiveDir() / "1" / "upd.bytes");
  altered.back() ^= 1;
  WriteBytes(ArchiveDir() / "1" / "upd.bytes", altered);
  Restart();
  Publish("2", RollModule("fail_start"));
  ForceInitModule();
  RunFrames(5);
  EXPECT_EQ(LoadedVersion(), "2");
  EXPECT_EQ(HostCalls("OnUnityError").size(), 1u);
  EXPECT_TRUE(RollbackCalls().empty());
  EXPECT_EQ(State("2"), "untried");
}

// The current version, the last good one and one more keep their directories; a bad version
// that is not current keeps only its record.
TEST_F(RollbackTest, StoredVersionsArePrunedToCurrentLastGoodAndOneMore) {
  const Bytes good = RollModule("good"), rebuilt = RollModule("rebuilt");
  for (const char* version : {"1", "2", "3", "4"}) {
    SCOPED_TRACE(version);
    Publish(version, std::string(version) == "3" ? rebuilt : good);
    ForceInitModule();
    Settle();
    ASSERT_EQ(State(version), "good");
    Restart();
  }
  EXPECT_EQ(StoredDirs(), (std::set<std::string>{"2", "3", "4"}));
  Publish("5", RollModule("fail_start"));
  ForceInitModule();
  RunFrames(3);
  ASSERT_EQ(LoadedVersion(), "4");
  EXPECT_EQ(StoredDirs(), (std::set<std::string>{"3", "4", "5"}));
  EXPECT_TRUE(fs::exists(ArchiveDir() / "5" / "upd.bytes"));  // current, though bad
  Restart();
  Publish("6", rebuilt);
  ForceInitModule();
  Settle();
  ASSERT_EQ(State("6"), "good");
  EXPECT_EQ(StoredDirs(), (std::set<std::string>{"3", "4", "5", "6"}));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(ArchiveDir() / "5")) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"stored.json"});
  EXPECT_EQ(State("5"), "bad");
}

}  // namespace
}  // namespace hotshell
