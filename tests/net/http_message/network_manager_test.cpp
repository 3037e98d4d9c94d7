#include "net/network_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content-server/content_server.h"
#include "fault-server/fault_server.h"
#include "hotfix/message_handler_class_adapter.h"
#include "http_message_test_support.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"
#include "platform/http/http_client.h"
#include "shell/method_manager.h"

namespace hotshell {
namespace {

using namespace std::chrono_literals;
using http::HttpMethod;

constexpr auto kLimit = 10s;

// One exchange's outcome as the callbacks saw it.
struct Outcome {
  std::optional<bool> result;
  std::optional<std::string> text;
  bool failed = false;
  bool Ended() const { return result || text || failed; }
};

class NetWorkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    domain_ = testing::NewHttpMessageDomain();
    domain_->RegisterAdapter(std::make_shared<MessageHandlerClassAdapter>());
    host_ = std::make_shared<host::DesktopHost>();
    host::HostBridge::SetBackend(host_);
    server_.Start();
    faults_.Start();
    manager_.SetErrorReport([this](const std::string& text) { reports_.push_back(text); });
    manager_.Init(domain_, "fixture");
  }
  void TearDown() override {
    manager_.Clear();
    host::HostBridge::SetBackend(nullptr);
  }

  // Sends a typed message and polls until one of its callbacks ran or the time bound passed.
  Outcome SendTyped(const std::shared_ptr<NetMessagePak>& pak, HttpMethod method = HttpMethod::Post) {
    Outcome out;
    manager_.SendMessage(pak, method, false, [&](bool r) { out.result = r; }, [&] { out.failed = true; });
    client_.RunUntil([&] { return out.Ended() || client_.InFlight() == 0; }, kLimit);
    return out;
  }
  Outcome SendPlain(HttpMethod method, const std::string& url, const NetWorkManager::Params* params) {
    Outcome out;
    manager_.SendMessage(method, url, params, [&](const std::string& t) { out.text = t; }, [&] { out.failed = true; });
    client_.RunUntil([&] { return out.Ended() || client_.InFlight() == 0; }, kLimit);
    return out;
  }
  bool HostGot(const std::string& message) const {
    for (const auto& m : host_->Calls()) {
      if (m == message) return true;
    }
    return false;
  }

  // Servers first: the client (and its kept-alive connections) goes away before they stop.
  tools::ContentServer server_{std::filesystem::temp_directory_path()};
  tools::FaultServer faults_;
  http::HttpClient client_;
  std::shared_ptr<host::DesktopHost> host_;
  std::shared_ptr<runtime::ScriptDomain> domain_;
  NetWorkManager manager_;
  std::vector<std::string> reports_;
};

TEST_F(NetWorkManagerTest, InitReadsDeclarationsFirstOneWinning) {
  const std::map<std::string, std::string> expected{
      {"Echo.Answer", "api/echo"}, {"Echo.Plain", "api/echo"}, {"Echo.Throws", "api/echo"},
      {"Echo.NotAClass", "api/echo"}, {"Echo.MapAnswer", "api/echo"}, {"Echo.IntKeyAnswer", "api/echo"}};
  EXPECT_EQ(manager_.FactoryTable(), expected);
  ASSERT_NE(manager_.HandlerFor("Echo.Answer"), nullptr);
  EXPECT_EQ(domain_->ToText(manager_.HandlerFor("Echo.Answer")->Instance()), "Echo.AnswerHandler");
  EXPECT_EQ(manager_.HandlerFor("Echo.Plain"), nullptr);

  auto pak = manager_.CreateMessagePak("Echo.Answer", server_.BaseUrl());
  ASSERT_NE(pak, nullptr);
  EXPECT_EQ(pak->Host(), server_.BaseUrl());
  EXPECT_EQ(pak->Url(), "api/echo");
  EXPECT_EQ(pak->MsgType(), "Echo.Answer");
  EXPECT_TRUE(pak->GetParams().empty());
  EXPECT_EQ(manager_.CreateMessagePak("Echo.Unknown", server_.BaseUrl()), nullptr);

  // Without a domain the tables stay as they are; Clear empties them.
  manager_.Init(nullptr, "fixture");
  EXPECT_EQ(manager_.FactoryTable().size(), expected.size());
  manager_.Clear();
  EXPECT_TRUE(manager_.FactoryTable().empty());
  EXPECT_EQ(manager_.CreateMessagePak("Echo.Answer", server_.BaseUrl()), nullptr);
}

