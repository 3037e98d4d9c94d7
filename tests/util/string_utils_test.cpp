#include "util/string_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logging/log_utils.h"

namespace hotshell {
namespace {

using V = std::vector<std::string>;

// Collects what the log calls hand to the on-screen console sink.
class LogCapture {
 public:
  LogCapture() {
    LogUtils::SetAddLogInConsoleDelegate([this](const ConsoleLogData& d) { lines.push_back(d.log); });
  }
  ~LogCapture() { LogUtils::SetAddLogInConsoleDelegate(nullptr); }
  std::vector<std::string> lines;
};

TEST(StringUtilsTest, Decorations) {
  EXPECT_EQ(StringUtils::GetColor("Hi", "ff0000"), "[ff0000]Hi[-]");
  EXPECT_EQ(StringUtils::GetBraceText("x"), "(x)");
  EXPECT_EQ(StringUtils::GetPerText("50"), "50%");
  EXPECT_EQ(StringUtils::GetBracketsText(3, 10), "(3/10)");
  EXPECT_EQ(StringUtils::GetBracketsText("a", "b"), "(a/b)");
  EXPECT_EQ(StringUtils::GetBracketsText("s"), "[s]");
  EXPECT_EQ(StringUtils::GetDivideText(3, 10), "3/10");
  EXPECT_EQ(StringUtils::GetDivideText(-3, 0), "-3/0");
  EXPECT_EQ(StringUtils::GetDivideText("a", ""), "a/");
  EXPECT_EQ(StringUtils::GetColonText("k", "v"), "k:v");
  EXPECT_EQ(StringUtils::AddText("ab", "cd"), "abcd");
}

TEST(StringUtilsTest, LinkTextJoinsWithoutSeparator) {
  EXPECT_EQ(StringUtils::LinkText({}), "");
  EXPECT_EQ(StringUtils::LinkText({"a", "", "b", "c"}), "abc");
  V pieces = {"x", "y", "z"};
  EXPECT_EQ(StringUtils::LinkText(pieces), "xyz");
  // The buffer is reused: a long join followed by a short one leaves nothing behind.
  EXPECT_EQ(StringUtils::LinkText({std::string(1000, 'q')}).size(), 1000u);
  EXPECT_EQ(StringUtils::LinkText({"s"}), "s");
}

TEST(StringUtilsTest, LinkTextIsSafeFromManyThreads) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      std::string mine(10 + t, static_cast<char>('a' + t));
      for (int i = 0; i < 20000; ++i) {
        if (StringUtils::LinkText({mine, "-", mine}) != mine + "-" + mine) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(StringUtilsTest, IntegerConversions) {
  LogCapture log;
  EXPECT_EQ(StringUtils::StringToInt(""), -1);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(StringUtils::StringToInt("42"), 42);
  EXPECT_EQ(StringUtils::StringToInt("  -17 "), -17);
  EXPECT_EQ(StringUtils::StringToInt("+5"), 5);
  EXPECT_EQ(StringUtils::StringToInt("2147483647"), 2147483647);
  EXPECT_EQ(StringUtils::StringToInt("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(StringUtils::StringToInt("abc"), 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind("E/[ClientLog]:", 0), 0u);
  EXPECT_NE(log.lines[0].find(":StringToInt error from abc"), std::string::npos);
  EXPECT_EQ(StringUtils::StringToInt("2147483648"), 0);  // out of range
  EXPECT_EQ(StringUtils::StringToInt("1.5"), 0);
  EXPECT_EQ(StringUtils::StringToInt("1,000"), 0);
  EXPECT_EQ(StringUtils::StringToInt("0x10"), 0);
  EXPECT_EQ(StringUtils::StringToInt("-"), 0);
  EXPECT_EQ(StringUtils::StringToInt("   "), 0);
  EXPECT_EQ(log.lines.size(), 7u);

  EXPECT_EQ(StringUtils::StringToUInt(""), 4294967295u);
  EXPECT_EQ(StringUtils::StringToUInt("4294967295"), 4294967295u);
  EXPECT_EQ(StringUtils::StringToUInt("-5"), 0u);
  EXPECT_NE(log.lines.back().find("StringToUInt error from -5"), std::string::npos);
  EXPECT_EQ(StringUtils::StringToUInt("4294967296"), 0u);

  EXPECT_EQ(StringUtils::StringToLong(""), -1);
  EXPECT_EQ(StringUtils::StringToLong("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StringUtils::StringToLong("9223372036854775808"), 0);
  EXPECT_NE(log.lines.back().find("StringToLong error from "), std::string::npos);
  EXPECT_EQ(StringUtils::StringToULong(""), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(StringUtils::StringToULong("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(StringUtils::StringToULong("18446744073709551616"), 0u);
  EXPECT_NE(log.lines.back().find("StringToULong error from "), std::string::npos);
}

TEST(StringUtilsTest, FractionalConversions) {
  LogCapture log;
  EXPECT_EQ(StringUtils::StringToFloat(""), -1.0f);
  EXPECT_EQ(StringUtils::StringToDouble(""), -1.0);
  EXPECT_FLOAT_EQ(StringUtils::StringToFloat("1.5"), 1.5f);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble(" -2.25 "), -2.25);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("3"), 3.0);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("+.5"), 0.5);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("5."), 5.0);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("1e3"), 1000.0);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("2.5E-2"), 0.025);
  EXPECT_EQ(StringUtils::StringToDouble("1e-400"), 0.0);  // underflow reads as zero
  EXPECT_TRUE(log.lines.empty());
  // Culture-independent and strict: no comma decimal mark, no separators, no words.
  EXPECT_EQ(StringUtils::StringToDouble("1,5"), 0.0);
  EXPECT_NE(log.lines.back().find("StringToDouble error from 1,5"), std::string::npos);
  EXPECT_EQ(StringUtils::StringToDouble("inf"), 0.0);
  EXPECT_EQ(StringUtils::StringToDouble("nan"), 0.0);
  EXPECT_EQ(StringUtils::StringToDouble("0x1p3"), 0.0);
  EXPECT_EQ(StringUtils::StringToDouble("1e"), 0.0);
  EXPECT_EQ(StringUtils::StringToDouble("."), 0.0);
  EXPECT_EQ(StringUtils::StringToDouble("1e400"), 0.0);  // out of range
  EXPECT_EQ(StringUtils::StringToFloat("3.5e38"), 0.0f);
  EXPECT_NE(log.lines.back().find("StringToFloat error from 3.5e38"), std::string::npos);
  EXPECT_EQ(log.lines.size(), 8u);
}

TEST(StringUtilsTest, BoolConversion) {
  LogCapture log;
  EXPECT_FALSE(StringUtils::StringToBool(""));
  EXPECT_TRUE(StringUtils::StringToBool("true"));
  EXPECT_TRUE(StringUtils::StringToBool(" TrUe "));
  EXPECT_FALSE(StringUtils::StringToBool("False"));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(StringUtils::StringToBool("yes"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("StringToBool error from yes"), std::string::npos);
}

TEST(StringUtilsTest, StringToVector3) {
  engine::Vector3 v = StringUtils::StringToVector3("1, 2.5,-3");
  EXPECT_FLOAT_EQ(v.x, 1);
  EXPECT_FLOAT_EQ(v.y, 2.5f);
  EXPECT_FLOAT_EQ(v.z, -3);
  EXPECT_EQ(StringUtils::StringToVector3("1,2"), engine::Vector3());
  EXPECT_EQ(StringUtils::StringToVector3("1,2,3,4"), engine::Vector3());
  EXPECT_THROW(StringUtils::StringToVector3("1,x,3"), std::invalid_argument);
}

TEST(StringUtilsTest, FormatString) {
  EXPECT_EQ(StringUtils::FormatString("%1 of %2", {"3", "10"}), "3 of 10");
  EXPECT_EQ(StringUtils::FormatString("%1%10", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}), "aj");
  EXPECT_EQ(StringUtils::FormatString("", {"a"}), "");
  EXPECT_EQ(StringUtils::FormatString("%1 %1", {"x"}), "x x");
  EXPECT_EQ(StringUtils::FormatString("%3", {"a"}), "%3");
  // A replacement may bring placeholders of lower numbers, which are replaced too.
  EXPECT_EQ(StringUtils::FormatString("%2", {"z", "<%1>"}), "<z>");
  // A missing argument leaves its placeholder.
  std::vector<std::optional<std::string>> args = {std::nullopt, "b"};
  EXPECT_EQ(StringUtils::FormatString("%1-%2", args), "%1-b");
  V list = {"p", "q"};
  EXPECT_EQ(StringUtils::FormatString("%2%1", list), "qp");
}

TEST(StringUtilsTest, StringSplit) {
  EXPECT_EQ(StringUtils::StringSplit("a--b--", "--"), (V{"a", "b", ""}));
  EXPECT_EQ(StringUtils::StringSplit("a,,b", ","), (V{"a", "", "b"}));
  EXPECT_EQ(StringUtils::StringSplit("abc", ","), (V{"abc"}));
  EXPECT_EQ(StringUtils::StringSplit("", ","), (V{""}));
  EXPECT_EQ(StringUtils::StringSplit(",", ","), (V{"", ""}));
  EXPECT_EQ(StringUtils::StringSplit("aaa", "aa"), (V{"", "a"}));
  EXPECT_EQ(StringUtils::StringSplit("a,b", ""), (V{"a,b"}));  // empty separator: one piece
}

TEST(StringUtilsTest, Validators) {
  EXPECT_FALSE(StringUtils::IsNumber(""));
  EXPECT_TRUE(StringUtils::IsNumber("0123"));
  EXPECT_TRUE(StringUtils::IsNumber("\xD9\xA3\xD9\xA4"));  // Arabic-Indic digits: Unicode \d
  EXPECT_FALSE(StringUtils::IsNumber("12a"));
  EXPECT_FALSE(StringUtils::IsNumber("-1"));
  EXPECT_TRUE(StringUtils::IsInt(""));
  EXPECT_TRUE(StringUtils::IsInt("+"));
  EXPECT_TRUE(StringUtils::IsInt("-"));
  EXPECT_TRUE(StringUtils::IsInt("-12"));
  EXPECT_FALSE(StringUtils::IsInt("1-2"));
  EXPECT_FALSE(StringUtils::IsInt(std::nullopt));
  EXPECT_FALSE(StringUtils::IsValidTabString(""));
  EXPECT_FALSE(StringUtils::IsValidTabString("-1"));
  EXPECT_TRUE(StringUtils::IsValidTabString("-2"));
}

TEST(StringUtilsTest, Transforms) {
  EXPECT_EQ(StringUtils::TransformString("a&nb&rc"), "a\nb c");
  EXPECT_EQ(StringUtils::GetTargetStr("#$b$#x y\\nz"), "<b>x\xC2\xA0y\nz");
  EXPECT_EQ(StringUtils::RemoveStringBlankSpace(" a\tb\nc\xE3\x80\x80" "d "), "abcd");  // U+3000 too
}

TEST(StringUtilsTest, Md5MatchesRfc1321Vectors) {
  EXPECT_EQ(StringUtils::GetMd5Str(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(StringUtils::GetMd5Str("a"), "0CC175B9C0F1B6A831C399E269772661");
  EXPECT_EQ(StringUtils::GetMd5Str("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(StringUtils::GetMd5Str("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
  EXPECT_EQ(StringUtils::GetMd5Str("abcdefghijklmnopqrstuvwxyz"), "C3FCD3D76192E4007DFB496CCA67E13B");
  EXPECT_EQ(StringUtils::GetMd5Str("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
            "D174AB98D277D9F5A5611C2C9F419D9F");
  EXPECT_EQ(StringUtils::GetMd5Str("1234567890123456789012345678901234567890123456789012345678901234567890"
                                   "1234567890"),
            "57EDF4A22BE3C955AC49DA2E2107B67A");
}

TEST(StringUtilsTest, Base64OfIntegers) {
  EXPECT_EQ(StringUtils::IntToBase64String(-1), "LTE=");
  EXPECT_EQ(StringUtils::IntToBase64String(123), "MTIz");
  EXPECT_EQ(StringUtils::Base64StringToInt(StringUtils::IntToBase64String(-1)), -1);
  EXPECT_EQ(StringUtils::Base64StringToInt(StringUtils::IntToBase64String(2147483647)), 2147483647);
  EXPECT_EQ(StringUtils::Base64StringToInt("MTIz\n"), 123);
  EXPECT_EQ(StringUtils::Base64StringToInt(""), -1);     // decodes to empty text
  EXPECT_EQ(StringUtils::Base64StringToInt("!!!!"), 0);  // invalid Base64
  EXPECT_EQ(StringUtils::Base64StringToInt("MTI"), 0);   // not whole groups
  EXPECT_EQ(StringUtils::Base64StringToInt("M=Iz"), 0);  // fill in the middle
  EXPECT_EQ(StringUtils::Base64StringToInt("YWJj"), 0);  // "abc" is no number
}

}  // namespace
}  // namespace hotshell
