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
  }
}

}  // namespace
}  // namespace hotshell