TEST_F(NetWorkManagerTest, TypedAnswersAreDecodedAndHandled) {
  auto pak = manager_.CreateMessagePak("Echo.Answer", server_.BaseUrl());
  pak->AddParam("name", "first");
  pak->AddParam("name", "mira");
  EXPECT_EQ(pak->GetParams(), (NetMessagePak::Params{{"name", "mira"}}));
  // The handler answers true only for a decoded answer whose code is 0 (the echo's code).
  EXPECT_EQ(SendTyped(pak).result, true);
  // A type without a handler is decoded and reported as true.
  EXPECT_EQ(SendTyped(manager_.CreateMessagePak("Echo.Plain", server_.BaseUrl())).result, true);
  // Sending does not consume the request.
  EXPECT_EQ(SendTyped(pak).result, true);
  EXPECT_TRUE(host_->Calls().empty());
  EXPECT_TRUE(reports_.empty());
}

TEST_F(NetWorkManagerTest, HandlerFailuresAreReportedThroughTheErrorReport) {
  const Outcome out = SendTyped(manager_.CreateMessagePak("Echo.Throws", server_.BaseUrl()));
  EXPECT_FALSE(out.Ended()) << "neither callback runs";
  EXPECT_EQ(reports_, std::vector<std::string>{"network error! msg type is Echo.Throws"});
}

TEST_F(NetWorkManagerTest, TheModuleHostReportsHandlerFailuresToTheHost) {
  MethodManager methods;
  methods.SetAppDomain(domain_);
  NetWorkManager* owned = methods.GetNetWrokManager();
  ASSERT_NE(owned, nullptr);
  owned->Init(domain_, "fixture");
  bool ended = false;
  owned->SendMessage(owned->CreateMessagePak("Echo.Throws", server_.BaseUrl()), HttpMethod::Post, false,
                     [&](bool) { ended = true; }, [&] { ended = true; });
  client_.RunUntil([&] { return ended || client_.InFlight() == 0; }, kLimit);
  bool reported = false;
  for (const auto& m : host_->Calls()) {
    reported |= m.starts_with("unity://method/OnUnityError?methodName==") &&
                m.ends_with("&&error==network error! msg type is Echo.Throws");
  }
  EXPECT_TRUE(reported);
  owned->Clear();
}

