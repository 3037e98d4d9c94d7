#include "shell/game_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logging/log_utils.h"
#include "platform/engine/app_paths.h"
#include "support/temp_dir.h"

namespace hotshell {
namespace {

class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogUtils::SetAddLogInConsoleDelegate([this](const ConsoleLogData& d) { log_.push_back(d); });
  }
  void TearDown() override { LogUtils::SetAddLogInConsoleDelegate(nullptr); }

  std::string WriteConfig(const std::string& name, const std::string& xml) {
    std::string path = tmp_ / name;
    std::ofstream(path) << xml;
    return path;
  }

  testing::TempDir tmp_;
  std::vector<ConsoleLogData> log_;
};

constexpr char kConfig[] =
    "<config><other/><methods>"
    "<m name=\"mira_trail\" version=\"1.0.3\"/>"
    "<m name=\"mira_trail\" version=\"9.9.9\"/>"
    "<entry name=\"Mira_Trail\" version=\"2.0\"/>"
    "<entry name=\"noversion\"/>"
    "<entry name=\"other\" version=\"4.0\" extra=\"x\"/>"
    "</methods><methods><m name=\"late\" version=\"5\"/></methods></config>";

TEST_F(GameConfigTest, StartsEmpty) {
  GameConfig config;
  EXPECT_EQ(config.methodName, "");
  EXPECT_FALSE(config.MethodVersion().has_value());
}

TEST_F(GameConfigTest, FirstMatchingEntryWins) {
  GameConfig config;
  config.methodName = "mira_trail";
  EXPECT_TRUE(config.Load(WriteConfig("game.xml", kConfig)));
  EXPECT_EQ(config.MethodVersion(), "1.0.3");
  EXPECT_TRUE(log_.empty());
}

TEST_F(GameConfigTest, NamesCompareCaseSensitively) {
  GameConfig config;
  config.methodName = "MIRA_TRAIL";
  EXPECT_TRUE(config.Load(WriteConfig("game.xml", kConfig)));
  EXPECT_FALSE(config.MethodVersion().has_value());
  config.methodName = "Mira_Trail";
  EXPECT_TRUE(config.Load(WriteConfig("game.xml", kConfig)));
  EXPECT_EQ(config.MethodVersion(), "2.0");
}

TEST_F(GameConfigTest, OnlyTheFirstMethodsElementCounts) {
  GameConfig config;
  config.methodName = "late";
  EXPECT_TRUE(config.Load(WriteConfig("game.xml", kConfig)));
  EXPECT_FALSE(config.MethodVersion().has_value());
}

TEST_F(GameConfigTest, AMatchWithoutVersionClearsIt) {
  GameConfig config;
  config.methodName = "other";
  std::string path = WriteConfig("game.xml", kConfig);
  EXPECT_TRUE(config.Load(path));
  EXPECT_EQ(config.MethodVersion(), "4.0");
  config.methodName = "noversion";
  EXPECT_TRUE(config.Load(path));
  EXPECT_FALSE(config.MethodVersion().has_value());
}

TEST_F(GameConfigTest, NoMatchKeepsTheEarlierVersion) {
  GameConfig config;
  config.methodName = "mira_trail";
  std::string path = WriteConfig("game.xml", kConfig);
  ASSERT_TRUE(config.Load(path));
  config.methodName = "not_there";
  EXPECT_TRUE(config.Load(path));
  EXPECT_EQ(config.MethodVersion(), "1.0.3");
}

TEST_F(GameConfigTest, EmptyModuleNameIsAnError) {
  GameConfig config;
  EXPECT_FALSE(config.Load(WriteConfig("game.xml", kConfig)));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].type, engine::LogType::Error);
  EXPECT_NE(log_[0].log.find(":load gameconifg error! method name is nil!"), std::string::npos);
}

TEST_F(GameConfigTest, BrokenConfigurationsAreLoggedAndStillTrue) {
  GameConfig config;
  config.methodName = "mira_trail";
  config.SetMethodVersion("kept");
  const std::vector<std::string> broken = {
      "<config><open></config>",            // malformed
      "<config><notmethods/></config>",     // no "methods"
      "<config><methods></methods></config>",  // no entries
  };
  for (size_t i = 0; i < broken.size(); ++i) {
    log_.clear();
    EXPECT_TRUE(config.Load(WriteConfig("b" + std::to_string(i) + ".xml", broken[i])));
    EXPECT_EQ(config.MethodVersion(), "kept");
    ASSERT_FALSE(log_.empty()) << broken[i];
    EXPECT_EQ(log_.back().type, engine::LogType::Exception);
  }
  log_.clear();
  EXPECT_TRUE(config.Load(tmp_ / "missing.xml"));
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(config.MethodVersion(), "kept");
}

TEST_F(GameConfigTest, InitReadsThePackagedFile) {
  engine::AppPaths::SetStreamingAssetsPath(tmp_.path());
  std::filesystem::create_directories(tmp_ / "Config");
  WriteConfig("Config/game.xml", kConfig);
  EXPECT_EQ(GameConfig::GameConfigFile(), tmp_.path() + "/Config/game.xml");
  GameConfig config;
  config.Init("other");
  EXPECT_EQ(config.methodName, "other");
  EXPECT_EQ(config.MethodVersion(), "4.0");
}

TEST_F(GameConfigTest, PackagedFileReachedAsAUrl) {
  engine::AppPaths::SetStreamingAssetsPath("file://" + tmp_.path());
  std::filesystem::create_directories(tmp_ / "Config");
  WriteConfig("Config/game.xml", kConfig);
  GameConfig config;
  config.Init("mira_trail");
  EXPECT_EQ(config.MethodVersion(), "1.0.3");
}

}  // namespace
}  // namespace hotshell
