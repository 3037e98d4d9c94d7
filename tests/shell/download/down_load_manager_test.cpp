// DownLoadManager against the loopback content server and fault server: whole downloads,
// failures, abort, and resumes interrupted at many offsets.
#include "shell/down_load_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "content-server/content_server.h"
#include "fault-server/fault_server.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/http/http_client.h"
#include "support/files.h"
#include "util/path_utils.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tools::Fault;
using tools::FaultKind;
using Bytes = std::vector<uint8_t>;

using testing::RandomBytes;
using testing::ReadText;
using testing::WriteText;

// Collects what the handlers of one download report. Start's lambdas hold it by reference, so it
// must outlive the request that can still call them. Counters instead of flags let a test see a
// handler that is called twice.
struct Outcome {
  int completed = 0;
  int failed = 0;
  Bytes bytes;
  std::vector<std::pair<int64_t, int64_t>> progress;
  bool Ended() const { return completed + failed > 0; }
};

// Gives each test its own data directory, fault server, client and manager. Tests drive client_ by
// hand through RunUntil and Poll, which lets them look at files and counters between two steps.
class DownLoadManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("down_load_manager_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    // The manager was already built by its member initialiser, so the data path changes after its
    // construction but before its first download. TempPath() is read after this call so that Tmp()
    // looks under this test's directory.
    engine::AppPaths::SetPersistentDataPath((dir_ / "data").string());
    temp_ = PathUtils::TempPath();
    // 5 * 65536 + 1234 is 328914 bytes, so the file does not end on a 65536 boundary.
    file_ = RandomBytes(5 * 65536 + 1234, 11);
    faults_.Put("/m/f.bin", file_);
    faults_.Start();
  }
  void TearDown() override {
    // The manager ends before the client, and both before the server stops and the directory goes,
    // so no transfer is left to write into a deleted directory.
    manager_.reset();
    client_.reset();
    faults_.Stop();
    fs::remove_all(dir_);
  }

  std::string Url(const std::string& path = "/m/f.bin") const { return faults_.BaseUrl() + path; }
  // The suffix is joined without a separator: f.bin holds the partial data, f.binDownloadedLen the
  // stored length as text, and f.binTottleLen the digest text and whole length that a resume is
  // matched against.
  fs::path Tmp(const std::string& suffix = "") const { return fs::path(temp_) / ("f.bin" + suffix); }

  // Sends the request and returns; the caller has to drive client_ for the handlers to run. The
  // digest is a label by which two attempts are matched: "abc" is no MD5 of the file, and the
  // downloads still complete.
  std::shared_ptr<http::HttpRequest> Start(Outcome& out, const std::string& url, bool resume,
                                           const std::string& md5 = "abc") {
    return manager_->HttpDownLoad(
        url,
        [&out](const std::string&, const Bytes& bytes) {
          ++out.completed;
          out.bytes = bytes;
        },
        [&out](const std::string&) { ++out.failed; },
        [&out](int64_t got, int64_t total) { out.progress.emplace_back(got, total); }, md5, resume);
  }
  // Runs one download to its end within ten seconds. Both counters together have to make exactly
  // 1, so a completion followed by a failure, or either one twice, fails the test.
  Outcome Download(const std::string& url, bool resume, const std::string& md5 = "abc") {
    Outcome out;
    Start(out, url, resume, md5);
    EXPECT_TRUE(client_->RunUntil([&] { return out.Ended(); }, 10s));
    // Nothing more may arrive after the end.
    client_->Poll();
    EXPECT_EQ(out.completed + out.failed, 1);
    return out;
  }
  // A resumable attempt that the server cuts after `cut` bytes; returns the stored length.
  int64_t InterruptedAttempt(uint64_t cut, const std::string& md5 = "abc") {
    // The last field limits the fault to one request, so the download that follows an interrupted
    // attempt is served normally.
    faults_.SetFault("/m/f.bin", {FaultKind::kCutAfter, cut, 0, 1});
    Outcome out = Download(Url(), true, md5);
    EXPECT_EQ(out.failed, 1);
    // An empty length text counts as 0, and so does a missing temporary file. The two must agree:
    // after a cut at 65541 bytes the text reads 65541 and the file has that size.
    std::string stored = ReadText(Tmp("DownloadedLen"));
    int64_t length = stored.empty() ? 0 : std::stoll(stored);
    EXPECT_EQ(fs::exists(Tmp()) ? static_cast<int64_t>(fs::file_size(Tmp())) : 0, length);
    return length;
  }
  // A new player run over the same data directory: the old manager and client end (aborting
  // what is in flight, as a quitting player does) and fresh ones take over.
  void NewRun() {
    // Both old objects are gone before either new one is built, so the second run can learn of the
    // first through the files alone.
    manager_.reset();
    client_.reset();
    client_ = std::make_unique<http::HttpClient>();
    manager_ = std::make_unique<DownLoadManager>();
  }
  void ExpectNoFilesLeft() {
    for (const char* suffix : {"", "DownloadedLen", "TottleLen"}) EXPECT_FALSE(fs::exists(Tmp(suffix))) << suffix;
  }

  fs::path dir_;
  std::string temp_;
  Bytes file_;
  tools::FaultServer faults_;
  std::unique_ptr<http::HttpClient> client_ = std::make_unique<http::HttpClient>();
  std::unique_ptr<DownLoadManager> manager_ = std::make_unique<DownLoadManager>();
};

