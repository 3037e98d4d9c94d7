#include <gtest/gtest.h>

#include "recorder.h"

namespace hotshell::engine::testing {
namespace {

using ScenesTest = EngineTest;

TEST_F(ScenesTest, LoadReplacesSceneAtEndOfFrameAndKeepsSurvivors) {
  engine_.scenes().Register("first", [this](Engine& e) {
    SceneObject* keeper = e.CreateObject("keeper");
    keeper->AddComponent<Recorder>(&log_, "keeper");
    keeper->SetSurvivesSceneLoad();
    SceneObject* child = e.CreateObject("keeper-child");
    child->SetParent(keeper);
    e.CreateObject("temp")->AddComponent<Recorder>(&log_, "temp");
  });
  engine_.scenes().Register("second", [](Engine& e) { e.CreateObject("fresh"); });
  engine_.scenes().LoadSceneImmediately("first");
  EXPECT_EQ(engine_.FindObjectByName("temp")->sceneName(), "first");

  engine_.scenes().LoadScene("second");
  EXPECT_NE(engine_.FindObjectByName("temp"), nullptr) << "the load waits for the end of the frame";
  Frame();
  EXPECT_EQ(engine_.FindObjectByName("temp"), nullptr);
  EXPECT_NE(engine_.FindObjectByName("keeper"), nullptr);
  EXPECT_NE(engine_.FindObjectByName("keeper-child"), nullptr) << "children travel with their root";
  EXPECT_NE(engine_.FindObjectByName("fresh"), nullptr);
  EXPECT_EQ(engine_.scenes().activeSceneName(), "second");
  EXPECT_EQ(engine_.scenes().loadHistory(), (std::vector<std::string>{"first", "second"}));
  EXPECT_NE(std::find(log_.begin(), log_.end(), "temp.OnDestroy"), log_.end());
  EXPECT_EQ(std::find(log_.begin(), log_.end(), "keeper.OnDestroy"), log_.end());
}

TEST_F(ScenesTest, UnknownSceneFailsAtOnceAndLastRequestWins) {
  EXPECT_THROW(engine_.scenes().LoadScene("nope"), std::out_of_range);
  EXPECT_THROW(engine_.scenes().LoadSceneImmediately("nope"), std::out_of_range);
  int built_a = 0, built_b = 0;
  engine_.scenes().Register("a", [&](Engine&) { ++built_a; });
  engine_.scenes().Register("b", [&](Engine&) { ++built_b; });
  engine_.scenes().LoadScene("a");
  engine_.scenes().LoadScene("b");
  Frame();
  Frame();
  EXPECT_EQ(built_a, 0);
  EXPECT_EQ(built_b, 1);
}

TEST_F(ScenesTest, SurviveFlagOfChildAppliesToItsRoot) {
  engine_.scenes().Register("s", [](Engine&) {});
  SceneObject* root = engine_.CreateObject("root");
  SceneObject* child = engine_.CreateObject("child");
  child->SetParent(root);
  child->SetSurvivesSceneLoad();
  EXPECT_TRUE(root->survivesSceneLoad());
  engine_.scenes().LoadSceneImmediately("s");
  EXPECT_NE(engine_.FindObjectByName("root"), nullptr);
}

}  // namespace
}  // namespace hotshell::engine::testing
