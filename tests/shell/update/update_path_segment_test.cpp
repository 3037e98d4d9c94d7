#include "shell/update_path_segment.h"

#include <gtest/gtest.h>

#include <string>

namespace hotshell {
namespace {

TEST(UpdatePathSegmentTest, AcceptsOnlyOnePlainSegment) {
  struct Case {
    std::string text;
    bool safe;
  } cases[] = {
      {"mira_trail", true}, {"1.0.3", true},       {"v 2", true},       {"..x", true},   {"名前", true},
      {"", false},          {".", false},          {"..", false},       {"a/b", false},  {"/abs", false},
      {"a\\b", false},      {"..\\up", false},     {"../up", false},    {"trail/", false},
      {std::string("a\0b", 3), false},             {"line\nbreak", false},              {"tab\t", false},
      {"del\x7f", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSafePathSegment(c.text), c.safe) << '"' << c.text << '"';
    if (!c.safe) EXPECT_FALSE(IsSafeUrlSegment(c.text)) << '"' << c.text << '"';
  }
}

// Text that names a file on disk but would change the URL it is fetched from.
TEST(UpdatePathSegmentTest, UrlSegmentsCarryNoQueryFragmentOrEscape) {
  struct Case {
    std::string text;
    bool safe;
  } cases[] = {
      {"2", true},        {"1.0.3", true},     {"v-2_b", true},  {"2#frag", false}, {"2?x=1", false},
      {"#", false},       {"%2e%2e", false},   {"a%2Fb", false}, {"?", false},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(IsSafePathSegment(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(IsSafeUrlSegment(c.text), c.safe) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace hotshell