TEST_F(DownLoadManagerTest, CompletesWithTheWholeBodyAndLeavesNoFiles) {
  for (bool resume : {false, true}) {
    SCOPED_TRACE(resume);
    Outcome out = Download(Url(), resume);
    EXPECT_EQ(out.completed, 1);
    EXPECT_EQ(out.bytes, file_);
    ASSERT_FALSE(out.progress.empty());
    EXPECT_EQ(out.progress.back(), std::make_pair(static_cast<int64_t>(file_.size()), static_cast<int64_t>(file_.size())));
    ExpectNoFilesLeft();
    EXPECT_TRUE(manager_->DownLoading().empty());
  }
}

TEST_F(DownLoadManagerTest, EmptyBodyAnd304AreSuccesses) {
  faults_.Put("/m/empty.bin", {});
  Outcome empty = Download(Url("/m/empty.bin"), false);
  EXPECT_EQ(empty.completed, 1);
  EXPECT_TRUE(empty.bytes.empty());
  // A 304 brings no body, yet it ends in the completion handler and not in onFiled, so the count
  // is checked and the bytes are not.
  faults_.SetFault("/m/f.bin", {FaultKind::kStatus, 0, 304, 1});
  EXPECT_EQ(Download(Url(), false).completed, 1);
}

TEST_F(DownLoadManagerTest, FailuresCallOnFiledOnceAndStoreNothingNew) {
  // A resumable attempt stored part of the file first; failures must not disturb it.
  const int64_t stored = InterruptedAttempt(3 * 65536 + 10);
  const std::string side = ReadText(Tmp("TottleLen"));
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    faults_.SetFault("/m/f.bin", {FaultKind::kStatus, 0, status, 1});
    EXPECT_EQ(Download(Url(), true).failed, 1);
  }
  // With the server down there is no status at all, unlike the 404 and 500 above. TearDown calls
  // Stop() again, so it has to bear a second call.
  faults_.Stop();
  EXPECT_EQ(Download(Url(), true).failed, 1);  // no server: no response
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(Tmp())), stored);
  EXPECT_EQ(ReadText(Tmp("TottleLen")), side);
}

TEST_F(DownLoadManagerTest, ResumeAtManyOffsetsIsByteIdenticalAndFetchesOnlyTheTail) {
  const Bytes oneShot = Download(Url(), false).bytes;
  ASSERT_EQ(oneShot, file_);
  // The cuts sit on and beside a 65536 boundary, at the very first byte, and one byte before the
  // end, where 328913 bytes are stored and the tail is a single byte.
  for (uint64_t cut : {uint64_t{1}, uint64_t{65535}, uint64_t{65536}, uint64_t{65537}, uint64_t{2 * 65536 + 7},
                       uint64_t{4 * 65536}, static_cast<uint64_t>(file_.size() - 1)}) {
    SCOPED_TRACE(cut);
    const int64_t stored = InterruptedAttempt(cut);
    EXPECT_EQ(stored, static_cast<int64_t>(cut));  // every byte received before the cut is kept
    faults_.ClearRequests();
    Outcome out = Download(Url(), true);
    EXPECT_EQ(out.bytes, oneShot);
    const auto requests = faults_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    if (stored > 0) {
      EXPECT_EQ(r.range, "bytes=" + std::to_string(stored) + "-");
      EXPECT_FALSE(r.if_range.empty());
      EXPECT_EQ(r.status, 206);
      // Progress counts from the stored part towards the recorded total.
      EXPECT_GT(out.progress.front().first, stored);
      EXPECT_EQ(out.progress.back().second, static_cast<int64_t>(file_.size()));
    } else {
      EXPECT_EQ(r.range, "");
    }
    // The server sends just what is missing: with 65537 bytes stored that is 328914 - 65537 =
    // 263377.
    EXPECT_EQ(r.body_bytes, file_.size() - stored);
    ExpectNoFilesLeft();
  }
}

