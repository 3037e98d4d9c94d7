#include "fault-server/fault_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "content-server/http_range.h"

namespace hotshell::tools {

FaultServer::FaultServer() = default;

FaultServer::~FaultServer() { Stop(); }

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

void FaultServer::SetValidators(Validators validators) {
  std::lock_guard lock(mutex_);
  validators_ = validators;
}

int FaultServer::Start() {
  listener_.Server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    const_cast<httplib::Request&>(req).ranges.clear();  // ranges are decided below
    Record rec{req.method, req.path, req.get_header_value("Range"), req.get_header_value("If-Range"), 404, 0};
    std::shared_ptr<const std::vector<uint8_t>> data;
    std::string etag;
    Fault fault;
    Validators validators = Validators::kStrong;
    {
      std::lock_guard lock(mutex_);
      auto it = files_.find(req.path);
      if (it != files_.end() && it->second.bytes) {
        data = it->second.bytes;
        etag = it->second.etag;
        fault = it->second.fault;
        validators = validators_;
        Fault& stored = it->second.fault;
        if (stored.kind != FaultKind::kNone && stored.times > 0 && --stored.times == 0) stored = {};
      }
    }
    if (!data || fault.kind == FaultKind::kStatus) {
      rec.status = data ? fault.status : 404;
      listener_.AddRecord(rec);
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
    if (validators == Validators::kStrong) res.set_header("ETag", etag);
    if (validators == Validators::kWeak) res.set_header("ETag", "W/" + etag);
    res.set_header("Accept-Ranges", "bytes");
    RangeDecision d;
    if (!rec.range.empty() && fault.kind != FaultKind::kIgnoreRange) {
      d = DecideRange(rec.range, size);
      if (!rec.if_range.empty() && rec.if_range != etag) d = {};
      if (fault.kind == FaultKind::kRangeFromStart && size > 0) d = {RangeOutcome::kSatisfiable, {0, size - 1}};
      if (fault.kind == FaultKind::kRangeShort && d.outcome == RangeOutcome::kSatisfiable && fault.bytes > 0) {
        d.range.last = std::min(d.range.last, d.range.first + fault.bytes - 1);
      }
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
    listener_.AddRecord(rec);
    if (res.status == 416) return;
    const bool stall = fault.kind == FaultKind::kStall;
    const bool trickle = fault.kind == FaultKind::kTrickle;
    const auto interval = std::chrono::milliseconds(trickle ? fault.bytes : 0);
    res.set_content_provider(
        static_cast<size_t>(length), "application/octet-stream",
        [this, data, offset, limit, stall, trickle, interval](size_t off, size_t len, httplib::DataSink& sink) {
          if (trickle) {
            // One byte per interval; Stop() ends the wait at once.
            std::unique_lock lock(mutex_);
            if (released_.wait_for(lock, interval, [this] { return stopping_; })) return false;
            return off < limit && sink.write(reinterpret_cast<const char*>(data->data() + offset + off), 1);
          }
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
  return listener_.Listen(0);
}

void FaultServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  listener_.StopListening();
}

}  // namespace hotshell::tools
