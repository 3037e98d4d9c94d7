#include "timers/timer_manager.h"

#include <algorithm>
#include <limits>

#include "util/tools.h"
#include "platform/engine/main_thread.h"

namespace hotshell {

void TimerManager::Update() {
  engine::MainThread::Check("TimerManager::Update");
  // From the last index down; lines appended by callbacks sit above the walk and wait for the next
  // frame. A line that leaves is first blanked in place, so that the indices of the entries still
  // to visit stay as they are, and the blanks are dropped in one pass when the walk ends.
  ++walking_;
  bool blanked = false;
  for (size_t i = timeLines.size(); i-- > 0;) {
    if (i >= timeLines.size()) continue;  // a callback cleared the list
    std::shared_ptr<TimeLine> line = timeLines[i];
    bool remove = true;
    if (line && !line->Destroyed()) {
      remove = line->IsEnd();  // ended by its previous update: one last silent update
      line->Update();
    }
    if (!remove) continue;
    // Remove this line itself: a callback may have changed the list under the walk.
    if (i < timeLines.size() && timeLines[i] == line) {
      timeLines[i] = nullptr;
      blanked = true;
    } else if (line) {
      auto it = std::find(timeLines.begin(), timeLines.end(), line);
      if (it == timeLines.end()) continue;
      *it = nullptr;
      blanked = true;
    }
    if (line) Unindex(line.get());
  }
  if (--walking_ == 0 && blanked) std::erase(timeLines, nullptr);
}

void TimerManager::ClearLines() {
  for (const auto& line : timeLines) {
    if (line) line->ClearCallbacks();
  }
  timeLines.clear();
  ids_.clear();
  members_.clear();
}

void TimerManager::AddLine(std::shared_ptr<TimeLine> timeLine) {
  if (timeLine) {
    Membership& member = members_[timeLine.get()];
    if (member.count++ == 0) member.id = timeLine->LineId();
    ids_[member.id].push_back(timeLine.get());
  }
  timeLines.push_back(std::move(timeLine));
}

void TimerManager::Unindex(const TimeLine* line) {
  auto member = members_.find(line);
  if (member == members_.end()) return;
  auto ids = ids_.find(member->second.id);
  if (ids != ids_.end()) {
    auto& lines = ids->second;
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it != lines.end()) lines.erase(it);
    if (lines.empty()) ids_.erase(ids);
  }
  if (--member->second.count == 0) members_.erase(member);
}

std::shared_ptr<TimeLine> TimerManager::RegisterLine(uint64_t lineId, int64_t currentDate, int64_t beginDate,
                                                     int64_t duration, bool useRealTime, bool useMillisecond,
                                                     TimeCallback callback) {
  if (lineId == 0) lineId = FreshId();
  if (std::shared_ptr<TimeLine> existing = FindLine(lineId)) return existing;
  auto line = std::make_shared<TimeLine>(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond,
                                         std::move(callback));
  AddLine(line);
  return line;
}

uint64_t TimerManager::RegisterPermanentLine(int interval, std::function<void()> callback) {
  uint64_t id = FreshId();
  TimeCallback wrapper;
  if (callback) wrapper = MakeTimeCallback([callback = std::move(callback)](TimeLine&) { callback(); });
  auto line = std::make_shared<TimeLine>(id, 0, 0, std::numeric_limits<int64_t>::max(), false, false, wrapper);
  AddLine(line);
  line->SetCallbackInterval(interval);
  return id;
}

uint64_t TimerManager::FreshId() {
  // Seeded once from the random source; each id then is the 64-bit mix (a bijection) of the next
  // step of a Weyl sequence, so ids do not repeat for 2^64 calls and look random to callers. An
  // id that is 0 or registered already (picked by a caller) is skipped.
  if (next_id_seed_ == 0) next_id_seed_ = Tools::GetGuidUI64() | 1;
  for (;;) {
    next_id_seed_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = next_id_seed_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    if (z != 0 && !ids_.contains(z)) return z;
  }
}

std::shared_ptr<TimeLine> TimerManager::FindLine(uint64_t lineId) const {
  auto it = ids_.find(lineId);
  if (it == ids_.end()) return nullptr;
  for (const TimeLine* line : it->second) {
    // The list holds the line, so it is alive; hand out a share of the list's ownership.
    if (line->LineId() == lineId) return std::const_pointer_cast<TimeLine>(line->shared_from_this());
  }
  return nullptr;
}

void TimerManager::UnRegisterLine(const std::shared_ptr<TimeLine>& timeLine) {
  if (timeLine && members_.contains(timeLine.get())) timeLine->Destroy();
}

void TimerManager::UnRegisterLine(uint64_t lineId) {
  if (std::shared_ptr<TimeLine> line = FindLine(lineId)) UnRegisterLine(line);
}

}  // namespace hotshell
