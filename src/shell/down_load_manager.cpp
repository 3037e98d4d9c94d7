#include "shell/down_load_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <system_error>

#include "logging/log_utils.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/http/http_client.h"
#include "shell/update_path_segment.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"
#include "util/unique_fd.h"
#include "util/write_fault.h"

namespace hotshell {

namespace fs = std::filesystem;
using http::HttpRequest;
using http::HttpResponse;

// The state of one HttpDownLoad call, shared by its two handlers (and by a restarted request).
struct DownLoadManager::Job {
  std::string url;
  std::string tmpFilePath;
  std::string downloadedLenFilePath;
  std::string tottleLenFilePath;
  std::string fileMD5;
  bool bResume = false;
  bool hasPre = false;
  PreDownLoadInfo downLoadInfo;
  std::string validator;  // stored validator, sent as If-Range
  OnComplete onComplete;
  OnFiled onFiled;
  OnDownloadProgress onDownloadProgress;
  Limits limits;
  bool checked = false;    // the current request's answer was matched against the stored part
  bool restarted = false;  // the stored part was discarded once and the file asked for again
  bool ended = false;      // a caller handler reported the end
};

namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path);
}

class Fd {
 public:
  Fd(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644)), path_(path) {
    if (!fd_.valid()) ThrowErrno("cannot open", path);
  }
  int get() const { return fd_.get(); }
  void WriteAll(const void* data, size_t n) {
    WriteFaults::Check(WriteStep::kWrite, path_);
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
      ssize_t w = ::write(fd_.get(), p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ThrowErrno("cannot write", path_);
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
  uint64_t Size() const {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) ThrowErrno("cannot stat", path_);
    return static_cast<uint64_t>(st.st_size);
  }
  void Close() {
    if (const int error = fd_.Close()) {
      errno = error;
      ThrowErrno("cannot close", path_);
    }
  }

 private:
  UniqueFd fd_;
  std::string path_;
};

std::span<const uint8_t> AsBytes(const std::string& text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Removes a stored partial download: the part and its two side files.
void RemoveStoredPart(const std::string& part, const std::string& lengthFile, const std::string& totalFile) {
  RemoveQuietly(lengthFile);
  RemoveQuietly(totalFile);
  RemoveQuietly(part);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  Fd f(path, O_RDONLY);
  std::vector<uint8_t> out(f.Size());
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(f.get(), out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno("cannot read", path);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return out;
}

// The whole file as text; "" when it is missing.
std::string ReadTextOrEmpty(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec) && !ec) return "";
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  if (!text.empty() && text.back() == '\n') lines.emplace_back();
  return lines;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// "bytes <first>-<last>/<total>" -> first, last and total; false for anything else ("*" totals too).
bool ParseContentRange(const std::string& value, int64_t& first, int64_t& last, int64_t& total) {
  constexpr std::string_view kPrefix = "bytes ";
  if (!value.starts_with(kPrefix)) return false;
  const char* p = value.data() + kPrefix.size();
  const char* end = value.data() + value.size();
  auto r1 = std::from_chars(p, end, first);
  if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != '-') return false;
  auto r2 = std::from_chars(r1.ptr + 1, end, last);
  if (r2.ec != std::errc() || r2.ptr == end || *r2.ptr != '/') return false;
  auto r3 = std::from_chars(r2.ptr + 1, end, total);
  return r3.ec == std::errc() && r3.ptr == end && first <= last && last < total;
}

}  // namespace

DownLoadManager::~DownLoadManager() {
  for (auto& [path, weak] : mActive) {
    if (auto request = weak.lock()) request->Abort();
  }
}

