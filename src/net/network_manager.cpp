#include "net/network_manager.h"

#include <mono/metadata/class.h>

#include <exception>

#include "logging/log_utils.h"
#include "net/script_json_reader.h"
#include "platform/engine/engine.h"
#include "platform/http/http_client.h"
#include "platform/engine/main_thread.h"
#include "platform/runtime/marshal.h"
#include "util/path_utils.h"

namespace hotshell {
namespace {

// Whether the object's class (or a parent) has the field, or the auto-property, `name`.
bool HasField(MonoObject* obj, const std::string& name) {
  const std::string backing = "<" + name + ">k__BackingField";
  for (MonoClass* k = mono_object_get_class(obj); k != nullptr; k = mono_class_get_parent(k)) {
    if (mono_class_get_field_from_name(k, name.c_str()) || mono_class_get_field_from_name(k, backing.c_str())) {
      return true;
    }
  }
  return false;
}

// The text of the field `name` of `obj`; "" when it holds no string.
std::string StringField(MonoObject* obj, const std::string& name) {
  MonoObject* value = runtime::GetFieldObject(obj, name);
  if (value == nullptr || mono_object_get_class(value) != mono_get_string_class()) return std::string();
  return runtime::ToUtf8(reinterpret_cast<MonoString*>(value));
}

bool Completed(const http::HttpRequest& request, const http::HttpResponse* response) {
  return request.State() == http::HttpRequestState::Finished && response != nullptr && !response->Data().empty();
}

}  // namespace

void NetWorkManager::Init(std::shared_ptr<runtime::ScriptDomain> domain, const std::string& methodName) {
  engine::MainThread::Check("NetWorkManager::Init");
  if (!domain) {
    LogUtils::LogError("Init MessageFactory Error! appDomain is null!");
    return;
  }
  mFactoryDic.clear();
  mHandlesDic.clear();
  SetProxy(std::string());
  domain_ = domain;

  const auto& types = domain->Types();
  auto def = types.find("MessageData.MsgDef");
  if (def == types.end()) return;

  runtime::DomainScope scope(domain->Raw());
  for (const auto& attribute : def->second.CustomAttributes()) {
    MonoObject* attr = attribute.Get();
    if (attr == nullptr || !HasField(attr, "msgType")) continue;
    MonoObject* type = runtime::GetFieldObject(attr, "msgType");
    // A declaration without a message type has no key and declares nothing.
    if (type == nullptr) continue;
    const std::string key = domain->ToText(type);

    if (!mFactoryDic.count(key) && HasField(attr, "MsgName")) mFactoryDic[key] = StringField(attr, "MsgName");
    if (!mHandlesDic.count(key) && HasField(attr, "MsgHandler")) {
      mHandlesDic[key] = domain->Instantiate<IMessageHandler>(StringField(attr, "MsgHandler"));
    }
  }
}

void NetWorkManager::Clear() {
  engine::MainThread::Check("NetWorkManager::Clear");
  mFactoryDic.clear();
  mHandlesDic.clear();
  domain_.reset();
  SetProxy(std::string());
}

void NetWorkManager::SetProxy(const std::optional<std::string>& url) {
  if (auto* client = http::HttpClient::Current()) client->SetProxy(url.value_or(std::string()));
}

std::shared_ptr<NetMessagePak> NetWorkManager::CreateMessagePak(const std::string& typeName,
                                                                const std::string& strHost) {
  auto it = mFactoryDic.find(typeName);
  if (it == mFactoryDic.end()) {
    LogUtils::LogError("CreateMessagePak Error! MSG Type is " + typeName);
    return nullptr;
  }
  return std::make_shared<NetMessagePak>(strHost, it->second, typeName);
}

std::shared_ptr<IMessageHandler> NetWorkManager::HandlerFor(const std::string& msgType) const {
  auto it = mHandlesDic.find(msgType);
  return it == mHandlesDic.end() ? nullptr : it->second;
}

std::shared_ptr<http::HttpRequest> NetWorkManager::NewRequest(http::HttpMethod method, const std::string& url) const {
  auto request = http::HttpRequest::Create(url, method);
  request->SetKeepAlive(true);
  request->SetDisableCache(true);
  return request;
}

void NetWorkManager::SendMessage(http::HttpMethod method, const std::string& url, const Params* param,
                                 TextCallback callback, FailedCallback failedaction) {
  engine::MainThread::Check("NetWorkManager::SendMessage");
  auto request = NewRequest(method, url);
  if (param) {
    for (const auto& [k, v] : *param) request->AddField(k, v);
  }
  request->SetOnFinished([callback = std::move(callback), failedaction = std::move(failedaction)](
                             http::HttpRequest& req, const http::HttpResponse* response) {
    if (Completed(req, response)) {
      if (callback) callback(response->DataAsText());
    } else if (failedaction) {
      failedaction();
    }
  });
  request->Send();
}

void NetWorkManager::SendMessage(const std::shared_ptr<NetMessagePak>& msg, http::HttpMethod method, bool isSync,
                                 ResultCallback callBack, FailedCallback FailedBack) {
  engine::MainThread::Check("NetWorkManager::SendMessage");
  if (!msg || msg->Url().empty() || msg->Host().empty()) {
    LogUtils::LogError("SendMessage Error!");
    return;
  }
  auto request = NewRequest(method, PathUtils::CombinePath({msg->Host(), msg->Url()}));
  for (const auto& [k, v] : msg->GetParams()) request->AddField(k, v);
  request->SetTag(msg->MsgType());
  request->SetOnFinished([this, callBack = std::move(callBack), FailedBack = std::move(FailedBack)](
                             http::HttpRequest& req, const http::HttpResponse* response) {
    if (Completed(req, response)) {
      DispatchMessage(req, response, callBack, FailedBack);
    } else if (FailedBack) {
      FailedBack();
    }
  });
  request->Send();
}

void NetWorkManager::DispatchMessage(http::HttpRequest& request, const http::HttpResponse* response,
                                     const ResultCallback& callBack, const FailedCallback& FailedBack) {
  if (response == nullptr || response->Data().empty()) return;
  const std::string& msgType = request.Tag();
  auto report = [this, &msgType](std::exception_ptr error) {
    engine::Engine::ReportFailure("HTTP message " + msgType, error);
    if (mErrorReport) mErrorReport("network error! msg type is " + msgType);
  };
  // An answer that cannot be decoded ends in the failure callback (after its reason is logged),
  // so that the caller does not wait for a result that never comes.
  std::shared_ptr<IMessageHandler> handler;
  runtime::ScriptObject data;
  try {
    handler = HandlerFor(msgType);
    if (!domain_) return;
    auto type = domain_->Types().find(msgType);
    if (type == domain_->Types().end()) return;
    data = ScriptJsonReader::Read(*domain_, type->second, response->DataAsText());
  } catch (...) {
    report(std::current_exception());
    if (FailedBack) FailedBack();
    return;
  }
  if (data.Get() == nullptr) {
    LogUtils::LogError("MessageDispatch DispatchMessage Error! , Message Type " + msgType);
    if (FailedBack) FailedBack();
    return;
  }
  try {
    const bool result = handler ? handler->Process(request, data.Get()) : true;
    if (callBack) callBack(result);
  } catch (...) {
    report(std::current_exception());
  }
}

}  // namespace hotshell
