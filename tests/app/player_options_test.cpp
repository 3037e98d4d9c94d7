#include <gtest/gtest.h>

#include "app/player_options.h"

namespace hotshell::app {
namespace {

using Args = std::vector<std::string>;

TEST(PlayerOptionsTest, ReadsEveryOptionInBothForms) {
  std::string error;
  auto o = ParsePlayerOptions({"--data", "/d", "--assets=/a", "--module", "m", "--host", "jni", "--frames=10",
                               "--seconds", "2.5", "--transcript", "t.jsonl", "--send", R"({"funName":"A"})",
                               R"(--send={"funName":"B","x":1})", "--input", "down 1,2 @3; up @4"},
                              &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dataDir, "/d");
  EXPECT_EQ(o->assetsDir, "/a");
  EXPECT_EQ(o->module, "m");
  EXPECT_EQ(o->host, HostKind::Jni);
  EXPECT_EQ(o->frames, 10);
  EXPECT_DOUBLE_EQ(o->seconds, 2.5);
  EXPECT_EQ(o->transcript, "t.jsonl");
  EXPECT_EQ(o->sends, (Args{R"({"funName":"A"})", R"({"funName":"B","x":1})"}));
  EXPECT_EQ(o->input, "down 1,2 @3; up @4");
  EXPECT_FALSE(o->help);

  auto defaults = ParsePlayerOptions({}, &error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->host, HostKind::Desktop);
  EXPECT_EQ(defaults->frames, 0);
  EXPECT_DOUBLE_EQ(defaults->settleSeconds, 10.0);
  // A trial may settle at once (tests, demos).
  EXPECT_DOUBLE_EQ(ParsePlayerOptions({"--settle=0"}, &error)->settleSeconds, 0.0);
  EXPECT_TRUE(ParsePlayerOptions({"--help"}, &error)->help);
}

TEST(PlayerOptionsTest, BadCommandLinesAreRefusedWithAClearMessage) {
  struct Case {
    Args args;
    std::string says;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"data"}, "unexpected argument"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "positive whole number"},
      {{"--frames", "3x"}, "positive whole number"},
      {{"--seconds", "-1"}, "positive number"},
      {{"--seconds", "inf"}, "positive number"},
      {{"--settle", "-1"}, "--settle needs a non-negative number"},
      {{"--settle", "nan"}, "--settle needs a non-negative number"},
      {{"--host", "android"}, "desktop or jni"},
      {{"--send", "{\"x\":1}"}, "funName"},
      {{"--send", "not json"}, "funName"},
      {{"--data", ""}, "--data needs a value"},
      {{"--data", "a", "--data", "b"}, "given twice"},
      {{"--help=yes"}, "takes no value"},
      {{"--input", "down 1,2"}, "--input: input event \"down 1,2\": needs @FRAME"},
      {{"--input", "click 1,2 @3"}, "unknown verb"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePlayerOptions(c.args, &error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
  }
}

TEST(PlayerOptionsTest, UsageListsEveryRow) {
  const std::string usage = PlayerUsage();
  for (const auto& row : PlayerOptionTable()) EXPECT_NE(usage.find("--" + row.name), std::string::npos) << row.name;
}

}  // namespace
}  // namespace hotshell::app
