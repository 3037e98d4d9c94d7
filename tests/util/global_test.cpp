#include "util/global.h"

#include <gtest/gtest.h>

#include "util/editor_string_def.h"
#include "util/layer.h"

namespace hotshell {
namespace {

TEST(GlobalTest, Constants) {
  EXPECT_EQ(Global::SOCKET_FLAG, 612517207);
  EXPECT_EQ(Global::INVALID_USHOT, 65535);
  EXPECT_EQ(Global::INVALID_UINT, 4294967295u);
  EXPECT_EQ(Global::INVALID_ULONG, 18446744073709551615ull);
  EXPECT_EQ(Global::strVersion, "methodversion.xml");
  EXPECT_EQ(Global::strHotFixFileSuffix, ".bytes");
  EXPECT_EQ(Layer::UI, 5);
  EXPECT_EQ(Layer::Camera, -10);
}

TEST(GlobalTest, MethodNameComesFromTheBuild) {
  EXPECT_EQ(EditorStringDef::methodName(), "mira_trail");
  EXPECT_EQ(Global::strMethodName(), "mira_trail");
}

TEST(GlobalTest, OneSharedGenerator) {
  EXPECT_EQ(&Global::Srand(), &Global::Srand());
  int v = Global::Srand().Next();
  EXPECT_GE(v, 0);
  double d = Global::Srand().NextDouble();
  EXPECT_GE(d, 0.0);
  EXPECT_LT(d, 1.0);
}

}  // namespace
}  // namespace hotshell
