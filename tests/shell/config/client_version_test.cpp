#include "shell/client_version.h"

#include <gtest/gtest.h>

#include "shell/editor_run_script.h"
#include "shell/game_config.h"
#include "shell/single_manager.h"

namespace hotshell {
namespace {

TEST(ClientVersionTest, ReadsTheConfiguredVersionOnEveryCall) {
  SingleManager::Singleton()->Init();
  GameConfig* config = GameConfig::Singleton();
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(ClientVersion::GetClientVersion().has_value());
  config->SetMethodVersion("1.0.3");
  EXPECT_EQ(ClientVersion::GetClientVersion(), "1.0.3");
  config->SetMethodVersion("2.0");
  EXPECT_EQ(ClientVersion::GetClientVersion(), "2.0");  // nothing is cached
}

TEST(ClientVersionTest, EditorRunScriptIsAPlainComponent) {
  EditorRunScript marker;
  EXPECT_EQ(marker.TypeName(), "EditorRunScript");
}

}  // namespace
}  // namespace hotshell
