#include "platform/http/http_request.h"

#include <stdexcept>
#include <strings.h>

#include "platform/http/http_client.h"

namespace hotshell::http {

const char* ToString(HttpRequestState state) {
  switch (state) {
    case HttpRequestState::Initial: return "Initial";
    case HttpRequestState::Queued: return "Queued";
    case HttpRequestState::Processing: return "Processing";
    case HttpRequestState::Finished: return "Finished";
    case HttpRequestState::Error: return "Error";
    case HttpRequestState::Aborted: return "Aborted";
    case HttpRequestState::ConnectionTimedOut: return "ConnectionTimedOut";
    case HttpRequestState::TimedOut: return "TimedOut";
  }
  return "Unknown";
}

HttpRequest::HttpRequest(std::string uri, HttpMethod method, OnRequestFinished on_finished)
    : uri_(std::move(uri)), method_(method), on_finished_(std::move(on_finished)) {}

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string uri, HttpMethod method,
                                                 OnRequestFinished on_finished) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(uri), method, std::move(on_finished)));
}

void HttpRequest::RemoveHeader(const std::string& name) {
  std::erase_if(headers_, [&](const auto& h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
}

void HttpRequest::SetHeader(const std::string& name, const std::string& value) {
  RemoveHeader(name);
  headers_.emplace_back(name, value);
}

void HttpRequest::AddField(const std::string& name, const std::string& value) {
  fields_.emplace_back(name, value);
}

void HttpRequest::SetRawBody(std::string body, std::string content_type) {
  raw_body_ = std::move(body);
  raw_content_type_ = std::move(content_type);
}

void HttpRequest::EnableStreaming(size_t fragment_size) {
  fragment_size_ = fragment_size;
}

void HttpRequest::Send() {
  HttpClient* client = HttpClient::Current();
  if (client == nullptr) throw std::logic_error("HttpRequest::Send: no HttpClient");
  Send(*client);
}

void HttpRequest::Send(HttpClient& client) {
  client.Send(shared_from_this());
}

void HttpRequest::Abort() {
  if (client_ != nullptr) client_->Abort(*this);
}

}  // namespace hotshell::http
