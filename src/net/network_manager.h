// NetWorkManager: HTTP messages for script code — plain requests with a text callback, and typed
// messages that the script module declares on its class "MessageData.MsgDef".
//
// Typed messages: Init reads one attribute per message type from "MessageData.MsgDef" (fields
// "msgType", "MsgName" = URL path, "MsgHandler" = handler class); the first declaration of a
// type wins. CreateMessagePak builds a request of a declared type; SendMessage posts its form
// fields to Host + Url with the type as the request's tag; the JSON answer is decoded into a
// new object of the script class named like the type (ScriptJsonReader) and handed to the
// type's IMessageHandler, whose result reaches the caller's callback.
//
// Owner: MethodManager, for the life of the process; Init after a module is loaded, Clear when
// it is unloaded. Holds the domain it was initialised with until the next Init or Clear.
// Thread: main thread (debug builds check it at Init, Clear and SendMessage); callbacks run from
// the HTTP client's poll. No locking.
// Failures: logged through LogUtils; a failure while decoding or handling a typed answer is
// also reported through the error report (its owner, MethodManager, sends it to the host as
// "OnUnityError"). A request that cannot complete, and a typed answer that does not decode into
// an object (JSON null, malformed JSON, a member of the wrong kind), call the caller's failure
// callback after the reason is logged; a handler that fails calls neither callback. Nothing
// throws to the caller except Init, which passes on a failure
// to create a declared handler.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/i_message_handler.h"
#include "net/net_message_pak.h"
#include "platform/http/http_request.h"
#include "platform/runtime/script_domain.h"

namespace hotshell {

class NetWorkManager {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;
  using TextCallback = std::function<void(const std::string& text)>;
  using ResultCallback = std::function<void(bool result)>;
  using FailedCallback = std::function<void()>;
  // Receives the text of a failure while decoding or handling a typed answer.
  using ErrorReport = std::function<void(const std::string& text)>;

  void SetErrorReport(ErrorReport report) { mErrorReport = std::move(report); }

  // Rebuilds both tables from the module's declarations; `methodName` is not used.
  void Init(std::shared_ptr<runtime::ScriptDomain> domain, const std::string& methodName);
  // Empties both tables, forgets the domain and removes the proxy.
  void Clear();
  // Global proxy of every later request; nullopt or "" removes it.
  void SetProxy(const std::optional<std::string>& url);

  // A request of a declared type for `strHost`; null (and an error line) for an unknown type.
  std::shared_ptr<NetMessagePak> CreateMessagePak(const std::string& typeName, const std::string& strHost);

  // Plain request: fields of `param` in order; `callback` gets a non-empty body of a finished
  // exchange (whatever its status), otherwise `failedaction` runs.
  void SendMessage(http::HttpMethod method, const std::string& url, const Params* param, TextCallback callback,
                   FailedCallback failedaction);
  // Typed request (always asynchronous; `isSync` is not used).
  void SendMessage(const std::shared_ptr<NetMessagePak>& msg, http::HttpMethod method, bool isSync,
                   ResultCallback callBack, FailedCallback FailedBack);

  // The tables, for diagnostics and tests.
  const std::map<std::string, std::string>& FactoryTable() const { return mFactoryDic; }
  std::shared_ptr<IMessageHandler> HandlerFor(const std::string& msgType) const;

 private:
  std::shared_ptr<http::HttpRequest> NewRequest(http::HttpMethod method, const std::string& url) const;
  void DispatchMessage(http::HttpRequest& request, const http::HttpResponse* response, const ResultCallback& callBack,
                       const FailedCallback& FailedBack);

  std::map<std::string, std::string> mFactoryDic;
  std::map<std::string, std::shared_ptr<IMessageHandler>> mHandlesDic;
  std::shared_ptr<runtime::ScriptDomain> domain_;
  ErrorReport mErrorReport;
};

}  // namespace hotshell
