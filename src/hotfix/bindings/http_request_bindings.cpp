#include "hotfix/bindings/http_request_bindings.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include <mono/metadata/object.h>

#include "platform/http/http_request.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"

namespace hotshell {
namespace {

struct RequestTable {
  std::map<int64_t, std::weak_ptr<http::HttpRequest>> requests;
  int64_t next = 1;
  size_t sweepAt = 64;  // table size at which entries of requests that are gone are dropped
};

RequestTable& Table() {
  static auto* table = new RequestTable();  // main thread only
  return *table;
}

http::HttpRequest& RequestOf(int64_t handle) {
  auto& requests = Table().requests;
  auto it = requests.find(handle);
  std::shared_ptr<http::HttpRequest> request = it == requests.end() ? nullptr : it->second.lock();
  if (!request) throw std::invalid_argument("the HTTP request is gone");
  return *request;  // the client or the downloader keeps it alive for this call
}

MonoString* GetUri(int64_t h) { return runtime::NewString(RequestOf(h).Uri()); }
int32_t GetMethodType(int64_t h) { return static_cast<int32_t>(RequestOf(h).MethodType()); }
int32_t GetState(int64_t h) { return static_cast<int32_t>(RequestOf(h).State()); }
MonoString* GetTag(int64_t h) { return runtime::NewString(RequestOf(h).Tag()); }
void SetTag(int64_t h, MonoString* tag) { RequestOf(h).SetTag(runtime::ToUtf8(tag)); }
void Abort(int64_t h) { RequestOf(h).Abort(); }

}  // namespace

int64_t ScriptRequestHandle(const std::shared_ptr<http::HttpRequest>& request) {
  RequestTable& table = Table();
  if (table.requests.size() >= table.sweepAt) {
    std::erase_if(table.requests, [](const auto& entry) { return entry.second.expired(); });
    table.sweepAt = std::max<size_t>(64, 2 * table.requests.size());
  }
  const int64_t handle = table.next++;
  table.requests[handle] = request;
  return handle;
}

void BindHttpRequest() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&GetUri>("HTTPRequest::GetUri"),
      runtime::Bind<&GetMethodType>("HTTPRequest::GetMethodType"),
      runtime::Bind<&GetState>("HTTPRequest::GetState"),
      runtime::Bind<&GetTag>("HTTPRequest::GetTag"),
      runtime::Bind<&SetTag>("HTTPRequest::SetTag"),
      runtime::Bind<&Abort>("HTTPRequest::AbortRequest"),
  });
}

}  // namespace hotshell