TEST_F(DownLoadManagerTest, ResumeAcrossTwoRunsMatchesAOneShotDownload) {
  const Bytes oneShot = Download(Url(), false).bytes;
  ASSERT_EQ(oneShot, file_);
  constexpr uint64_t kFrag = DownLoadManager::kFragmentSize;
  // Sets two ways of stopping against each other. A cut reaches the manager as a failure, and the
  // partly filled fragment is still stored; a quit does not, so kFrag + 100 received bytes leave
  // kFrag on disk.
  struct Case {
    FaultKind interruption;  // kCutAfter: the server cuts the body; kStall: the player quits mid-body
    uint64_t at;             // body bytes sent before the interruption
    int64_t stored;          // what the first run leaves for the second
  } cases[] = {
      {FaultKind::kCutAfter, 1, 1},
      {FaultKind::kCutAfter, kFrag, kFrag},
      {FaultKind::kCutAfter, 3 * kFrag + 17, 3 * kFrag + 17},
      {FaultKind::kCutAfter, file_.size() - 1, static_cast<int64_t>(file_.size() - 1)},
      // Quitting loses the fragment still being filled: only whole batches were stored.
      {FaultKind::kStall, 100, 0},
      {FaultKind::kStall, kFrag + 100, kFrag},
      {FaultKind::kStall, 4 * kFrag, 4 * kFrag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.interruption)) + " at " + std::to_string(c.at));
    NewRun();
    faults_.SetFault("/m/f.bin", {c.interruption, c.at, 0, 1});
    Outcome first;
    Start(first, Url(), true);
    auto storedLength = [&] {
      const std::string text = ReadText(Tmp("DownloadedLen"));
      return text.empty() ? int64_t{0} : std::stoll(text);
    };
    if (c.interruption == FaultKind::kCutAfter) {
      ASSERT_TRUE(client_->RunUntil([&] { return first.Ended(); }, 10s));
      EXPECT_EQ(first.failed, 1);
    } else {
      // Progress runs ahead of the disk, so both conditions are awaited: in the kFrag + 100 case
      // the handler has reported kFrag + 100 while the length file says kFrag.
      ASSERT_TRUE(client_->RunUntil(
          [&] {
            return !first.progress.empty() && first.progress.back().first == static_cast<int64_t>(c.at) &&
                   storedLength() == c.stored;
          },
          10s));
      EXPECT_FALSE(first.Ended());
    }
    EXPECT_EQ(storedLength(), c.stored);

    NewRun();
    faults_.ClearRequests();
    Outcome second = Download(Url(), true);
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(second.bytes, oneShot);
    const auto requests = faults_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].range, c.stored > 0 ? "bytes=" + std::to_string(c.stored) + "-" : "");
    EXPECT_EQ(requests[0].body_bytes, file_.size() - static_cast<uint64_t>(c.stored));
    ExpectNoFilesLeft();
  }
}

// A caller that will never resume a part deletes it, but not while a download is writing it.
TEST_F(DownLoadManagerTest, DiscardStoredPartSparesAFileBeingWritten) {
  constexpr uint64_t kFrag = DownLoadManager::kFragmentSize;
  ASSERT_EQ(InterruptedAttempt(kFrag + 5), static_cast<int64_t>(kFrag + 5));
  // The fault counts bytes of the tail, so the kFrag + 5 already stored plus 2 * kFrag give the 3
  // * kFrag + 5 awaited below.
  faults_.SetFault("/m/f.bin", {FaultKind::kStall, 2 * kFrag, 0, 1});
  Outcome stalled;
  Start(stalled, Url(), true);
  // The tail's first two batches are stored while the rest never comes.
  ASSERT_TRUE(client_->RunUntil([&] { return ReadText(Tmp("DownloadedLen")) == std::to_string(3 * kFrag + 5); }, 10s));
  manager_->DiscardStoredPart(Url());
  EXPECT_TRUE(fs::exists(Tmp()));
  EXPECT_TRUE(fs::exists(Tmp("DownloadedLen")));
  EXPECT_TRUE(fs::exists(Tmp("TottleLen")));
  NewRun();  // the stalled transfer ends with its run
  manager_->DiscardStoredPart(Url());
  ExpectNoFilesLeft();
}