bool DownLoadManager::PreparePreDownLoad(const std::string& tmpFilePath, const std::string& downLoadedPath,
                                         const std::string& tottlePath, const std::string& fileMD5,
                                         PreDownLoadInfo& preInfo, std::string& validator) {
  preInfo.Clear();
  validator.clear();
  try {
    std::error_code ec;
    if (fs::exists(tmpFilePath, ec)) {
      const std::vector<std::string> total = Lines(ReadTextOrEmpty(tottlePath));
      if (!total.empty() && Upper(total[0]) == Upper(fileMD5)) {
        preInfo.tottleValue = (total.size() < 2 || total[1].empty()) ? 0 : StringUtils::StringToInt(total[1]);
        if (total.size() >= 3) validator = total[2];
        // Without a strong validator the server cannot say whether the file changed since the
        // part was stored: the part is not continued.
        const std::string length = ReadTextOrEmpty(downLoadedPath);
        preInfo.preValue = length.empty() ? 0 : StringUtils::StringToInt(length);
        preInfo.preBeginValue = preInfo.preValue;
        if (preInfo.preValue >= 1 && preInfo.tottleValue >= 1 && !validator.empty()) {
          // A batch may have been stored without its length being recorded: keep only what the
          // length file vouches for. A file shorter than that is not the recorded download.
          const auto size = fs::file_size(tmpFilePath);
          const auto recorded = static_cast<uintmax_t>(preInfo.preValue);
          if (size > recorded) fs::resize_file(tmpFilePath, recorded);
          if (size >= recorded) return true;
        }
      }
    }
  } catch (const std::exception&) {
    // Unreadable side files: the stored partial download is discarded below.
  }
  RemoveStoredPart(tmpFilePath, downLoadedPath, tottlePath);
  preInfo.Clear();
  validator.clear();
  return false;
}

std::shared_ptr<HttpRequest> DownLoadManager::HttpDownLoad(const std::string& url, OnComplete onComplete,
                                                           OnFiled onFiled, OnDownloadProgress onDownloadProgress,
                                                           const std::string& fileMD5, bool bResume) {
  return HttpDownLoad(url, std::move(onComplete), std::move(onFiled), std::move(onDownloadProgress), fileMD5, bResume,
                      Limits{});
}

std::shared_ptr<HttpRequest> DownLoadManager::HttpDownLoad(const std::string& url, OnComplete onComplete,
                                                           OnFiled onFiled, OnDownloadProgress onDownloadProgress,
                                                           const std::string& fileMD5, bool bResume,
                                                           const Limits& limits) {
  engine::MainThread::Check("DownLoadManager::HttpDownLoad");
  const std::string name = PathUtils::GetFileNameFormURL(url, true);
  if (!IsSafePathSegment(name)) {
    throw std::invalid_argument("HttpDownLoad: the URL does not end in a file name: " + url);
  }
  if (http::HttpClient::Current() == nullptr) throw std::logic_error("HttpDownLoad: no HttpClient");

  auto job = std::make_shared<Job>();
  job->url = url;
  job->fileMD5 = fileMD5;
  job->bResume = bResume;
  job->onComplete = std::move(onComplete);
  job->onFiled = std::move(onFiled);
  job->onDownloadProgress = std::move(onDownloadProgress);
  job->limits = limits;
  const std::string tempPath = PathUtils::TempPath();
  job->tmpFilePath = PathUtils::CombinePath({tempPath, name});
  // Two transfers appending to one temporary file would hand both callers a mix of two bodies.
  if (WriterInFlight(job->tmpFilePath)) return Refuse(*job, "a download into " + job->tmpFilePath + " is in flight");
  mActive.erase(job->tmpFilePath);
  std::error_code ec;
  fs::create_directories(tempPath, ec);
  if (!bResume) RemoveQuietly(job->tmpFilePath);
  job->downloadedLenFilePath = job->tmpFilePath + "DownloadedLen";
  job->tottleLenFilePath = job->tmpFilePath + "TottleLen";
  job->hasPre = bResume && PreparePreDownLoad(job->tmpFilePath, job->downloadedLenFilePath, job->tottleLenFilePath,
                                              fileMD5, job->downLoadInfo, job->validator);
  auto request = Start(job);
  mDownLoading.emplace(url, request);
  return request;
}

std::shared_ptr<HttpRequest> DownLoadManager::Refuse(Job& job, const std::string& why) {
  LogUtils::LogError("HttpDownLoad refused: " + why + " (" + job.url + ")");
  // Never sent; the caller hears of the refusal like of any failed download, from the main loop
  // and not from inside this call.
  auto request = HttpRequest::Create(job.url, http::HttpMethod::Get);
  if (!job.onFiled) return request;
  auto report = [life = std::weak_ptr<int>(mLife), onFiled = std::move(job.onFiled), url = job.url] {
    if (life.lock()) onFiled(url);
  };
  if (auto* dispatcher = engine::MainThreadDispatcher::Current()) {
    dispatcher->Enqueue(std::move(report));
  } else {
    report();  // no frame loop to wait for
  }
  return request;
}

