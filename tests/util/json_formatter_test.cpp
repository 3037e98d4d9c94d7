#include "util/json_formatter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace hotshell {
namespace {

TEST(JsonFormatterTest, OneMember) {
  EXPECT_EQ(JsonFormatter::PrettyPrint(R"({"a":1})"), "{\n    \"a\" : 1\n}");
}

TEST(JsonFormatterTest, CommaAtDepthOneKeepsTheBlanksBeforeTheBreak) {
  EXPECT_EQ(JsonFormatter::PrettyPrint(R"({"a":1,"b":2})"),
            "{\n    \"a\" : 1,    \n    \"b\" : 2\n}");
}

TEST(JsonFormatterTest, NestedValuesAndStrings) {
  EXPECT_EQ(JsonFormatter::PrettyPrint(R"({"a":[1,{"b":"x, y: {z}"}]})"),
            "{\n    \"a\" : \n    [\n        1,        \n        \n        {\n"
            "            \"b\" : \"x, y: {z}\"\n        }\n    ]\n}");
  // Blanks outside strings are dropped, inside kept; an escaped quote does not end a string.
  EXPECT_EQ(JsonFormatter::PrettyPrint(R"({ "k" : "a \" b" })"), "{\n    \"k\" : \"a \\\" b\"\n}");
  EXPECT_EQ(JsonFormatter::PrettyPrint("'it''s'"), "'it''s'");
}

TEST(JsonFormatterTest, UnbalancedClosingBracketFails) {
  EXPECT_THROW(JsonFormatter::PrettyPrint("}"), std::runtime_error);
}

}  // namespace
}  // namespace hotshell
