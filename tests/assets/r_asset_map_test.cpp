#include "assets/r_asset_map.h"

#include <gtest/gtest.h>

#include "assets/asset_bundle_manifest.h"

namespace hotshell {
namespace {

using Entry = RAssetMapData::AssetMapEntry;
using Names = std::vector<std::string>;

TEST(AssetMapEntryTest, BundleTypeComesFromTheNamePrefix) {
  struct Case {
    const char* bundle;
    BundleType type;
  } cases[] = {
      {"bstatic_ui", BundleType::bstatic},   {"bdynamic_hero", BundleType::bdynamic},
      {"shared_fonts", BundleType::shared},  {"ui", BundleType::shared},
      {"bstaticui", BundleType::shared},     {"Bstatic_ui", BundleType::shared},
      {"bstatic_", BundleType::bstatic},     {"", BundleType::shared},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Entry("asset", c.bundle).bundelType, c.type) << c.bundle;
  }
  Entry empty;
  EXPECT_FALSE(empty.assetName.has_value());
  EXPECT_FALSE(empty.bundleName.has_value());
  EXPECT_EQ(empty.bundelType, BundleType::shared);
}

TEST(RAssetMapTest, FreshMapIsEmptyAndQueriesAreNeutral) {
  RAssetMap map;
  EXPECT_EQ(map.ToString(), R"({"maniFestList":[],"assetEntryList":[],"methodName":""})");
  EXPECT_EQ(map.GetBundelName("x"), "");
  EXPECT_EQ(map.GetBundleBuildPath("x"), "");
  EXPECT_EQ(map.GetAllDependencies("x"), nullptr);
  EXPECT_TRUE(map.GetBundleByType(BundleType::shared).empty());
  EXPECT_TRUE(map.GetAllBundleName().empty());
}

TEST(RAssetMapTest, BundleListsAreDistinctInFirstOccurrenceOrder) {
  RAssetMap map;
  for (auto [asset, bundle] : {std::pair{"a1", "bstatic_a"}, {"a2", "bstatic_a"}, {"d1", "bdynamic_x"},
                               {"a3", "bstatic_b"}, {"s1", "fonts"}, {"a4", "bstatic_a"}}) {
    map.AddAssetEntry(Entry(asset, bundle));
  }
  EXPECT_EQ(map.GetBundleByType(BundleType::bstatic), (Names{"bstatic_a", "bstatic_b"}));
  EXPECT_EQ(map.GetBundleByType(BundleType::bdynamic), (Names{"bdynamic_x"}));
  EXPECT_EQ(map.GetAllBundleName(), (Names{"bstatic_a", "bdynamic_x", "bstatic_b", "fonts"}));
  EXPECT_EQ(map.GetBundelName("a3"), "bstatic_b");
  EXPECT_EQ(map.GetBundelName("A3"), "") << "names compare case-sensitively";
}

TEST(RAssetMapTest, AddAssetEntryMovesAnExistingAssetButKeepsItsType) {
  RAssetMap map;
  map.AddAssetEntry(Entry("hero", "bstatic_old"));
  map.AddAssetEntry(Entry("hero", "bdynamic_new"));
  ASSERT_EQ(map.assetMapData()->assetEntryList.size(), 1u);
  const auto& e = map.assetMapData()->assetEntryList[0];
  EXPECT_EQ(e.bundleName, "bdynamic_new");
  EXPECT_EQ(e.bundelType, BundleType::bstatic);
  // Entries without an asset name never match each other.
  map.AddAssetEntry(Entry());
  map.AddAssetEntry(Entry());
  EXPECT_EQ(map.assetMapData()->assetEntryList.size(), 3u);
  EXPECT_EQ(map.GetBundelName(""), "");
}

TEST(RAssetMapTest, ManifestEntriesKeepTheFirstCallsPathAndDependencies) {
  AssetBundleManifest first;
  first.AddBundle("ui", {"fonts", "atlas"});
  first.AddBundle("fonts");
  AssetBundleManifest second;
  second.AddBundle("ui", {"other"});
  second.AddBundle("hero", {"ui"});

  const AssetBundleManifest none;
  RAssetMap map;
  map.AddManiFestEntry(nullptr, "ignored");
  map.AddManiFestEntry(&none, "ignored");
  EXPECT_TRUE(map.assetMapData()->maniFestList.empty());

  map.AddManiFestEntry(&first, "build/v1");
  map.AddManiFestEntry(&second, "build/v2");
  ASSERT_EQ(map.assetMapData()->maniFestList.size(), 3u);
  EXPECT_EQ(map.GetBundleBuildPath("ui"), "build/v1");
  EXPECT_EQ(*map.GetAllDependencies("ui"), (Names{"fonts", "atlas"}));
  EXPECT_TRUE(map.GetAllDependencies("fonts")->empty());
  EXPECT_EQ(map.GetBundleBuildPath("hero"), "build/v2");
  EXPECT_EQ(*map.GetAllDependencies("hero"), (Names{"ui"}));
}

TEST(RAssetMapTest, ReplacedOrClearedDataLeavesHeldReferencesValid) {
  AssetBundleManifest manifest;
  manifest.AddBundle("ui", {"fonts"});
  RAssetMap map;
  map.SetMethodName("mira_trail");
  map.AddManiFestEntry(&manifest, "p");
  auto deps = map.GetAllDependencies("ui");
  auto oldData = map.assetMapData();
  // The returned list is the stored one, not a copy.
  EXPECT_EQ(deps.get(), map.assetMapData()->maniFestList[0].Dependencies.get());

  map.Clear();
  EXPECT_EQ(map.assetMapData(), oldData) << "Clear keeps the record object";
  EXPECT_EQ(map.assetMapData()->methodName, "");
  EXPECT_TRUE(oldData->maniFestList.empty());
  EXPECT_EQ(*deps, (Names{"fonts"}));

  auto replacement = std::make_shared<RAssetMapData>();
  replacement->methodName = "other";
  map.Init(replacement);
  EXPECT_EQ(map.assetMapData(), replacement);
  EXPECT_NE(oldData, replacement);
}

}  // namespace
}  // namespace hotshell