// A resumed attempt that is cut adds to the stored part instead of replacing it: 65541 bytes, then
// 131075 more, make 196616, and the last download fetches the remaining 132298.
TEST_F(DownLoadManagerTest, SeveralInterruptionsInARowStillJoinUp) {
  EXPECT_EQ(InterruptedAttempt(65536 + 5), 65536 + 5);
  EXPECT_EQ(InterruptedAttempt(2 * 65536 + 3), 3 * 65536 + 8);  // the cut counts from the tail's start
  EXPECT_EQ(Download(Url(), true).bytes, file_);
}

TEST_F(DownLoadManagerTest, StoredPartIsContinuedOnlyWhenItMatches) {
  // Each case changes one thing between two attempts, and continued says whether the second may
  // still ask for the tail. The result has to be the whole file either way, so a part that does
  // not qualify costs a full download and no error.
  struct Case {
    const char* name;
    std::string md5;                      // digest text of the second attempt
    std::function<void(const fs::path&)> tamper;  // applied to the stored files
    bool continued;
  } cases[] = {
      {"same digest, other letter case", "ABC", nullptr, true},
      {"other digest", "abd", nullptr, false},
      {"length file holds 0", "abc", [](const fs::path& tmp) { WriteText(tmp.string() + "DownloadedLen", "0"); }, false},
      {"length file is no number", "abc", [](const fs::path& tmp) { WriteText(tmp.string() + "DownloadedLen", "x"); }, false},
      {"total file missing", "abc", [](const fs::path& tmp) { fs::remove(tmp.string() + "TottleLen"); }, false},
      {"temporary file shorter than recorded", "abc", [](const fs::path& tmp) { fs::resize_file(tmp, 10); }, false},
      {"temporary file longer than recorded", "abc",
       [](const fs::path& tmp) { std::ofstream(tmp, std::ios::binary | std::ios::app) << "garbage after a lost length write"; },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t stored = InterruptedAttempt(2 * 65536 + 100);
    if (c.tamper) c.tamper(Tmp());
    faults_.ClearRequests();
    Outcome out = Download(Url(), true, c.md5);
    // Where the temporary file is longer than recorded, the recorded length decides: the request
    // starts at 131172, and the garbage appended past that point must not reach the result.
    EXPECT_EQ(out.bytes, file_);
    ASSERT_EQ(faults_.Requests().size(), 1u);
    EXPECT_EQ(faults_.Requests()[0].range, c.continued ? "bytes=" + std::to_string(stored) + "-" : "");
    ExpectNoFilesLeft();
  }
}

TEST_F(DownLoadManagerTest, AnswersThatDoNotFitTheStoredPartNeverSplice) {
  constexpr int64_t kCut = 2 * 65536 + 100;
  const Bytes changed = RandomBytes(file_.size() + 5000, 99);
  const Bytes shorter = RandomBytes(65536, 5);
  // The ranges show how the manager gets over the answer. One entry means that a 200 replaced the
  // stored part within the same response; two mean that the 206 was dropped and a plain request
  // followed before any handler reported an end.
  struct Case {
    const char* name;
    std::function<void()> arrange;  // between the interrupted attempt and the resume
    const Bytes* expected;
    std::vector<std::string> ranges;  // Range header of each request of the resume
  } cases[] = {
      {"server ignores Range (200)", [&] { faults_.SetFault("/m/f.bin", {FaultKind::kIgnoreRange, 0, 0, 1}); }, &file_,
       {"bytes=131172-"}},
      {"file changed, If-Range does not match (200)", [&] { faults_.Put("/m/f.bin", changed); }, &changed,
       {"bytes=131172-"}},
      {"206 from another offset: ask again without Range",
       [&] { faults_.SetFault("/m/f.bin", {FaultKind::kRangeFromStart, 0, 0, 1}); }, &file_, {"bytes=131172-", ""}},
      {"206 that stops short of the end: ask again without Range",
       [&] { faults_.SetFault("/m/f.bin", {FaultKind::kRangeShort, 1000, 0, 1}); }, &file_, {"bytes=131172-", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have replaced the file, so the original goes back before the part is
    // stored.
    faults_.Put("/m/f.bin", file_);
    ASSERT_EQ(InterruptedAttempt(kCut), kCut);
    c.arrange();
    faults_.ClearRequests();
    Outcome out = Download(Url(), true);
    EXPECT_EQ(out.bytes, *c.expected);
    std::vector<std::string> ranges;
    for (const auto& r : faults_.Requests()) ranges.push_back(r.range);
    EXPECT_EQ(ranges, c.ranges);
    if (c.ranges.size() == 1) {  // a whole body in place of the tail counts from zero, not from the stored part
      for (size_t i = 1; i < out.progress.size(); ++i) EXPECT_GE(out.progress[i].first, out.progress[i - 1].first);
    }
    ExpectNoFilesLeft();
  }
  // Without a strong validator the server cannot tell a change, not even one of the same length:
  // the stored part is never continued and the file is fetched whole, in one request.
  const Bytes sameLength = RandomBytes(file_.size(), 77);
  // Each case stores a part, swaps the file for the replacement and resumes. The last one swaps in
  // the same bytes: a weak ETag rules out continuing even when the file has not changed.
  struct Unvalidated {
    const char* name;
    tools::Validators validators;
    const Bytes* replacement;
  } unvalidated[] = {
      {"no validator, same length", tools::Validators::kNone, &sameLength},
      {"weak ETag, same length", tools::Validators::kWeak, &sameLength},
      {"no validator, longer file", tools::Validators::kNone, &changed},
      {"weak ETag, file unchanged", tools::Validators::kWeak, &file_},
  };
  for (const auto& c : unvalidated) {
    SCOPED_TRACE(c.name);
    // Set before the interrupted attempt, because the validator in that answer decides what is
    // written beside the stored part.
    faults_.SetValidators(c.validators);
    faults_.Put("/m/f.bin", file_);
    ASSERT_EQ(InterruptedAttempt(kCut), kCut);
    const std::string total = ReadText(Tmp("TottleLen"));
    EXPECT_EQ(std::count(total.begin(), total.end(), '\n'), 1);  // digest and length, no validator
    faults_.Put("/m/f.bin", *c.replacement);
    faults_.ClearRequests();
    Outcome out = Download(Url(), true);
    EXPECT_EQ(out.bytes, *c.replacement);
    ASSERT_EQ(faults_.Requests().size(), 1u);
    EXPECT_EQ(faults_.Requests()[0].range, "");
    ExpectNoFilesLeft();
  }
}

TEST_F(DownLoadManagerTest, NonResumableDownloadDeletesTheTemporaryFileButNotSideFiles) {
  InterruptedAttempt(2 * 65536 + 100);
  // A stall at 0 lets no body byte arrive, and the client is not polled before the checks, so they
  // show what HttpDownLoad itself did to the files.
  faults_.SetFault("/m/f.bin", {FaultKind::kStall, 0, 0, 0});
  Outcome out;
  Start(out, Url(), false);
  EXPECT_FALSE(fs::exists(Tmp()));
  EXPECT_TRUE(fs::exists(Tmp("DownloadedLen")));
  EXPECT_TRUE(fs::exists(Tmp("TottleLen")));
  EXPECT_TRUE(manager_->AbortDownLoad(Url()));
}

// Once a batch is on disk AbortDownLoad refuses, while the request's own Abort() still stops the
// transfer. Neither way of aborting calls a completion or failure handler.
TEST_F(DownLoadManagerTest, AbortWorksUntilTheFirstBatchIsStored) {
  Outcome early;
  Start(early, Url(), true);
  // No polling comes between starting and aborting, so nothing is stored yet. The second call
  // finds nothing left to abort and returns false.
  EXPECT_TRUE(manager_->AbortDownLoad(Url()));
  EXPECT_FALSE(manager_->AbortDownLoad(Url()));

  faults_.SetFault("/m/f.bin", {FaultKind::kStall, 3 * 65536, 0, 1});
  Outcome late;
  auto request = Start(late, Url(), true);
  ASSERT_TRUE(client_->RunUntil([&] { return fs::exists(Tmp("DownloadedLen")); }, 10s));
  EXPECT_FALSE(manager_->AbortDownLoad(Url()));
  request->Abort();
  client_->Poll();
  EXPECT_FALSE(early.Ended());
  EXPECT_FALSE(late.Ended());
}

TEST_F(DownLoadManagerTest, OneTemporaryFileHasOneWriterAtATime) {
  faults_.Put("/other/f.bin", RandomBytes(1000, 2));
  engine::Engine frames(std::make_shared<engine::ManualClock>());
  Outcome first;
  Start(first, Url(), false);
  // A second writer is refused without a throw: its onFiled runs from the next frame, once,
  // with its own URL; nothing of it is sent or kept.
  struct Refused {
    std::string url;
    bool resume;
  };
  // The first is another URL with the same last segment, the second the same URL with resume on.
  // Both would write f.bin, which the running download holds.
  for (const Refused& r : {Refused{Url("/other/f.bin"), false}, Refused{Url(), true}}) {
    SCOPED_TRACE(r.url);
    Outcome second;
    std::vector<std::string> failedUrls;
    std::shared_ptr<http::HttpRequest> request;
    ASSERT_NO_THROW(request = manager_->HttpDownLoad(
                        r.url, [&](const std::string&, const Bytes&) { ++second.completed; },
                        [&](const std::string& u) { failedUrls.push_back(u); }, nullptr, "abc", r.resume));
    ASSERT_NE(request, nullptr);
    // The caller gets a request object even when refused, but one that was never sent.
    EXPECT_EQ(request->State(), http::HttpRequestState::Initial);
    EXPECT_TRUE(failedUrls.empty()) << "not from inside HttpDownLoad";
    frames.Tick();
    EXPECT_EQ(failedUrls, std::vector<std::string>{r.url});
    EXPECT_EQ(second.completed, 0);
  }
  EXPECT_EQ(manager_->DownLoading().size(), 1u);
  ASSERT_TRUE(client_->RunUntil([&] { return first.Ended(); }, 10s));
  EXPECT_EQ(first.bytes, file_);
  EXPECT_EQ(faults_.Requests().size(), 1u);
  EXPECT_EQ(Download(Url("/other/f.bin"), false).bytes, RandomBytes(1000, 2));
  // An aborted download frees its file too.
  Start(first, Url(), false)->Abort();
  EXPECT_EQ(Download(Url(), false).bytes, file_);
  // A refusal still queued when its manager goes is not reported.
  Outcome inFlight;
  // Holds f.bin so that the next call is refused; no frame passes before NewRun() destroys the
  // manager with that refusal still queued.
  Start(inFlight, Url(), false);
  std::vector<std::string> late;
  manager_->HttpDownLoad(Url(), nullptr, [&](const std::string& u) { late.push_back(u); }, nullptr, "", false);
  NewRun();
  frames.Tick();
  EXPECT_TRUE(late.empty());
}

TEST_F(DownLoadManagerTest, UrlsWithTheSameLastSegmentShareTheStoredPart) {
  faults_.Put("/other/f.bin", file_);
  const int64_t stored = InterruptedAttempt(2 * 65536 + 100);
  faults_.ClearRequests();
  // The stored part is looked up by the last segment and not by the URL, so 131172 bytes from
  // /m/f.bin begin the download of /other/f.bin. Both paths serve the same bytes, so the joined
  // file still compares equal.
  EXPECT_EQ(Download(Url("/other/f.bin"), true).bytes, file_);
  EXPECT_EQ(faults_.Requests().at(0).range, "bytes=" + std::to_string(stored) + "-");
}

TEST_F(DownLoadManagerTest, RefusesUrlsWithoutAFileNameAndReportsFileErrors) {
  // The last segments are empty, ".." and ".", none of them usable as a file name. The throw comes
  // from the call itself, and the manager keeps no entry for it.
  for (const char* path : {"/m/", "/m/..", "/m/."}) {
    SCOPED_TRACE(path);
    Outcome out;
    EXPECT_THROW(Start(out, Url(path), true), std::invalid_argument);
  }
  EXPECT_TRUE(manager_->DownLoading().empty());
  // A directory where the temporary file belongs: storing the first batch fails.
  fs::create_directories(Tmp() / "blocker");
  // The child directory matters: std::filesystem::remove deletes an empty directory but not a
  // filled one, so a plain remove cannot clear this obstacle.
  Outcome out = Download(Url(), false);
  EXPECT_EQ(out.failed, 1);
}

}  // namespace
}  // namespace hotshell
