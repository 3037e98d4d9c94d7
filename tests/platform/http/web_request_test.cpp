#include "platform/http/web_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace hotshell::http {
namespace {

TEST(WebRequestTest, FetchesAFileUrl) {
  hotshell::testing::TempDir tmp;
  std::ofstream(tmp / "a.txt") << "content";
  WebResponse r = WebRequest::Get("file://" + (tmp / "a.txt"));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "content");
}

TEST(WebRequestTest, MissingFileIsAnError) {
  hotshell::testing::TempDir tmp;
  WebResponse r = WebRequest::Get("file://" + (tmp / "missing"));
  EXPECT_NE(r.error, "");
  EXPECT_TRUE(r.bytes.empty());
}

TEST(WebRequestTest, OtherSchemesAndPlainPathsAreRefused) {
  EXPECT_NE(WebRequest::Get("ftp://127.0.0.1/x").error, "");
  EXPECT_NE(WebRequest::Get("relative/path.txt").error, "");
  EXPECT_NE(WebRequest::Get("").error, "");
}

TEST(WebRequestTest, ClosedLoopbackPortIsAnError) {
  // Port 9 (discard) is not served on a test machine; the refusal comes at once.
  WebResponse r = WebRequest::Get("http://127.0.0.1:9/x");
  EXPECT_NE(r.error, "");
}

}  // namespace
}  // namespace hotshell::http
