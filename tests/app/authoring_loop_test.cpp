// The module author's loop through the real player: --send waits for the module, --watch replaces
// a running module with a new build packed into its content directory, and a hundred reloads in
// one process leave no script domain or managed heap behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mono/metadata/mono-gc.h>
#include <string>
#include <vector>

#include "app/player.h"
#include "build_config.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"
#include "shell/client_app.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();  // the sanitizer runtime's own entry point
#endif

extern char** environ;

namespace hotshell::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AuthoringLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("authoring_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets" / "Config");
    std::ofstream(dir_ / "assets" / "Config" / "game.xml")
        << "<game><methods><method name=\"authoring\" version=\"1.0\"/></methods></game>\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Compiles the fixture module as build `number` and packs it into the content tree as `version`.
  void BuildAndPack(const std::string& number, const std::string& version) {
    std::ofstream(dir_ / "Build.cs") << "namespace authoring { static class Build { public const string Number = \""
                                     << number << "\"; } }\n";
    const std::string dll = (dir_ / "authoring.dll").string();
    Run(std::string(HOTSHELL_MCS) + " -nologo -target:library -r:" + HOTSHELL_SHELL_API_DLL + " -out:" + dll + " " +
        HOTSHELL_AUTHORING_SOURCE + " " + (dir_ / "Build.cs").string());
    Run(std::string(HOTSHELL_PACK_BINARY) + " --module " + dll + " --name authoring --client 1.0 --version " +
        version + " --out " + (dir_ / "content").string() + " --api " + HOTSHELL_SHELL_API_DLL);
  }
  static void Run(const std::string& command) {
    const int status = std::system((command + " >/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  }
  std::vector<std::string> PlayerArgs() const {
    return {HOTSHELL_PLAYER_BINARY, "--content", (dir_ / "content").string(), "--module", "authoring",
            "--assets", (dir_ / "assets").string(), "--data", (dir_ / "data").string()};
  }

  fs::path dir_;
};

// The player as a child process whose transcript is a pipe the test reads line by line, each read
// bounded in time.
class PlayerProcess {
 public:
  PlayerProcess(std::vector<std::string> args, const fs::path& fifo) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    args.insert(args.end(), {"--transcript", fifo.string(), "--seconds", "60"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PlayerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  // Reads transcript lines until one contains `text` (true) or 30 s pass / the player ends.
  bool ReadUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (true) {
      for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
        lines_.push_back(pending_.substr(0, nl));
        pending_.erase(0, nl + 1);
        if (lines_.back().find(text) != std::string::npos) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof(buf));
      if (n == 0 && (p.revents & POLLHUP) && writerSeen_) return false;  // the player has ended
      if (n > 0) {
        writerSeen_ = true;
        pending_.append(buf, static_cast<size_t>(n));
      }
    }
  }
  // Ends the player (SIGTERM) and reads the rest of its transcript; returns its exit code (128 +
  // SIGTERM when it shut down in order).
  int Stop() {
    ::kill(pid_, SIGTERM);
    ReadUntil("\x01never");
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Index of the first line containing `text` at or after `from`; -1 when none.
  int Find(const std::string& text, int from = 0) const {
    for (size_t i = static_cast<size_t>(from); i < lines_.size(); ++i) {
      if (lines_[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool writerSeen_ = false;
  std::string pending_;
  std::vector<std::string> lines_;
};

std::string Call(const std::string& fun, const std::string& build) {
  return "unity://method/" + fun + "?methodName==authoring&&build==" + build;
}

TEST_F(AuthoringLoopTest, SendWaitsUntilTheModuleHasStarted) {
  BuildAndPack("1", "1");
  auto args = PlayerArgs();
  args.insert(args.end(), {"--send", R"({"funName":"Ping"})"});
  PlayerProcess player(args, dir_ / "transcript");
  ASSERT_TRUE(player.ReadUntil(Call("Heard", "1") + "&&message=={\\\"funName\\\":\\\"Ping\\\"}"))
      << ::testing::PrintToString(player.lines());
  const int started = player.Find(Call("ModuleStarted", "1"));
  const int ping = player.Find(R"({"to":"shell","message":"{\"funName\":\"Ping\"}"})");
  ASSERT_GE(started, 0);
  EXPECT_GT(ping, started) << "the message reached the shell before the module had started";
  EXPECT_EQ(player.Stop(), 128 + SIGTERM);  // ended by the signal, in order
}

TEST_F(AuthoringLoopTest, WatchReplacesTheRunningModuleWithItsNewBuild) {
  BuildAndPack("1", "1");
  auto args = PlayerArgs();
  args.push_back("--watch");
  if (!build::kDevelopmentBuild) {
    // Release builds have no reload: the option is refused like a bad option.
    const std::string command = std::string("timeout 30 ") + HOTSHELL_PLAYER_BINARY + " --watch --frames 1 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    GTEST_SKIP() << "--watch is for development builds";
  }
  PlayerProcess player(args, dir_ / "transcript");
  ASSERT_TRUE(player.ReadUntil(Call("Tick", "1"))) << ::testing::PrintToString(player.lines());

  // Edited, rebuilt and packed while the player runs.
  BuildAndPack("2", "2");
  ASSERT_TRUE(player.ReadUntil(Call("Tick", "2"))) << ::testing::PrintToString(player.lines());
  EXPECT_EQ(player.Stop(), 128 + SIGTERM);  // ended by the signal, in order

  const int destroyed = player.Find(Call("ModuleDestroyed", "1"));
  const int started = player.Find(Call("ModuleStarted", "2"));
  ASSERT_GE(destroyed, 0) << "the old root class got no OnDestory";
  EXPECT_GT(started, destroyed);
  // Nothing of build 1 runs after build 2 has started: its timer and its host listener went with it.
  EXPECT_EQ(player.Find("build==1", started), -1) << ::testing::PrintToString(player.lines());
  EXPECT_GE(player.Find(Call("Heard", "2") + "&&message=={\\\"funName\\\":\\\"OnApplicationQuit\\\"}", started), 0);
}

// A hundred reloads in one process: the old domains unload, and neither the managed heap nor the
// process grows beyond noise.
TEST_F(AuthoringLoopTest, HundredReloadsLeaveNothingBehind) {
  BuildAndPack("1", "1");
  PlayerOptions options;
  options.content = (dir_ / "content").string();
  options.module = "authoring";
  options.assetsDir = (dir_ / "assets").string();
  options.dataDir = (dir_ / "data").string();
  auto clock = std::make_shared<engine::ManualClock>();
  Player player(options, clock);
  player.Setup();
  player.Start();
  int reloads = 0;
  // Runs frames until the module has started again (bounded in frames and time).
  auto runUntilStarted = [&] {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int frame = 0; frame < 20000 && std::chrono::steady_clock::now() < deadline; ++frame) {
      clock->Advance(1.0 / 60);
      player.engine().Tick();
      const ClientApp* app = ClientApp::Singleton();
      if (app != nullptr && app->started() && !app->gameObject()->isDestroyed()) return true;
      player.mainJob().httpClient().Wait(2ms);
    }
    return false;
  };
  auto managedBytes = [] {
    runtime::ScriptRuntime::Require().CollectGarbage();
    return static_cast<int64_t>(mono_gc_get_used_size());
  };
  auto residentBytes = [] {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();  // freed memory waits in the sanitizer's quarantine otherwise
#endif
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
  };
  ASSERT_TRUE(runUntilStarted());
  int64_t heapAt10 = 0, rssAt10 = 0;
  for (; reloads < 100; ++reloads) {
    if (reloads == 10) {
      heapAt10 = managedBytes();
      rssAt10 = residentBytes();
    }
    player.ReloadModule();
    ASSERT_TRUE(runUntilStarted()) << "reload " << reloads;
  }
  EXPECT_LE(runtime::ScriptDomain::LiveCount(), 2);
  const int64_t heapGrowth = managedBytes() - heapAt10;
  const int64_t rssGrowth = residentBytes() - rssAt10;
  EXPECT_LT(heapGrowth, 2 << 20) << "managed heap grew by " << heapGrowth << " bytes over 90 reloads";
#if defined(__SANITIZE_ADDRESS__)
  constexpr int64_t kRssNoise = 64 << 20;  // the sanitizer keeps part of what was freed
#else
  constexpr int64_t kRssNoise = 16 << 20;
#endif
  EXPECT_LT(rssGrowth, kRssNoise) << "the process grew by " << rssGrowth << " bytes over 90 reloads";
  RecordProperty("heap_growth_bytes", std::to_string(heapGrowth));
  RecordProperty("rss_growth_bytes", std::to_string(rssGrowth));
  std::printf("90 reloads: managed heap %+lld bytes, resident %+lld bytes\n", static_cast<long long>(heapGrowth),
              static_cast<long long>(rssGrowth));
  player.Cleanup();
}

}  // namespace
}  // namespace hotshell::app