std::shared_ptr<HttpRequest> DownLoadManager::Start(const std::shared_ptr<Job>& job) {
  auto request = HttpRequest::Create(job->url, http::HttpMethod::Get,
                                     [this, job](HttpRequest& r, const HttpResponse* response) { OnRun(job, r, response); });
  request->EnableStreaming(kFragmentSize);
  request->SetOnDownloadProgress([this, job](HttpRequest& r, int64_t received, int64_t expected) {
    OnProgress(*job, r, received, expected);
  });
  const Limits& limits = job->limits;
  if (limits.maxBytes > 0) {
    // A resumed request brings the tail only; a whole body (200) instead is bounded the same way
    // when it is stored, since the stored part is then replaced.
    request->SetMaxBodyBytes(limits.maxBytes);
  }
  if (limits.deadline.count() > 0) request->SetTimeout(limits.deadline);
  if (limits.lowSpeedBytesPerSecond > 0) request->SetLowSpeedLimit(limits.lowSpeedBytesPerSecond, limits.lowSpeedWindow);
  if (job->hasPre) {
    request->SetHeader("Range", "bytes=" + std::to_string(job->downLoadInfo.preValue) + "-");
    if (!job->validator.empty()) request->SetHeader("If-Range", job->validator);
  }
  job->checked = false;
  request->Send();
  mActive[job->tmpFilePath] = request;
  return request;
}

void DownLoadManager::Store(Job& job, const HttpResponse& response) {
  PreDownLoadInfo& info = job.downLoadInfo;
  Fd tmp(job.tmpFilePath, O_WRONLY | O_CREAT);
  if (job.bResume) {
    std::error_code ec;
    if (!fs::exists(job.tottleLenFilePath, ec)) {
      const auto length = response.GetFirstHeaderValue("content-length");
      std::string text = job.fileMD5 + "\n" + length.value_or("");
      job.validator = response.StrongValidator();
      if (!job.validator.empty()) text += "\n" + job.validator;
      FileUtils::ReplaceFile(job.tottleLenFilePath, AsBytes(text), FileUtils::Durability::kFlushed);
      info.tottleValue = length ? StringUtils::StringToInt(*length) : -1;
    }
    if (::lseek(tmp.get(), info.preValue, SEEK_SET) < 0) ThrowErrno("cannot seek", job.tmpFilePath);
  } else if (::lseek(tmp.get(), 0, SEEK_END) < 0) {
    ThrowErrno("cannot seek", job.tmpFilePath);
  }
  for (const auto& fragment : response.GetStreamedFragments()) tmp.WriteAll(fragment.data(), fragment.size());
  if (job.limits.maxBytes > 0 && tmp.Size() > static_cast<uint64_t>(job.limits.maxBytes)) {
    throw std::length_error("the download is longer than " + std::to_string(job.limits.maxBytes) + " bytes");
  }
  if (job.bResume) {
    // Rewritten after every batch: replaced atomically, not flushed each time. After a power cut
    // an older length only makes the part shorter (the file is cut to it on the next resume).
    const std::string length = std::to_string(tmp.Size());
    FileUtils::ReplaceFile(job.downloadedLenFilePath, AsBytes(length), FileUtils::Durability::kUnflushed);
    info.preValue = static_cast<int32_t>(tmp.Size());
  }
  tmp.Close();
}

