// The main job end to end: the real player binary runs the sample module against the embedded
// content server and the dev game server, twice on one data directory. What the module did is
// read from what every build shows: the summary, the host transcript (the module's exit report
// "OnDemoStats") and the stored files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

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

TEST(DemoRunTest, DownloadsThenStartsTheStoredModule) {
  const fs::path data = fs::path(::testing::TempDir()) / ("demo_run_" + std::to_string(::getpid()));
  fs::remove_all(data);
  const fs::path transcript = data.parent_path() / (data.filename().string() + ".transcript");
  const std::string args = "--demo --seconds 15 --data " + data.string() + " --transcript " + transcript.string();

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
  EXPECT_TRUE(fs::exists(data / "archive" / "1.0" / "mira_trail" / "method" / "1" / "mira_trail.bytes"));

  const PlayerRun second = RunPlayer(args);
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(Has(second, "source:     stored (no download)")) << second.output;
  EXPECT_FALSE(Has(second, "module download"));
  fs::remove_all(data);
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
