// libcurl is opened at run time: a program that links the HTTP code maps it only once a caller
// asks for it, and every thread then sees the same working functions. This executable holds one
// case so that nothing else in the process has loaded libcurl before it runs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/curl_library.h"

namespace hotshell::http {
namespace {

bool LibcurlMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/libcurl") != std::string::npos) return true;
  }
  return false;
}

TEST(CurlLibrary, MappedOnlyOnFirstUseThenSharedByEveryThread) {
  ASSERT_FALSE(LibcurlMapped()) << "the program links libcurl instead of opening it at run time";

  // Callers racing the preload all wait for the one load and get the same functions.
  PreloadCurl();
  std::vector<const CurlLibrary*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &Curl(); });
  for (auto& t : threads) t.join();
  for (const CurlLibrary* library : seen) EXPECT_EQ(library, &Curl());
  EXPECT_TRUE(LibcurlMapped());

  // The bound functions are the library's own: a known HTTP date parses to its time.
  EXPECT_EQ(Curl().getdate("Sun, 06 Nov 1994 08:49:37 GMT", nullptr), 784111777);
  CURL* easy = Curl().easy_init();
  ASSERT_NE(easy, nullptr);
  char* escaped = Curl().easy_escape(easy, "a b&c", 0);
  ASSERT_NE(escaped, nullptr);
  EXPECT_STREQ(escaped, "a%20b%26c");
  Curl().free(escaped);
  Curl().easy_cleanup(easy);
}

}  // namespace
}  // namespace hotshell::http
