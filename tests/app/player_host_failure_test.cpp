// The player when its Java host cannot be reached: this process's one Java VM is started with a
// class path that lacks the host activity class, so it runs apart from the other player tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/player.h"
#include "platform/host/jni_host.h"

namespace hotshell::app {
namespace {

TEST(PlayerHostFailureTest, MissingHostActivityFailsSetupAndTheCleanupStillEnds) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("player_host_failure_" + std::to_string(::getpid()));
  host::JniHost::StartVm((dir / "no-classes").string());
  PlayerOptions options;
  options.host = HostKind::Jni;
  options.dataDir = (dir / "data").string();
  options.frames = 1;
  {
    Player player(options, std::make_shared<engine::ManualClock>());
    EXPECT_THROW(player.Setup(), host::HostError);
    // Leaving the scope runs the cleanup, which must not fail again on the unreachable host.
  }
  Player again(options, std::make_shared<engine::ManualClock>());
  EXPECT_THROW(again.Setup(), host::HostError);
  EXPECT_NO_THROW(again.Cleanup()) << "an explicit cleanup ends as well";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hotshell::app
