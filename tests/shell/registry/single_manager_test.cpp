#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "assets/r_asset_map.h"
#include "shell/method_manager.h"
#include "net/socket_client.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/engine.h"
#include "platform/http/http_client.h"
#include "shell/down_load_manager.h"
#include "shell/game_config.h"
#include "shell/single_manager.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

TEST(SingleManagerTest, ConcurrentFirstReadsShareOneInstance) {
  std::vector<SingleManager*> seen(8);
  std::vector<std::thread> readers;
  for (size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&seen, i] { seen[i] = SingleManager::Singleton(); });
  for (auto& t : readers) t.join();
  for (SingleManager* s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(SingleManagerTest, ManagersExistFromInitAndSecondInitKeepsThemAndClearsTimersAndDownloads) {
  const auto data = std::filesystem::path(::testing::TempDir()) / ("registry_" + std::to_string(::getpid()));
  engine::AppPaths::SetPersistentDataPath(data.string());
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  http::HttpClient http;
  SingleManager* registry = SingleManager::Singleton();
  EXPECT_EQ(MethodManager::Singleton(), nullptr);
  EXPECT_EQ(DownLoadManager::Singleton(), nullptr);
  EXPECT_EQ(GameConfig::Singleton(), nullptr);
  EXPECT_EQ(TimerManager::Singleton(), nullptr);
  EXPECT_EQ(SocketClient::Singleton(), nullptr);
  RAssetMap* map = RAssetMap::Singleton();
  ASSERT_NE(map, nullptr) << "the asset map is created on first use, even before Init";
  EXPECT_EQ(RAssetMap::Singleton(), map);

  registry->Init();
  MethodManager* method = MethodManager::Singleton();
  DownLoadManager* downloads = DownLoadManager::Singleton();
  GameConfig* config = GameConfig::Singleton();
  TimerManager* timers = TimerManager::Singleton();
  SocketClient* socket = SocketClient::Singleton();
  for (const void* m : {static_cast<const void*>(method), static_cast<const void*>(downloads),
                        static_cast<const void*>(config), static_cast<const void*>(timers),
                        static_cast<const void*>(socket)}) {
    EXPECT_NE(m, nullptr);
  }
  EXPECT_EQ(RAssetMap::Singleton(), map) << "Init keeps a map that exists";
  EXPECT_EQ(registry->GetTimeManager(), timers);

  TimerManager::RegisterPermanent(1000, [] {});
  ASSERT_EQ(timers->lines().size(), 1u);
  // A download in flight (to a loopback port nothing listens on; no frame runs, so it stays).
  downloads->HttpDownLoad("http://127.0.0.1:9/module.bytes", nullptr, nullptr, nullptr, "", false);
  ASSERT_EQ(downloads->DownLoading().size(), 1u);
  registry->Init();
  EXPECT_EQ(MethodManager::Singleton(), method);
  EXPECT_EQ(DownLoadManager::Singleton(), downloads);
  EXPECT_EQ(GameConfig::Singleton(), config);
  EXPECT_EQ(TimerManager::Singleton(), timers);
  EXPECT_EQ(SocketClient::Singleton(), socket);
  EXPECT_EQ(RAssetMap::Singleton(), map);
  EXPECT_TRUE(timers->lines().empty()) << "a second Init clears the timers";
  EXPECT_TRUE(downloads->DownLoading().empty()) << "and forgets the downloads";
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace hotshell
