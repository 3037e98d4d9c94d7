// The main job end to end: the real player binary runs the sample module against the embedded
// content server and the dev game server, several times on one data directory, as scripts/demo
// does: version 1 downloaded in full, started again from storage, then version 2 packed into the
// tree with hotshell-pack and fetched as a patch. What the module did is read from what every
// build shows: the summary, the host transcript (the module's exit report "OnDemoStats") and the
// stored files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/files.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::RunCommand;

using PlayerRun = CommandRun;

PlayerRun RunPlayer(const std::string& args) {
  // timeout bounds the run; the demo ends itself after about 8 seconds.
  return RunCommand(std::string("timeout 60 ") + HOTSHELL_PLAYER_BINARY + " " + args + " 2>&1");
}

bool Has(const PlayerRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }

using testing::ReadText;

// hotshell-pack publishes version 2 of the sample into `content` beside version 1, as scripts/demo
// does.
CommandRun PackVersion2(const fs::path& content) {
  return RunCommand(std::string(HOTSHELL_PACK_BINARY) + " --module " + HOTSHELL_SAMPLE_V2_DLL +
                    " --name mira_trail --client 1.0 --version 2 --out " + content.string() + " 2>&1");
}

std::string KiB(uintmax_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.1f KiB", static_cast<double>(bytes) / 1024.0);
  return buf;
}

TEST(DemoRunTest, DownloadsThenStartsTheStoredModuleThenPatchesToVersion2) {
  const fs::path data = fs::path(::testing::TempDir()) / ("demo_run_" + std::to_string(::getpid()));
  fs::remove_all(data);
  const fs::path transcript = data.parent_path() / (data.filename().string() + ".transcript");
  // The demo's own copy of the built tree, which the publishing of version 2 changes.
  const fs::path content = data.parent_path() / (data.filename().string() + ".content");
  fs::remove_all(content);
  fs::copy(HOTSHELL_CONTENT_DIR, content, fs::copy_options::recursive);
  const std::string args = "--demo --seconds 15 --content " + content.string() + " --data " + data.string() +
                           " --transcript " + transcript.string();
  const fs::path method = data / "archive" / "1.0" / "mira_trail" / "method";

  const PlayerRun first = RunPlayer(args);
  EXPECT_EQ(first.code, 0) << first.output;
  for (const char* line : {"module:     mira_trail version 1", "source:     downloaded", "module download 100%",
                           "errors:     0 error lines, 0 failure calls to the host"}) {
    EXPECT_TRUE(Has(first, line)) << line << "\n" << first.output.substr(first.output.size() > 3000 ? first.output.size() - 3000 : 0);
  }
  // The module's exit report: connected to the game server, its typed HTTP message decoded and
  // handled (the echo's path and parameter), the asset map loaded, the countdown at its end, and
  // the code after awaiting the message (and a delay and a worker task) on the main thread.
  const std::string calls = ReadText(transcript);
  for (const char* part : {"unity://method/OnDemoStats?methodName==mira_trail&&sent==", "&&connected==True&&http==True",
                           "&&echo==/api/echo mira&&hero==bdynamic_hero&&countdownEnded==True&&awaitOnMain==True\""}) {
    EXPECT_NE(calls.find(part), std::string::npos) << part << "\n" << calls;
  }
  const std::vector<uint8_t> v1 = testing::ReadBytes(method / "1" / "mira_trail.bytes");
  EXPECT_FALSE(v1.empty());
  EXPECT_TRUE(Has(first, "download:   full, " + std::to_string(v1.size()) + " bytes")) << first.output;

  const PlayerRun second = RunPlayer(args);
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(Has(second, "source:     stored (no download)")) << second.output;
  EXPECT_FALSE(Has(second, "module download"));
  EXPECT_FALSE(Has(second, "download:   "));

  // Version 2 published beside version 1: the pack writes a patch from 1, and the update is
  // that patch, a small fraction of the module, rebuilt into exactly the version 2 module.
  const CommandRun pack = PackVersion2(content);
  ASSERT_EQ(pack.code, 0) << pack.output;
  ASSERT_TRUE(Has(pack, "patch from 1 ")) << pack.output;
  const PlayerRun third = RunPlayer(args);
  EXPECT_EQ(third.code, 0) << third.output;
  EXPECT_TRUE(Has(third, "module:     mira_trail version 2")) << third.output;
  EXPECT_TRUE(Has(third, "errors:     0 error lines, 0 failure calls to the host")) << third.output;
  const size_t at = third.output.find("download:   patch from 1, ");
  ASSERT_NE(at, std::string::npos) << third.output;
  const long long patchBytes = std::stoll(third.output.substr(at + std::string("download:   patch from 1, ").size()));
  const std::vector<uint8_t> v2 = testing::ReadBytes(HOTSHELL_SAMPLE_V2_DLL);
  EXPECT_GT(patchBytes, 0);
  EXPECT_LT(patchBytes * 20, static_cast<long long>(v2.size())) << patchBytes << " of " << v2.size();
  EXPECT_EQ(testing::ReadBytes(method / "2" / "mira_trail.bytes"), v2);
  fs::remove_all(data);
  fs::remove_all(content);
  fs::remove(transcript);
}

