#include "content-server/content_server.h"

#include <httplib.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content-server/http_range.h"

namespace hotshell::tools {

namespace fs = std::filesystem;

namespace {

bool SafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view seg(path.data() + start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string HttpDate(time_t t) {
  char buf[64];
  struct tm tm_utc;
  gmtime_r(&t, &tm_utc);
  strftime(buf, sizeof(buf), "%a, %d %b %Y %H:%M:%S GMT", &tm_utc);
  return buf;
}

std::string MimeType(const fs::path& p) {
  auto ext = p.extension().string();
  if (ext == ".xml") return "application/xml";
  if (ext == ".json") return "application/json";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

}  // namespace

ContentServer::ContentServer(fs::path root) : root_(std::move(root)) {}

ContentServer::~ContentServer() { Stop(); }

int ContentServer::Start(int port) {
  if (started_) throw std::runtime_error("ContentServer: started already");
  std::error_code ec;
  fs::path canonical_root = fs::canonical(root_, ec);
  if (ec) throw std::runtime_error("ContentServer: no such directory: " + root_.string());
  started_ = true;
  auto& svr = listener_.Server();

  auto echo = [this](const httplib::Request& req, httplib::Response& res) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [k, v] : req.params) params[k] = v;
    nlohmann::ordered_json body = {{"code", 0}, {"msg", "ok"}, {"path", req.path}, {"params", params}};
    std::string text = body.dump();
    res.set_content(text, "application/json");
    AddRecord({req.method, req.path, "", "", 200, text.size()});
  };
  svr.Get("/api/echo", echo);
  svr.Post("/api/echo", echo);

  auto serve_file = [this, canonical_root](const httplib::Request& req, httplib::Response& res) {
    Record rec{req.method, req.path, req.get_header_value("Range"), req.get_header_value("If-Range"), 404, 0};
    // Ranges are decided here, not by the HTTP library, so that If-Range can be honoured.
    const_cast<httplib::Request&>(req).ranges.clear();
    fs::path file;
    struct stat st {};
    bool found = false;
    if (SafeRelativePath(req.path)) {
      std::error_code ec;
      file = fs::weakly_canonical(canonical_root / req.path.substr(1), ec);
      auto rel = file.lexically_relative(canonical_root);
      bool inside = !ec && !rel.empty() && *rel.begin() != "..";
      found = inside && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (!found) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      AddRecord(rec);
      return;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const long long mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    std::string etag = "\"";
    etag.append(std::to_string(size)).append("-").append(std::to_string(mtime_ns)).append("\"");
    const std::string last_modified = HttpDate(st.st_mtim.tv_sec);
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", last_modified);
    res.set_header("Accept-Ranges", "bytes");

    RangeDecision d;
    if (!rec.range.empty()) {
      d = DecideRange(rec.range, size);
      if (!rec.if_range.empty() && rec.if_range != etag && rec.if_range != last_modified) d = {};
    }
    if (d.outcome == RangeOutcome::kUnsatisfiable) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      rec.status = 416;
      AddRecord(rec);
      return;
    }
    uint64_t offset = 0, length = size;
    res.status = 200;
    if (d.outcome == RangeOutcome::kSatisfiable) {
      res.status = 206;
      offset = d.range.first;
      length = d.range.Length();
      res.set_header("Content-Range", ContentRangeValue(d.range, size));
    }
    rec.status = res.status;
    rec.body_bytes = req.method == "HEAD" ? 0 : length;
    AddRecord(rec);
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    res.set_content_provider(
        static_cast<size_t>(length), MimeType(file),
        [in, offset](size_t off, size_t len, httplib::DataSink& sink) {
          constexpr size_t kChunk = 256 * 1024;
          std::vector<char> buf(std::min(len, kChunk));
          in->seekg(static_cast<std::streamoff>(offset + off));
          in->read(buf.data(), static_cast<std::streamsize>(buf.size()));
          auto got = static_cast<size_t>(in->gcount());
          if (got == 0) return false;
          return sink.write(buf.data(), got);
        });
  };
  svr.Get(R"(/.*)", serve_file);

  return listener_.Listen(port);
}

void ContentServer::Stop() { listener_.StopListening(); }

}  // namespace hotshell::tools
