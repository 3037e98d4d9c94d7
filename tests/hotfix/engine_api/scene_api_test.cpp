// The scene API of script code, used by a fixture module as game code uses it: scene objects,
// components, layout with scale and rotation, graphics and text, time, screen, input, tweens,
// routines, main-thread only calls and use after destroy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine_api_test_support.h"
#include "hotfix/bridge/bridge_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tween.h"

namespace hotshell {
namespace {

TEST(SceneApiTest, AModuleUsesEveryPartOfTheSceneApi) {
  engine::MainThread::Bind();
  auto domain = testing::NewEngineApiDomain();
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine(clock);
  engine.screen().SetSize(1280, 720);
  engine::Tween::Init(256);
  testing::CallStatic(*domain, "engine_api.SceneFixture", "Start");
  engine.input().InjectMouseMove({300, 200});
  engine.input().InjectMouseButton(0, true);
  for (int frame = 1; frame <= 80 && testing::CallStaticInt(*domain, "engine_api.SceneFixture", "Steps") < 3; ++frame) {
    if (frame == 5) engine.screen().SetSize(1000, 600);
    clock->Advance(1.0 / 64);
    engine.Tick();
  }
  EXPECT_EQ(testing::CallStaticInt(*domain, "engine_api.SceneFixture", "Steps"), 3) << "the scenario ran to its end";
  EXPECT_EQ(testing::CallStaticString(*domain, "engine_api.SceneFixture", "Failures"), "");
}

TEST(SceneApiTest, AModuleLoadsSpritesAndShowsThemOnImages) {
  engine::MainThread::Bind();
  auto domain = testing::NewEngineApiDomain();
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  EXPECT_EQ(testing::CallStaticString(*domain, "engine_api.SpriteFixture", "Run"), "");
}

}  // namespace
}  // namespace hotshell
