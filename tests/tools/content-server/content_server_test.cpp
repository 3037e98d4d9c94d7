// The content server: range decisions, If-Range, the echo endpoint and paths that must not
// leave the served directory.
#include "content-server/content_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "content-server/http_range.h"

namespace hotshell::tools {
namespace {

namespace fs = std::filesystem;

TEST(DecideRangeTest, SingleRangesAreUnderstoodAndTheRestIgnored) {
  struct Case {
    const char* header;
    uint64_t size;
    RangeOutcome outcome;
    uint64_t first, last;
  } cases[] = {
      {"bytes=0-9", 100, RangeOutcome::kSatisfiable, 0, 9},
      {"bytes=90-", 100, RangeOutcome::kSatisfiable, 90, 99},
      {"bytes=90-500", 100, RangeOutcome::kSatisfiable, 90, 99},
      {"bytes=-10", 100, RangeOutcome::kSatisfiable, 90, 99},
      {"bytes=-500", 100, RangeOutcome::kSatisfiable, 0, 99},
      {"bytes=100-", 100, RangeOutcome::kUnsatisfiable, 0, 0},
      {"bytes=0-", 0, RangeOutcome::kUnsatisfiable, 0, 0},
      {"bytes=-0", 100, RangeOutcome::kUnsatisfiable, 0, 0},
      {"bytes=0-1,5-6", 100, RangeOutcome::kNone, 0, 0},
      {"bytes=9-3", 100, RangeOutcome::kNone, 0, 0},
      {"bytes=x-", 100, RangeOutcome::kNone, 0, 0},
      {"items=0-1", 100, RangeOutcome::kNone, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    RangeDecision d = DecideRange(c.header, c.size);
    EXPECT_EQ(d.outcome, c.outcome);
    if (c.outcome == RangeOutcome::kSatisfiable) {
      EXPECT_EQ(d.range.first, c.first);
      EXPECT_EQ(d.range.last, c.last);
    }
  }
}

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("content_server_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "root" / "m");
    std::ofstream(dir_ / "root" / "m" / "f.txt") << "0123456789";
    std::ofstream(dir_ / "secret.txt") << "outside";
    fs::create_symlink(dir_ / "secret.txt", dir_ / "root" / "m" / "link.txt");
    server_.emplace(dir_ / "root");
    client_.emplace("127.0.0.1", server_->Start());
  }
  void TearDown() override {
    client_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }
  httplib::Result Get(const std::string& path, httplib::Headers headers = {}) { return client_->Get(path, headers); }

  fs::path dir_;
  std::optional<ContentServer> server_;
  std::optional<httplib::Client> client_;
};

TEST_F(ContentServerTest, RangesAndIfRange) {
  auto whole = Get("/m/f.txt");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, "0123456789");
  const std::string etag = whole->get_header_value("ETag");
  const std::string last_modified = whole->get_header_value("Last-Modified");
  ASSERT_FALSE(etag.empty());
  ASSERT_FALSE(etag.starts_with("W/"));

  struct Case {
    const char* name;
    httplib::Headers headers;
    int status;
    std::string body;
  } cases[] = {
      {"tail", {{"Range", "bytes=4-"}}, 206, "456789"},
      {"If-Range with the ETag", {{"Range", "bytes=4-"}, {"If-Range", etag}}, 206, "456789"},
      {"If-Range with the date", {{"Range", "bytes=4-"}, {"If-Range", last_modified}}, 206, "456789"},
      {"If-Range that does not match", {{"Range", "bytes=4-"}, {"If-Range", "\"other\""}}, 200, "0123456789"},
      {"past the end", {{"Range", "bytes=10-"}}, 416, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto res = Get("/m/f.txt", c.headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
  }
  EXPECT_EQ(Get("/m/f.txt", {{"Range", "bytes=4-"}})->get_header_value("Content-Range"), "bytes 4-9/10");
  EXPECT_EQ(Get("/m/f.txt", {{"Range", "bytes=10-"}})->get_header_value("Content-Range"), "bytes */10");
  EXPECT_EQ(server_->Requests().back().status, 416);
}

TEST_F(ContentServerTest, NothingOutsideTheRootIsServed) {
  for (const char* path : {"/../secret.txt", "/m/../../secret.txt", "/m/%2e%2e/%2e%2e/secret.txt", "/m/link.txt",
                           "/m//f.txt", "/m/..%5c..%5csecret.txt", "/m", "/nothing"}) {
    SCOPED_TRACE(path);
    auto res = Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->body.find("outside"), std::string::npos);
  }
}

TEST_F(ContentServerTest, EchoAnswersTheFieldsAsJson) {
  auto res = client_->Post("/api/echo", httplib::Params{{"name", "mira"}, {"n", "2"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  auto json = nlohmann::json::parse(res->body);
  EXPECT_EQ(json["code"], 0);
  EXPECT_EQ(json["params"]["name"], "mira");
  EXPECT_EQ(json["params"]["n"], "2");
}

}  // namespace
}  // namespace hotshell::tools
