// The main job end to end: the real player binary runs the sample module against the embedded
// content server and the dev game server, several times on one data directory, as scripts/demo
// does: version 1 downloaded in full, started again from storage, then version 2 packed into the
// tree with hotshell-pack and fetched as a patch. What the module did is read from what every
// build shows: the summary, the host transcript (the module's exit report "OnDemoStats") and the
// stored files.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
  const testing::CommandRun pack = RunCommand(std::string(HOTSHELL_PACK_BINARY) + " --module " + HOTSHELL_SAMPLE_V2_DLL +
                                              " --name mira_trail --client 1.0 --version 2 --out " + content.string() +
                                              " 2>&1");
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
