#include "assets/r_asset_map_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assets/r_asset_map.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;

class RAssetMapLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("r_asset_map_loader_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    map_ = RAssetMap::Singleton();
    ASSERT_NE(map_, nullptr);
    map_->Clear();
    map_->SetMethodName("before");
    map_->AddAssetEntry(RAssetMapData::AssetMapEntry("kept", "bstatic_kept"));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  void ExpectUnchanged() {
    EXPECT_EQ(map_->assetMapData()->methodName, "before");
    EXPECT_EQ(map_->GetBundelName("kept"), "bstatic_kept");
  }

  fs::path dir_;
  RAssetMap* map_ = nullptr;
};

TEST_F(RAssetMapLoaderTest, InstallsTheFileAsANewRecord) {
  auto old = map_->assetMapData();
  RAssetMapLoader::Deserialize(Write(
      "resourceinfo",
      "\xEF\xBB\xBF" R"({"methodName":"mira_trail","assetEntryList":[{"assetName":"hero","bundleName":"bdynamic_h",)"
      R"("bundelType":2,"skin":"x"}],"maniFestList":[{"bundleName":"bdynamic_h","Dependencies":["shared_f"]}]})"));
  EXPECT_NE(map_->assetMapData(), old);
  EXPECT_EQ(old->methodName, "before") << "holders of the old record keep its data";
  EXPECT_EQ(map_->assetMapData()->methodName, "mira_trail");
  EXPECT_EQ(map_->GetBundelName("hero"), "bdynamic_h");
  EXPECT_EQ(map_->GetBundleByType(BundleType::bdynamic), std::vector<std::string>{"bdynamic_h"});
  EXPECT_EQ(*map_->GetAllDependencies("bdynamic_h"), std::vector<std::string>{"shared_f"});
  EXPECT_EQ(map_->GetBundelName("kept"), "");
}

TEST_F(RAssetMapLoaderTest, BadFilesLeaveTheMapAsItWas) {
  const std::string missing = (dir_ / "absent").string();
  const std::string cases[] = {
      missing,
      Write("empty", ""),
      Write("null", "null"),
      Write("malformed", R"({"methodName":)"),
      Write("wrong_kind", R"({"assetEntryList":[{"bundelType":"bstatic"}]})"),
      Write("array", "[]"),
  };
  for (const auto& path : cases) {
    RAssetMapLoader::Deserialize(path);
    ExpectUnchanged();
  }
}

}  // namespace
}  // namespace hotshell
