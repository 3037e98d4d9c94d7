#include "assets/r_asset_map_json.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/r_asset_map.h"

namespace hotshell {
namespace {

using Names = std::vector<std::string>;

TEST(RAssetMapJsonTest, WritesMembersInFieldOrderCompactWithNullsAndNumbers) {
  RAssetMap map;
  map.SetMethodName("mira_trail");
  map.AddAssetEntry(RAssetMapData::AssetMapEntry("hero", "bdynamic_hero"));
  map.AddAssetEntry(RAssetMapData::AssetMapEntry());
  RAssetMapData::PlatFormManiFestEntry m;
  m.bundleName = "ui";
  m.bundleBuildPath.reset();
  m.Dependencies->push_back("fonts");
  map.assetMapData()->maniFestList.push_back(m);
  EXPECT_EQ(map.ToString(),
            R"({"maniFestList":[{"bundleBuildPath":null,"bundleName":"ui","Dependencies":["fonts"]}],)"
            R"("assetEntryList":[{"bundleName":"bdynamic_hero","assetName":"hero","bundelType":2},)"
            R"({"bundleName":null,"assetName":null,"bundelType":0}],"methodName":"mira_trail"})");
}

TEST(RAssetMapJsonTest, ReadsWhatItWrites) {
  RAssetMap map;
  map.SetMethodName("m");
  map.AddAssetEntry(RAssetMapData::AssetMapEntry("a", "bstatic_a"));
  auto data = RAssetMapJson::FromJson(map.ToString());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(RAssetMapJson::ToJson(*data), map.ToString());
}

TEST(RAssetMapJsonTest, ReaderIsLenientAboutOrderAbsenceAndUnknownMembers) {
  auto data = RAssetMapJson::FromJson(R"({
      "extra": {"deep": [1, 2]},
      "methodName": "mira_trail",
      "assetEntryList": [
        {"assetName": "hero", "bundleName": "bstatic_hero", "unknown": true},
        {"bundelType": 7, "assetName": "odd"},
        null
      ],
      "maniFestList": [{"bundleName": "ui", "Dependencies": ["fonts", null], "more": {}}, {}]
    })");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->methodName, "mira_trail");
  ASSERT_EQ(data->assetEntryList.size(), 2u);
  // An absent type stays shared: it is not derived from the bundle name.
  EXPECT_EQ(data->assetEntryList[0].bundelType, BundleType::shared);
  EXPECT_EQ(data->assetEntryList[0].bundleName, "bstatic_hero");
  EXPECT_EQ(static_cast<int>(data->assetEntryList[1].bundelType), 7);
  EXPECT_FALSE(data->assetEntryList[1].bundleName.has_value());
  ASSERT_EQ(data->maniFestList.size(), 2u);
  EXPECT_EQ(data->maniFestList[0].bundleBuildPath, "");
  EXPECT_EQ(*data->maniFestList[0].Dependencies, (Names{"fonts"}));
  EXPECT_EQ(data->maniFestList[1].bundleName, "");

  auto empty = RAssetMapJson::FromJson("{}");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->methodName, "");
  EXPECT_EQ(RAssetMapJson::FromJson("null"), nullptr);
}

TEST(RAssetMapJsonTest, WrongKindsAndMalformedTextFailTheWholeRead) {
  const char* bad[] = {
      R"({"assetEntryList":[{"bundelType":"bstatic"}]})",
      R"({"assetEntryList":[{"bundelType":1.5}]})",
      R"({"assetEntryList":[{"bundelType":4294967296}]})",
      R"({"assetEntryList":[{"assetName":3}]})",
      R"({"assetEntryList":{}})",
      R"({"maniFestList":[{"Dependencies":"fonts"}]})",
      R"({"maniFestList":[{"Dependencies":[1]}]})",
      R"({"maniFestList":["ui"]})",
      R"({"methodName":false})",
      R"([])",
      R"("text")",
      R"({"methodName":)",
      "",
  };
  for (const char* text : bad) {
    EXPECT_THROW(RAssetMapJson::FromJson(text), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace hotshell
