// DownLoadManager: resumable HTTP downloads into temp/ with side files.
//
// Contract
// - Owner: SingleManager, for the life of the process; reached through Singleton().
// - Thread: main thread only (the thread that polls the HttpClient; debug builds check it at
//   HttpDownLoad and AbortDownLoad). Not thread-safe.
// - HttpDownLoad(url, ...) downloads one file into memory, streaming the body in fragments of
//   65536 bytes through the temporary file CombinePath(TempPath, <last URL segment>). A resumable
//   download keeps the temporary file plus "<tmp>DownloadedLen" (decimal length, no line end) and
//   "<tmp>TottleLen" (line 1 the caller's digest text, line 2 the first answer's content-length,
//   line 3 - when the server gave one - its strong validator: ETag, else Last-Modified) across
//   failed attempts; the next resumable download of the same last segment with the same digest
//   text (case-insensitive) asks only for the missing tail ("Range: bytes=<stored>-" with
//   "If-Range: <validator>"). A stored part without a strong validator (a weak ETag or none) is
//   never continued: the server could not tell that the file changed, so it starts over.
// - A stored tail is joined to the stored part only when the answer is a 206 whose Content-Range
//   starts at the stored length and runs to the end of the recorded total. A 200 (the whole
//   body, e.g. the file changed and If-Range did not match) is written from offset 0 over the
//   stored part. A 416, or a 206 for other offsets, a shorter part or another total, discards
//   the stored part and starts once more without Range. A temporary file longer than its recorded length is cut to that length
//   before resuming; a shorter one is discarded.
// - Handlers: onComplete(url, bytes) once with the whole body; onFiled(url) once on failure
//   (no response, an answer that is no success, a limit reached, or a file error while storing -
//   logged with LogUtils::LogException first); onDownloadProgress(received, total). All on the
//   main thread, all optional. After AbortDownLoad no handler runs.
// - Limits (optional, per download): the largest file accepted, an overall deadline and a
//   low-speed limit; reaching one is a failure (onFiled). A failed non-resumable download, and
//   any download whose storing failed (a full disk), leaves no temporary files behind.
// - mDownLoading holds a request from HttpDownLoad until the end of its first handler run.
// - One temporary file has one writer: while a download into it is in flight, another
//   HttpDownLoad whose URL ends in the same last segment (the same URL included) is refused:
//   the reason is logged (LogUtils::LogError), nothing is written or sent, and its onFiled(url)
//   runs from the main-thread dispatcher in a later frame (at once when no engine exists). It
//   returns a request that is never sent and gets no entry in mDownLoading.
// - Failures: HttpDownLoad throws std::invalid_argument when the URL's last segment is not one
//   safe file name (empty, ".", "..", control characters), and std::logic_error when there is no
//   HttpClient; nothing is written then.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_request.h"

namespace hotshell {

class DownLoadManager {
 public:
  using OnComplete = std::function<void(const std::string& url, const std::vector<uint8_t>& bytes)>;
  using OnFiled = std::function<void(const std::string& url)>;
  using OnDownloadProgress = std::function<void(int64_t downloaded, int64_t total)>;
  using CompleteHandler = OnComplete;
  using FailedHandler = OnFiled;
  using ProgressHandler = OnDownloadProgress;

  // Lengths recorded for a stored partial download.
  struct PreDownLoadInfo {
    int32_t preValue = 0;       // recorded temporary-file length: the offset asked for and written at
    int32_t preBeginValue = 0;  // the recorded length when this download started
    int32_t tottleValue = 0;    // total length recorded by the first attempt
    void Clear() { preValue = preBeginValue = tottleValue = 0; }
  };

  static constexpr size_t kFragmentSize = 65536;

  // Bounds of one download; zero members mean no bound.
  struct Limits {
    int64_t maxBytes = 0;                    // the whole file, stored part included
    std::chrono::milliseconds deadline{0};   // for each request of the download
    int64_t lowSpeedBytesPerSecond = 0;      // average over lowSpeedWindow
    std::chrono::seconds lowSpeedWindow{0};
  };

  // The registry's instance (SingleManager); null before SingleManager::Init.
  static DownLoadManager* Singleton();

  DownLoadManager() = default;
  // Aborts what is still in flight: no handler of this manager runs after it is gone.
  ~DownLoadManager();
  DownLoadManager(const DownLoadManager&) = delete;
  DownLoadManager& operator=(const DownLoadManager&) = delete;

  std::shared_ptr<http::HttpRequest> HttpDownLoad(const std::string& url, OnComplete onComplete, OnFiled onFiled,
                                                  OnDownloadProgress onDownloadProgress, const std::string& fileMD5,
                                                  bool bResume);
  std::shared_ptr<http::HttpRequest> HttpDownLoad(const std::string& url, OnComplete onComplete, OnFiled onFiled,
                                                  OnDownloadProgress onDownloadProgress, const std::string& fileMD5,
                                                  bool bResume, const Limits& limits);
  bool AbortDownLoad(const std::string& url);
  // Deletes the stored partial download of `url` (the temporary file and both side files), for a
  // caller that will never resume it; nothing when a download into that file is in flight or the
  // URL ends in no safe file name.
  void DiscardStoredPart(const std::string& url);
  // Forgets every entry without aborting anything.
  void Clear();

  const std::map<std::string, std::shared_ptr<http::HttpRequest>>& DownLoading() const { return mDownLoading; }

 private:
  struct Job;
  bool PreparePreDownLoad(const std::string& tmpFilePath, const std::string& downLoadedPath,
                          const std::string& tottlePath, const std::string& fileMD5, PreDownLoadInfo& preInfo,
                          std::string& validator);
  std::shared_ptr<http::HttpRequest> Start(const std::shared_ptr<Job>& job);
  // Whether a request writing into that temporary file is queued or running.
  bool WriterInFlight(const std::string& tmpFilePath) const;
  // Logs `why`, reports the failure to job.onFiled on the main loop, returns an unsent request.
  std::shared_ptr<http::HttpRequest> Refuse(Job& job, const std::string& why);
  void Store(Job& job, const http::HttpResponse& response);
  void OnRun(const std::shared_ptr<Job>& job, http::HttpRequest& request, const http::HttpResponse* response);
  void OnProgress(const Job& job, const http::HttpRequest& request, int64_t received, int64_t expected);

  std::map<std::string, std::shared_ptr<http::HttpRequest>> mDownLoading;
  // The request that writes each temporary file, by path: at most one at a time.
  std::map<std::string, std::weak_ptr<http::HttpRequest>> mActive;
  // Expires with the manager: a refusal queued on the main loop is not reported after it.
  std::shared_ptr<int> mLife = std::make_shared<int>(0);
};

}  // namespace hotshell
