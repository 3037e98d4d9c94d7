#include "fault-server/fault_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "content-server/http_range.h"

namespace hotshell::tools {

FaultServer::FaultServer() = default;

FaultServer::~FaultServer() { Stop(); }

std::string FaultServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FaultServer::Put(const std::string& path, std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  File& f = files_[path];
  f.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  f.etag = "\"g" + std::to_string(++generation_) + "\"";
}

void FaultServer::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  files_[path].fault = fault;
}

void FaultServer::SetSendValidators(bool on) {
  std::lock_guard lock(mutex_);
  send_validators_ = on;
}

std::vector<FaultServer::Record> FaultServer::Requests() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void FaultServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

int FaultServer::Start() {
  if (server_) throw std::runtime_error("FaultServer: started already");
  server_ = std::make_unique<httplib::Server>();
  server_->set_keep_alive_max_count(100);
  server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    const_cast<httplib::Request&>(req).ranges.clear();  // ranges are decided below
    Record rec{req.method, req.path, req.get_header_value("Range"), req.get_header_value("If-Range"), 404, 0};
    std::shared_ptr<const std::vector<uint8_t>> data;
    std::string etag;
    Fault fault;
    bool validators = true;
    {
      std::lock_guard lock(mutex_);
      auto it = files_.find(req.path);
      if (it != files_.end() && it->second.bytes) {
        data = it->second.bytes;
        etag = it->second.etag;
        fault = it->second.fault;
        validators = send_validators_;
        Fault& stored = it->second.fault;
        if (stored.kind != FaultKind::kNone && stored.times > 0 && --stored.times == 0) stored = {};
      }
      if (!data || fault.kind == FaultKind::kStatus) {
        rec.status = data ? fault.status : 404;
        records_.push_back(rec);
      }
    }
    if (!data) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    if (fault.kind == FaultKind::kStatus) {
      res.status = fault.status;
      res.set_content("fault " + std::to_string(fault.status), "text/plain");
      return;
    }
    const uint64_t size = data->size();
    if (validators) res.set_header("ETag", etag);
    res.set_header("Accept-Ranges", "bytes");
    RangeDecision d;
    if (!rec.range.empty() && fault.kind != FaultKind::kIgnoreRange) {
      d = DecideRange(rec.range, size);
      if (!rec.if_range.empty() && rec.if_range != etag) d = {};
      if (fault.kind == FaultKind::kRangeFromStart && size > 0) d = {RangeOutcome::kSatisfiable, {0, size - 1}};
    }
    uint64_t offset = 0, length = size;
    res.status = 200;
    if (d.outcome == RangeOutcome::kUnsatisfiable) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      length = 0;
    } else if (d.outcome == RangeOutcome::kSatisfiable) {
      res.status = 206;
      offset = d.range.first;
      length = d.range.Length();
      res.set_header("Content-Range", ContentRangeValue(d.range, size));
    }
    const bool limited = fault.kind == FaultKind::kCutAfter || fault.kind == FaultKind::kStall;
    const uint64_t limit = limited ? std::min<uint64_t>(fault.bytes, length) : length;
    rec.status = res.status;
    rec.body_bytes = limit;
    {
      std::lock_guard lock(mutex_);
      records_.push_back(rec);
    }
    if (res.status == 416) return;
    const bool stall = fault.kind == FaultKind::kStall;
    res.set_content_provider(
        static_cast<size_t>(length), "application/octet-stream",
        [this, data, offset, limit, stall](size_t off, size_t len, httplib::DataSink& sink) {
          if (off >= limit) {
            if (stall) {
              std::unique_lock lock(mutex_);
              released_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
            }
            return false;  // closes the connection with the body incomplete
          }
          size_t n = static_cast<size_t>(std::min<uint64_t>({len, limit - off, 256 * 1024}));
          return sink.write(reinterpret_cast<const char*>(data->data() + offset + off), n);
        });
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    server_.reset();
    throw std::runtime_error("FaultServer: cannot bind 127.0.0.1");
  }
  auto* svr = server_.get();
  thread_ = std::thread([svr] { svr->listen_after_bind(); });
  return port_;
}

void FaultServer::Stop() {
  if (!server_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace hotshell::tools
