#include "util/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

#include "support/temp_dir.h"
#include "util/tools_internal.h"

namespace hotshell {
namespace {

TEST(ToolsTest, PlatformName) { EXPECT_EQ(Tools::GetPlatformDefines(), "Android"); }

TEST(ToolsTest, Validators) {
  EXPECT_TRUE(Tools::IsEmailValid("first.last-x@mail.example.com"));
  EXPECT_TRUE(Tools::IsEmailValid("a@[10.0.0.1]"));
  EXPECT_FALSE(Tools::IsEmailValid("no-at-sign.com"));
  EXPECT_FALSE(Tools::IsEmailValid(""));
  EXPECT_TRUE(Tools::IsPhoneNumberValid("13912345678"));
  EXPECT_TRUE(Tools::IsPhoneNumberValid("19912345678"));
  EXPECT_FALSE(Tools::IsPhoneNumberValid("12912345678"));
  EXPECT_FALSE(Tools::IsPhoneNumberValid("1391234567"));
  EXPECT_TRUE(Tools::IsChinese("\xE4\xB8\xAD\xE6\x96\x87"));  // two ideographs
  EXPECT_FALSE(Tools::IsChinese("\xE4\xB8\xAD" "a"));
  EXPECT_FALSE(Tools::IsChinese(""));
  EXPECT_TRUE(Tools::IsChineseOrLetterOrNumber("ab12\xE4\xB8\xAD"));
  EXPECT_FALSE(Tools::IsChineseOrLetterOrNumber("a b"));
}

TEST(ToolsTest, Bits) {
  EXPECT_EQ(Tools::GetIntSomeBit(6, 1), 1);
  EXPECT_EQ(Tools::GetIntSomeBit(6, 0), 0);
  EXPECT_EQ(Tools::GetIntSomeBit(-1, 31), 1);
  EXPECT_EQ(Tools::GetIntSomeBit(2, 33), 1);  // bit numbers are taken modulo 32
  int v = 6;
  EXPECT_EQ(Tools::SetIntSomeBit(v, 0, true), 7);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(Tools::SetIntSomeBit(v, 1, false), 5);
}

TEST(ToolsTest, Digests) {
  EXPECT_EQ(Tools::GetStringMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Characters above 127 count as "?".
  EXPECT_EQ(Tools::GetStringMd5("a\xC3\xA9"), Tools::GetStringMd5("a?"));
  EXPECT_EQ(Tools::GetStringMd5("\xF0\x9F\x98\x80"), Tools::GetStringMd5("??"));  // two UTF-16 units

  std::string text = "xxabc";
  MemoryStream stream(std::vector<std::uint8_t>(text.begin(), text.end()));
  stream.SetPosition(2);
  EXPECT_EQ(Tools::GetMemoryFileHash(&stream), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Tools::GetMemoryFileHash(nullptr), "");

  testing::TempDir tmp;
  std::ofstream(tmp / "f") << "abc";
  EXPECT_EQ(Tools::GetFileHash(tmp / "f"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Tools::GetFileHash(tmp / "missing"), "");
}

TEST(ToolsTest, MergerArrayAndListToString) {
  std::vector<int> a = {1, 2}, b = {3};
  EXPECT_EQ(Tools::MergerArray(&a, &b), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Tools::MergerArray<int>(nullptr, &b), b);
  EXPECT_EQ(Tools::MergerArray<int>(&a, nullptr), a);
  EXPECT_FALSE(Tools::MergerArray<int>(nullptr, nullptr).has_value());
  std::vector<std::string> l = {"a", "b"};
  EXPECT_EQ(Tools::ListToString(&l), "a\r\nb\r\n");
  EXPECT_EQ(Tools::ListToString(static_cast<std::vector<std::string>*>(nullptr)), "");
  EXPECT_EQ(Tools::ListToString(&a), "1\r\n2\r\n");
  // Each number in its own type's shortest form: a float 0.1 is "0.1", not its double value.
  std::vector<float> floats = {0.1f, 2.5f};
  EXPECT_EQ(Tools::ListToString(&floats), "0.1\r\n2.5\r\n");
  std::vector<double> doubles = {0.1, -3};
  EXPECT_EQ(Tools::ListToString(&doubles), "0.1\r\n-3\r\n");
}

TEST(ToolsTest, RandomRanges) {
  for (int i = 0; i < 2000; ++i) {
    int r = Tools::GetRandom(3, 7);
    EXPECT_GE(r, 3);
    EXPECT_LT(r, 7);
    float f = Tools::GetRandom(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_EQ(Tools::GetRandom(5, 5), 5);
  EXPECT_THROW(Tools::GetRandom(6, 5), std::invalid_argument);
}

TEST(ToolsTest, NoRepeatRandom) {
  auto p = Tools::GetNoRepeatRandom(1, 5, 5);
  ASSERT_TRUE(p.has_value());
  std::vector<int> sorted = *p;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
  auto three = Tools::GetNoRepeatRandom(10, 20, 3);
  ASSERT_TRUE(three.has_value());
  EXPECT_EQ(std::set<int>(three->begin(), three->end()).size(), 3u);
  for (int v : *three) {
    EXPECT_GE(v, 10);
    EXPECT_LE(v, 20);
  }
  EXPECT_FALSE(Tools::GetNoRepeatRandom(1, 5, 6).has_value());
  EXPECT_FALSE(Tools::GetNoRepeatRandom(5, 1, 1).has_value());
  EXPECT_FALSE(Tools::GetNoRepeatRandom(1, 5, 0).has_value());
}

TEST(ToolsTest, GuidHash) {
  // h = 3074457345618258791; h = (h + c) * 3074457345618258799 mod 2^64, per character.
  EXPECT_EQ(internal::HashGuidText(""), 3074457345618258791ull);
  EXPECT_EQ(internal::HashGuidText("a"), (3074457345618258791ull + 'a') * 3074457345618258799ull);
  EXPECT_EQ(internal::HashGuidText("00000000-0000-0000-0000-000000000000"), 0x194225b482acf047ull);
  std::string guid = internal::NewGuidText();
  ASSERT_EQ(guid.size(), 36u);
  EXPECT_EQ(guid[8], '-');
  EXPECT_EQ(guid[13], '-');
  EXPECT_EQ(guid[14], '4');
  EXPECT_EQ(guid.find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_NE(Tools::GetGuidUI64(), Tools::GetGuidUI64());
}

TEST(ToolsTest, HexToColor) {
  EXPECT_EQ(Tools::HexToColor("#FF000080"), (engine::Color32{255, 0, 0, 128}));
  EXPECT_EQ(Tools::HexToColor("0x00FF00"), (engine::Color32{0, 255, 0, 255}));
  EXPECT_EQ(Tools::HexToColor("#abc"), (engine::Color32{0x0, 0xa, 0xbc, 255}));
  EXPECT_THROW(Tools::HexToColor("#GG0000"), std::invalid_argument);
  EXPECT_THROW(Tools::HexToColor(""), std::invalid_argument);
  EXPECT_THROW(Tools::HexToColor("123456789"), std::out_of_range);
}

}  // namespace
}  // namespace hotshell