// A patch that is not what its version file lists gives way to the compressed module; the
// player shows that download's progress and names it in the summary.
TEST(DemoRunTest, DamagedPatchGivesWayToTheCompressedModule) {
  const fs::path data = fs::path(::testing::TempDir()) / ("demo_fallback_" + std::to_string(::getpid()));
  const fs::path content = data.parent_path() / (data.filename().string() + ".content");
  fs::remove_all(data);
  fs::remove_all(content);
  fs::copy(HOTSHELL_CONTENT_DIR, content, fs::copy_options::recursive);
  // The runs end after 3 seconds: the update and the module's Start come well before.
  const std::string args = "--demo --seconds 3 --content " + content.string() + " --data " + data.string();
  const PlayerRun first = RunPlayer(args);
  ASSERT_TRUE(Has(first, "module:     mira_trail version 1")) << first.output;
  const CommandRun pack = PackVersion2(content);
  ASSERT_EQ(pack.code, 0) << pack.output;
  const fs::path served = content / "mira_trail" / "1.0" / "method" / "Android" / "2";
  std::vector<uint8_t> patch = testing::ReadBytes(served / "mira_trail.from.1.patch");
  ASSERT_FALSE(patch.empty());
  patch[patch.size() / 2] ^= 0x20;
  testing::WriteBytes(served / "mira_trail.from.1.patch", patch);

  const PlayerRun second = RunPlayer(args);
  EXPECT_EQ(second.code, 0) << second.output;
  EXPECT_TRUE(Has(second, "module:     mira_trail version 2")) << second.output;
  const uintmax_t compressed = fs::file_size(served / "mira_trail.bytes.zst");
  EXPECT_TRUE(Has(second, "download:   compressed, " + std::to_string(compressed) + " bytes")) << second.output;
  const std::string progress = "module download 100% (" + KiB(compressed) + " of " + KiB(compressed) + ")";
  EXPECT_TRUE(Has(second, progress)) << progress << "\n" << second.output;
  EXPECT_TRUE(Has(second, "errors:     0 error lines, 0 failure calls to the host")) << second.output;
  fs::remove_all(data);
  fs::remove_all(content);
}

TEST(DemoRunTest, UnsafeModuleNameWritesNothing) {
  const fs::path data = fs::path(::testing::TempDir()) / ("demo_unsafe_" + std::to_string(::getpid()));
  fs::remove_all(data);
  const fs::path transcript = data.parent_path() / (data.filename().string() + ".transcript");
  const PlayerRun run =
      RunPlayer("--demo --frames 30 --module ../../escape --data " + data.string() + " --transcript " + transcript.string());
  const std::string calls = ReadText(transcript);
  EXPECT_NE(calls.find("unity://method/OnUnityInitFailed?methodName==../../escape&&reason==url_error"), std::string::npos)
      << calls << run.output;
  EXPECT_FALSE(fs::exists(data / "archive"));
  EXPECT_FALSE(fs::exists(data.parent_path() / "escape"));
  fs::remove_all(data);
  fs::remove(transcript);
}

}  // namespace
}  // namespace hotshell
