#include "app/transcript.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace hotshell::app {

Transcript::Transcript(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
  if (file_ == nullptr) throw std::runtime_error("cannot create the transcript file " + path);
}

Transcript::~Transcript() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string Transcript::Line(const host::HostTraffic& traffic) {
  nlohmann::ordered_json line;
  if (traffic.direction == host::HostTraffic::Direction::ToHost) {
    line["to"] = "host";
    line["message"] = traffic.message;
    line["answer"] = traffic.answer ? nlohmann::ordered_json(*traffic.answer) : nlohmann::ordered_json(nullptr);
  } else {
    line["to"] = "shell";
    line["message"] = traffic.message;
  }
  // Invalid UTF-8 from a host is written with replacement characters rather than failing.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Transcript::Write(const host::HostTraffic& traffic) {
  std::string text = Line(traffic);
  text.push_back('\n');
  std::lock_guard lock(mutex_);
  if (failed_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    failed_ = true;
    std::fputs("hotshell-player: writing the transcript failed; it stops here\n", stderr);
  }
}

}  // namespace hotshell::app
