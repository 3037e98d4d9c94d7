#include "timers/timer_manager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "util/tools.h"
#include "platform/engine/main_thread.h"

namespace hotshell {

[[gnu::hot]] void TimerManager::Update() {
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
  // Taken out first: what the callbacks and attachments release may not reach this list.
  std::vector<std::shared_ptr<TimeLine>> lines;
  lines.swap(timeLines);
  ids_.Clear();
  for (const auto& line : lines) {
    if (!line) continue;
    line->ClearCallbacks();
    line->manager_ = nullptr;
    line->listed_ = 0;
    line->next_same_id_ = nullptr;
    line->attachment_.reset();
  }
  // Keep the list's storage for the lines to come (unless a release above listed new ones).
  lines.clear();
  if (timeLines.empty()) timeLines.swap(lines);
}

void TimerManager::AddLine(std::shared_ptr<TimeLine> timeLine) {
  if (timeLine) {
    if (timeLine->manager_ != nullptr && timeLine->manager_ != this) {
      throw std::invalid_argument("the TimeLine is registered with another TimerManager");
    }
    TimeLine* line = timeLine.get();
    timeLines.push_back(std::move(timeLine));
    try {
      Index(line);
    } catch (...) {
      timeLines.pop_back();
      throw;
    }
    return;
  }
  timeLines.push_back(nullptr);
}

void TimerManager::Index(TimeLine* line) {
  if (line->listed_++ > 0) return;
  line->manager_ = this;
  line->indexed_id_ = line->LineId();
  line->next_same_id_ = nullptr;
  auto [head, inserted] = ids_.Insert(line->indexed_id_, line);
  if (inserted) return;
  if (*head == nullptr) {  // an entry that FreshEntry made for this line
    *head = line;
    return;
  }
  TimeLine* last = *head;
  while (last->next_same_id_ != nullptr) last = last->next_same_id_;
  last->next_same_id_ = line;
}

void TimerManager::Unindex(TimeLine* line) {
  if (line->manager_ != this || line->listed_ == 0 || --line->listed_ > 0) return;
  line->manager_ = nullptr;
  if (TimeLine** head = ids_.Find(line->indexed_id_)) {
    TimeLine** link = head;
    while (*link != nullptr && *link != line) link = &(*link)->next_same_id_;
    if (*link == line) *link = line->next_same_id_;
    if (*head == nullptr) ids_.Erase(line->indexed_id_);
  }
  line->next_same_id_ = nullptr;
  line->attachment_.reset();
}

std::shared_ptr<TimeLine> TimerManager::RegisterLine(uint64_t lineId, int64_t currentDate, int64_t beginDate,
                                                     int64_t duration, bool useRealTime, bool useMillisecond,
                                                     TimeCallback callback) {
  // A fresh id gets its (empty) index entry at once, which AddLine fills.
  const bool fresh = lineId == 0;
  if (fresh) {
    lineId = FreshEntry();
  } else if (std::shared_ptr<TimeLine> existing = FindLine(lineId)) {
    return existing;
  }
  try {
    auto line = std::make_shared<TimeLine>(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond,
                                           std::move(callback));
    AddLine(line);
    return line;
  } catch (...) {
    TimeLine** head = fresh ? ids_.Find(lineId) : nullptr;
    if (head != nullptr && *head == nullptr) ids_.Erase(lineId);
    throw;
  }
}

uint64_t TimerManager::RegisterPermanentLine(int interval, std::function<void()> callback) {
  TimeCallback wrapper;
  if (callback) wrapper = MakeTimeCallback([callback = std::move(callback)](TimeLine&) { callback(); });
  std::shared_ptr<TimeLine> line =
      RegisterLine(0, 0, 0, std::numeric_limits<int64_t>::max(), false, false, std::move(wrapper));
  line->SetCallbackInterval(interval);
  return line->LineId();
}

uint64_t TimerManager::NextId() {
  // Seeded once from the random source; each id then is the 64-bit mix (a bijection) of the next
  // step of a Weyl sequence, so ids do not repeat for 2^64 calls and look random to callers.
  if (next_id_seed_ == 0) next_id_seed_ = Tools::GetGuidUI64() | 1;
  for (;;) {
    next_id_seed_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = next_id_seed_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    if (z != 0) return z;
  }
}

uint64_t TimerManager::FreshEntry() {
  // An id that is registered already (picked by a caller) is skipped.
  for (;;) {
    uint64_t id = NextId();
    if (ids_.Insert(id, nullptr).second) return id;
  }
}

std::shared_ptr<TimeLine> TimerManager::FindLine(uint64_t lineId) const {
  TimeLine* const* head = ids_.Find(lineId);
  if (head == nullptr) return nullptr;
  for (const TimeLine* line = *head; line != nullptr; line = line->next_same_id_) {
    // The list holds the line, so it is alive; hand out a share of the list's ownership.
    if (line->LineId() == lineId) return std::const_pointer_cast<TimeLine>(line->shared_from_this());
  }
  return nullptr;
}

void TimerManager::UnRegisterLine(const std::shared_ptr<TimeLine>& timeLine) {
  if (timeLine && timeLine->manager_ == this && timeLine->listed_ > 0) timeLine->Destroy();
}

void TimerManager::UnRegisterLine(uint64_t lineId) {
  if (std::shared_ptr<TimeLine> line = FindLine(lineId)) UnRegisterLine(line);
}

}  // namespace hotshell
