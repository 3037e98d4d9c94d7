#include "timers/timer_manager.h"

#include <algorithm>
#include <limits>

#include "util/tools.h"

namespace hotshell {

void TimerManager::Update() {
  // From the last index down, so that removing the current entry leaves the ones still to visit
  // where they are; lines appended by callbacks sit above the walk and wait for the next frame.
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
      timeLines.erase(timeLines.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      auto it = std::find(timeLines.begin(), timeLines.end(), line);
      if (it != timeLines.end()) timeLines.erase(it);
    }
  }
}

void TimerManager::AddLine(std::shared_ptr<TimeLine> timeLine) { timeLines.push_back(std::move(timeLine)); }

std::shared_ptr<TimeLine> TimerManager::RegisterLine(uint64_t lineId, int64_t currentDate, int64_t beginDate,
                                                     int64_t duration, bool useRealTime, bool useMillisecond,
                                                     TimeCallback callback) {
  if (lineId == 0) lineId = Tools::GetGuidUI64();
  if (std::shared_ptr<TimeLine> existing = FindLine(lineId)) return existing;
  auto line = std::make_shared<TimeLine>(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond,
                                         std::move(callback));
  AddLine(line);
  return line;
}

uint64_t TimerManager::RegisterPermanentLine(int interval, std::function<void()> callback) {
  uint64_t id = Tools::GetGuidUI64();
  TimeCallback wrapper;
  if (callback) wrapper = MakeTimeCallback([callback = std::move(callback)](TimeLine&) { callback(); });
  auto line = std::make_shared<TimeLine>(id, 0, 0, std::numeric_limits<int64_t>::max(), false, false, wrapper);
  AddLine(line);
  line->SetCallbackInterval(interval);
  return id;
}

std::shared_ptr<TimeLine> TimerManager::FindLine(uint64_t lineId) const {
  for (const auto& line : timeLines) {
    if (line && line->LineId() == lineId) return line;
  }
  return nullptr;
}

void TimerManager::UnRegisterLine(const std::shared_ptr<TimeLine>& timeLine) {
  if (!timeLine) return;
  if (std::find(timeLines.begin(), timeLines.end(), timeLine) != timeLines.end()) timeLine->Destroy();
}

void TimerManager::UnRegisterLine(uint64_t lineId) {
  if (std::shared_ptr<TimeLine> line = FindLine(lineId)) UnRegisterLine(line);
}

}  // namespace hotshell
