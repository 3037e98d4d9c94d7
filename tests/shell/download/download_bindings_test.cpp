// Script code using DownLoadManager, FileUtils and PathUtils through the call bindings, with the
// real runtime, a real module and the loopback content server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/registry_module.h"
#include "content-server/content_server.h"
#include "logging/log_utils.h"
#include "shell/method_manager.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/http/http_client.h"
#include "platform/runtime/marshal.h"
#include "util/file_utils.h"
#include "util/path_utils.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Loads the script module once for the whole suite, while the server and client are new for each
// test. The script's log therefore carries over from one test to the next, and LogHas can match
// text that an earlier test produced.
class DownloadBindingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("download_bindings_test_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "content" / "m");
    // 70000 bytes, each of value 7, which the script's line "complete 70000 7;" is checked
    // against.
    std::ofstream(root_ / "content" / "m" / "f.bin", std::ios::binary) << std::string(70000, '\x07');
    testing::SetUpRegistryWithModule(root_ / "data", "1.0", "download_mod", HOTSHELL_TEST_DOWNLOAD_MOD);
    MethodManager::Singleton()->Init("download_mod", "1");
  }
  static void TearDownTestSuite() {
    MethodManager::Singleton()->Clear();
    fs::remove_all(root_);
  }
  void SetUp() override {
    // Call() dereferences the domain, so a module that failed to load has to stop the test here; a
    // fatal failure in SetUp keeps the test body from running.
    ASSERT_NE(MethodManager::Singleton()->AppDomain(), nullptr);
    server_.emplace(root_ / "content");
    server_->Start();
  }

  // Invokes a static method of the script class, picked by its name and argument count. Following
  // the Mono convention, a string is passed as the object pointer itself and a value type as a
  // pointer to the value.
  MonoObject* Call(const char* method, std::vector<void*> args = {}) {
    auto& d = *MethodManager::Singleton()->AppDomain();
    return d.Invoke(d.FindType("download_mod.Probe").FindMethod(method, static_cast<int>(args.size())), nullptr,
                    args.empty() ? nullptr : args.data());
  }
  std::string CallText(const char* method) {
    return runtime::ToUtf8(reinterpret_cast<MonoString*>(Call(method)));
  }
  // No resume value selects the script method with one parameter, which is different from passing
  // false. The boolean is passed by address, so it has to live until Call() returns.
  void Download(const char* method, const std::string& url, std::optional<bool> resume) {
    MonoString* u = runtime::NewString(url);
    MonoBoolean r = resume.value_or(false);
    if (resume) {
      Call(method, {u, &r});
    } else {
      Call(method, {u});
    }
  }
  bool LogHas(const std::string& part) { return CallText("Log").find(part) != std::string::npos; }

  static inline fs::path root_;
  std::optional<tools::ContentServer> server_;
  http::HttpClient client_;
};

TEST_F(DownloadBindingsTest, ScriptDownloadsCallItsHandlers) {
  Download("Download", server_->BaseUrl() + "/m/f.bin", true);
  EXPECT_TRUE(LogHas("sent;"));
  ASSERT_TRUE(client_.RunUntil([&] { return LogHas("complete"); }, 10s)) << CallText("Log");
  EXPECT_TRUE(LogHas("complete 70000 7;"));
  EXPECT_TRUE(LogHas("progress 70000/70000;"));
  const std::string missing = server_->BaseUrl() + "/m/none.bin";
  Download("Download", missing, false);
  ASSERT_TRUE(client_.RunUntil([&] { return LogHas("failed"); }, 10s));
  EXPECT_TRUE(LogHas("failed " + missing + ";"));
}