void DownLoadManager::OnRun(const std::shared_ptr<Job>& job, HttpRequest& request, const HttpResponse* response) {
  if (job->ended) return;
  enum class End { kNone, kFailed, kComplete, kRestart } end = End::kNone;
  bool storeFailed = false;
  std::vector<uint8_t> bytes;
  auto discardStored = [&] {
    RemoveStoredPart(job->tmpFilePath, job->downloadedLenFilePath, job->tottleLenFilePath);
    job->downLoadInfo.Clear();
    job->hasPre = false;
  };

  if (response == nullptr) {
    end = End::kFailed;
  } else if (!response->IsSuccess()) {
    // 416: the stored part does not fit the file any more; ask for the whole file once.
    end = (response->StatusCode() == 416 && job->hasPre && !job->restarted) ? End::kRestart : End::kFailed;
  } else {
    try {
      if (!job->checked) {
        job->checked = true;
        if (job->hasPre && response->StatusCode() == 206) {
          // The tail must run from the stored length to the end of the recorded total: a part
          // that stops short would be handed over as the whole file.
          int64_t first = -1, last = -1, total = -1;
          const bool fits =
              ParseContentRange(response->GetFirstHeaderValue("Content-Range").value_or(""), first, last, total) &&
              first == job->downLoadInfo.preValue && total == job->downLoadInfo.tottleValue && last == total - 1;
          if (!fits) end = job->restarted ? End::kFailed : End::kRestart;
        } else if (job->hasPre) {
          // The whole body (the file changed, or the server ignores ranges): it replaces the
          // stored part and is recorded as a first attempt.
          discardStored();
        }
      }
      if (end == End::kNone) {
        Store(*job, *response);
        if (response->IsStreamingFinished()) {
          bytes = ReadBytes(job->tmpFilePath);
          RemoveStoredPart(job->tmpFilePath, job->downloadedLenFilePath, job->tottleLenFilePath);
          end = End::kComplete;
        }
      }
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      end = End::kFailed;
      storeFailed = true;
    }
  }
  if (end == End::kFailed) {
    // A part that could not be stored (a full disk) would only hold the space; a failed
    // download that cannot be resumed is never continued.
    if (storeFailed) {
      RemoveStoredPart(job->tmpFilePath, job->downloadedLenFilePath, job->tottleLenFilePath);
    } else if (!job->bResume) {
      RemoveQuietly(job->tmpFilePath);
    }
  }

  // The entry lasts until the end of the first run; removed before the caller's handlers run so
  // that a handler may start the same URL again.
  mDownLoading.erase(job->url);
  if (end == End::kFailed || end == End::kRestart) request.Abort();  // no further runs of this answer
  switch (end) {
    case End::kNone:
      break;
    case End::kRestart:
      discardStored();
      job->restarted = true;
      mDownLoading.emplace(job->url, Start(job));
      break;
    case End::kFailed:
      job->ended = true;
      if (job->onFiled) job->onFiled(job->url);
      break;
    case End::kComplete:
      job->ended = true;
      if (job->onComplete) job->onComplete(job->url, bytes);
      break;
  }
}

void DownLoadManager::OnProgress(const Job& job, const HttpRequest& request, int64_t received, int64_t expected) {
  if (!job.onDownloadProgress) return;
  // Before its first batch is checked, only a 206 continues the stored part; a whole body
  // (200) counts from zero like a fresh download.
  if (job.hasPre && (job.checked || request.ResponseStatus() == 206)) {
    if (job.downLoadInfo.preBeginValue < 1 || job.downLoadInfo.tottleValue < 1) return;
    job.onDownloadProgress(job.downLoadInfo.preBeginValue + received, job.downLoadInfo.tottleValue);
    return;
  }
  job.onDownloadProgress(received, expected);
}

bool DownLoadManager::AbortDownLoad(const std::string& url) {
  engine::MainThread::Check("DownLoadManager::AbortDownLoad");
  auto it = mDownLoading.find(url);
  if (it == mDownLoading.end()) return false;
  it->second->Abort();
  mDownLoading.erase(it);
  return true;
}

void DownLoadManager::DiscardStoredPart(const std::string& url) {
  engine::MainThread::Check("DownLoadManager::DiscardStoredPart");
  const std::string name = PathUtils::GetFileNameFormURL(url, true);
  if (!IsSafePathSegment(name)) return;
  const std::string tmp = PathUtils::CombinePath({PathUtils::TempPath(), name});
  if (WriterInFlight(tmp)) return;
  for (const char* suffix : {"", "DownloadedLen", "TottleLen"}) RemoveQuietly(tmp + suffix);
}

bool DownLoadManager::WriterInFlight(const std::string& tmpFilePath) const {
  const auto it = mActive.find(tmpFilePath);
  if (it == mActive.end()) return false;
  const auto active = it->second.lock();
  return active && (active->State() == http::HttpRequestState::Queued ||
                    active->State() == http::HttpRequestState::Processing);
}

void DownLoadManager::Clear() { mDownLoading.clear(); }

}  // namespace hotshell