TEST_F(NetWorkManagerTest, AnswersThatDoNotDecodeCallTheFailureCallback) {
  struct Case {
    const char* body;
    bool decodes;
    bool reported;  // the error report ("OnUnityError"): the reader failed, rather than gave nothing
  };
  const Case cases[] = {
      {R"({"code":0})", true, false},
      {"null", false, false},
      {"not json", false, true},
      {R"({"code":"zero"})", false, true},
      {R"({"code":0,"params":[1]})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    reports_.clear();
    const std::string body = c.body;
    faults_.Put("/answer", std::vector<uint8_t>(body.begin(), body.end()));
    const Outcome out =
        SendTyped(std::make_shared<NetMessagePak>(faults_.BaseUrl(), "answer", "Echo.Answer"), HttpMethod::Get);
    EXPECT_EQ(out.failed, !c.decodes);
    EXPECT_EQ(out.result.has_value(), c.decodes);
    EXPECT_EQ(reports_, c.reported ? std::vector<std::string>{"network error! msg type is Echo.Answer"}
                                   : std::vector<std::string>{});
  }
}

TEST_F(NetWorkManagerTest, DictionaryMembersOfTypedAnswersMapOrFailTheAnswer) {
  struct Case {
    const char* msgType;
    bool handled;  // true: the handler saw the echo's parameters; false: the failure callback ran
  };
  const Case cases[] = {{"Echo.MapAnswer", true}, {"Echo.IntKeyAnswer", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgType);
    reports_.clear();
    auto pak = manager_.CreateMessagePak(c.msgType, server_.BaseUrl());
    ASSERT_NE(pak, nullptr);
    pak->AddParam("name", "mira");
    pak->AddParam("n", "2");
    const Outcome out = SendTyped(pak);
    EXPECT_EQ(out.result, c.handled ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(out.failed, !c.handled);
    EXPECT_EQ(reports_, c.handled ? std::vector<std::string>{}
                                  : std::vector<std::string>{std::string("network error! msg type is ") + c.msgType});
  }
}

TEST_F(NetWorkManagerTest, AnswersThatNameNoScriptClassAreDropped) {
  const Outcome out = SendTyped(manager_.CreateMessagePak("Echo.NotAClass", server_.BaseUrl()));
  EXPECT_FALSE(out.Ended());
  EXPECT_TRUE(host_->Calls().empty());
  EXPECT_TRUE(reports_.empty());
}

TEST_F(NetWorkManagerTest, TypedRequestsWithoutAddressSendNothing) {
  for (const auto& pak : {std::shared_ptr<NetMessagePak>(), std::make_shared<NetMessagePak>("", "api/echo", "Echo.Plain"),
                          std::make_shared<NetMessagePak>(server_.BaseUrl(), "", "Echo.Plain")}) {
    bool called = false;
    manager_.SendMessage(pak, HttpMethod::Post, false, [&](bool) { called = true; }, [&] { called = true; });
    EXPECT_EQ(client_.InFlight(), 0u);
    EXPECT_FALSE(called);
  }
}

TEST_F(NetWorkManagerTest, PlainRequestsSucceedOnAnyNonEmptyBody) {
  const NetWorkManager::Params params{{"b", "2"}, {"a", "1"}};
  const Outcome echo = SendPlain(HttpMethod::Get, server_.BaseUrl() + "/api/echo", &params);
  ASSERT_TRUE(echo.text);
  EXPECT_NE(echo.text->find(R"("params":{"a":"1","b":"2"})"), std::string::npos) << *echo.text;

  faults_.Put("/error", {'x'});
  faults_.SetFault("/error", {tools::FaultKind::kStatus, 0, 500, 0});
  const Outcome error = SendPlain(HttpMethod::Get, faults_.BaseUrl() + "/error", nullptr);
  EXPECT_TRUE(error.text && !error.text->empty()) << "an error status with a body still counts";

  faults_.Put("/empty", {});
  EXPECT_TRUE(SendPlain(HttpMethod::Get, faults_.BaseUrl() + "/empty", nullptr).failed);

  faults_.Put("/cut", std::vector<uint8_t>(4096, 'y'));
  faults_.SetFault("/cut", {tools::FaultKind::kCutAfter, 100, 0, 0});
  EXPECT_TRUE(SendPlain(HttpMethod::Get, faults_.BaseUrl() + "/cut", nullptr).failed);

  tools::ContentServer closed{std::filesystem::temp_directory_path()};
  const std::string deadUrl = [&] {
    closed.Start();
    std::string url = closed.BaseUrl() + "/api/echo";
    closed.Stop();
    return url;
  }();
  EXPECT_TRUE(SendPlain(HttpMethod::Get, deadUrl, nullptr).failed);
  // The typed form fails the same way.
  auto pak = std::make_shared<NetMessagePak>(faults_.BaseUrl(), "empty", "Echo.Plain");
  EXPECT_TRUE(SendTyped(pak).failed);
}

TEST_F(NetWorkManagerTest, ProxyIsSetAndRemoved) {
  manager_.SetProxy("http://127.0.0.1:9");
  EXPECT_EQ(client_.Proxy(), "http://127.0.0.1:9");
  manager_.SetProxy(std::nullopt);
  EXPECT_EQ(client_.Proxy(), "");
  manager_.SetProxy("http://127.0.0.1:9");
  manager_.SetProxy("");
  EXPECT_EQ(client_.Proxy(), "");
  manager_.SetProxy("http://127.0.0.1:9");
  manager_.Init(domain_, "fixture");
  EXPECT_EQ(client_.Proxy(), "") << "Init removes the proxy";
}

}  // namespace
}  // namespace hotshell