TEST_F(DownloadBindingsTest, ASecondWriterOfTheSameFileHearsOfItThroughOnFiled) {
  engine::Engine frames(std::make_shared<engine::ManualClock>());
  const std::string url = server_->BaseUrl() + "/m/f.bin";
  const size_t before = CallText("Log").size();  // the script's log of earlier tests stays
  auto since = [&] { return CallText("Log").substr(before); };
  Download("Download", url, false);
  Download("Download", url, false);  // no exception reaches the script
  EXPECT_EQ(since(), "sent;sent;");
  frames.Tick();
  EXPECT_EQ(since(), "sent;sent;failed " + url + ";");
  ASSERT_TRUE(client_.RunUntil([&] { return since().find("complete") != std::string::npos; }, 10s)) << since();
  // The order is fixed by who is driven first: the refusal needs a frame and arrives with Tick(),
  // while the client is not run until after that, so progress and completion of the first download
  // follow.
  EXPECT_EQ(since(), "sent;sent;failed " + url + ";progress 70000/70000;complete 70000 7;");
}

TEST_F(DownloadBindingsTest, AThrowingScriptHandlerIsLoggedAndTheClientGoesOn) {
  Download("DownloadThrowing", server_->BaseUrl() + "/m/f.bin", std::nullopt);
  ASSERT_TRUE(client_.RunUntil([&] { return LogHas("throwing;"); }, 10s));
  // The exception stays inside the handler call: the request still counts as finished and does not
  // linger in the client.
  EXPECT_EQ(client_.InFlight(), 0u);
}

TEST_F(DownloadBindingsTest, ScriptXmlReadsLogWhatTheShellsReaderLogs) {
  // An empty file and a blank one both yield nothing, but they differ in the log: the empty one is
  // passed over silently, the blank one is reported like malformed XML.
  struct Case {
    const char* name;
    const char* content;
    const char* tag;  // "null": nothing read
    bool logged;      // one logged exception that names the file
  };
  const Case cases[] = {
      {"ok.xml", "<root><version methodVersion=\"1\"/></root>", "root", false},
      {"empty.xml", "", "null", false},
      {"blank.xml", " \n\t ", "null", true},
      {"bad.xml", "<root><open></root>", "null", true},
  };
  std::vector<ConsoleLogData> logged;
  // The delegate holds the local vector by reference, so it is taken out again at the end of the
  // test, before the vector goes. Entries of other log types are ignored, which keeps the counts
  // to exceptions.
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) {
    if (d.type == engine::LogType::Exception) logged.push_back(d);
  });
  for (const Case& c : cases) {
    logged.clear();
    MonoString* name = runtime::NewString(c.name);
    MonoString* content = runtime::NewString(c.content);
    EXPECT_EQ(runtime::ToUtf8(reinterpret_cast<MonoString*>(Call("ReadXml", {name, content}))), c.tag) << c.name;
    ASSERT_EQ(logged.size(), c.logged ? 1u : 0u) << c.name;
    if (c.logged) EXPECT_NE(logged[0].log.find(PathUtils::TempPath() + "/xml/" + c.name), std::string::npos) << logged[0].log;
    // The shell's own reader agrees on the same file.
    logged.clear();
    EXPECT_EQ(FileUtils::ReadXMLFile(PathUtils::TempPath() + "/xml/" + c.name).has_value(), std::string(c.tag) != "null");
    EXPECT_EQ(logged.size(), c.logged ? 1u : 0u) << c.name;
  }
  // Bytes of white space only are no document either; there is no name to log.
  logged.clear();
  EXPECT_EQ(runtime::ToUtf8(reinterpret_cast<MonoString*>(Call("ReadXmlBytes", {runtime::NewString("  ")}))), "null");
  EXPECT_EQ(logged.size(), 1u);
  LogUtils::SetAddLogInConsoleDelegate(nullptr);
}

TEST_F(DownloadBindingsTest, PathAndFileMembers) {
  // The script joins several results with "|" into one string, so one comparison covers the whole
  // group; True is how .NET writes a boolean.
  EXPECT_EQ(CallText("Paths"), "a/b/c|y|True|True");
  EXPECT_EQ(CallText("Files"), "3|3|True|62|True");
}

}  // namespace
}  // namespace hotshell
