#include "timers/time_line.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "logging/log_utils.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace hotshell {

namespace {

// Two's-complement addition and subtraction: dates are the caller's, and extreme ones (the
// permanent line ends at the largest date) must wrap as plain 64-bit arithmetic, not overflow.
int64_t Add(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Sub(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }

// Truncation toward zero, saturating instead of overflowing.
template <typename Int>
Int Truncate(float v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<float>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  if (v <= static_cast<float>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return static_cast<Int>(v);
}

}  // namespace

TimeCallback MakeTimeCallback(std::function<void(TimeLine&)> fn) {
  if (!fn) return nullptr;
  return std::make_shared<const std::function<void(TimeLine&)>>(std::move(fn));
}

TimeLine::TimeLine(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t duration, bool useRealTime,
                   bool useMillisecond, TimeCallback callback) {
  Init(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond, std::move(callback));
}

void TimeLine::Init(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t duration, bool useRealTime,
                    bool useMillisecond, TimeCallback callback) {
  LineId_ = lineId;
  m_CurrentDate = currentDate;
  BeginDate_ = beginDate;
  Duration_ = duration;
  AddCallback(std::move(callback));
  m_UseRealTime = useRealTime;
  m_UseMillisecond = useMillisecond;
  EndDate_ = Add(beginDate, duration);
  m_RealTime = ClockNow();
  ElapseTime_ = 0;
  m_EndCalled = false;
  m_Pause = false;
  Destroyed_ = false;
}

float TimeLine::ClockNow() const {
  const engine::Time& time = engine::Time::Current();
  return static_cast<float>(m_UseRealTime ? time.realtimeSinceStartup() : time.time());
}

float TimeLine::FrameDelta() const {
  const engine::Time& time = engine::Time::Current();
  return m_UseRealTime ? time.unscaledDeltaTime() : time.deltaTime();
}

int64_t TimeLine::CurrentDate() const {
  int64_t elapsed = m_UseMillisecond ? Truncate<int64_t>(ElapseTime_ * 1000.0f) : Truncate<int32_t>(ElapseTime_);
  return Add(m_CurrentDate, elapsed);
}

void TimeLine::SetCurrentDate(int64_t value) {
  m_CurrentDate = value;
  m_RealTime = ClockNow();
  ElapseTime_ = 0;
}

void TimeLine::SetCallbackInterval(int value) {
  m_CallbackInterval = value > 0 ? value : 0;
  CallbackFun();
  m_CallbackDate = CurrentDate();
}

int64_t TimeLine::Countdown() const {
  int64_t cur = CurrentDate();
  return cur < EndDate_ ? Sub(EndDate_, cur) : 0;
}

int64_t TimeLine::Clockwise() const {
  int64_t cur = CurrentDate();
  return cur < EndDate_ ? Sub(cur, BeginDate_) : Duration_;
}

void TimeLine::Reset() {
  m_RealTime = ClockNow();
  ElapseTime_ = 0;
  m_CallbackDate = m_CurrentDate;
  m_Pause = false;
  CallbackFun();
}

void TimeLine::AddCallback(TimeCallback callback) {
  if (!callback) return;
  if (!single_ && !Callback_) {
    single_ = std::move(callback);
    return;
  }
  auto list = std::make_shared<CallbackList>();
  if (single_) {
    list->reserve(2);
    list->push_back(std::move(single_));
    single_ = nullptr;
  } else {
    list->reserve(Callback_->size() + 1);
    *list = *Callback_;
  }
  list->push_back(std::move(callback));
  Callback_ = std::move(list);
}

void TimeLine::RemoveCallback(const TimeCallback& callback) {
  if (single_) {
    if (single_ == callback) single_ = nullptr;
    return;
  }
  if (!Callback_) return;
  // A multicast removal takes out the last occurrence of the callback.
  auto it = std::find(Callback_->rbegin(), Callback_->rend(), callback);
  if (it == Callback_->rend()) return;
  auto list = std::make_shared<CallbackList>(*Callback_);
  list->erase(list->begin() + (std::distance(it, Callback_->rend()) - 1));
  Callback_ = list->empty() ? nullptr : std::shared_ptr<const CallbackList>(std::move(list));
}

void TimeLine::ClearCallbacks() {
  single_ = nullptr;
  Callback_ = nullptr;
}

size_t TimeLine::CallbackCount() const { return single_ ? 1 : Callback_ ? Callback_->size() : 0; }

std::shared_ptr<const std::vector<TimeCallback>> TimeLine::Callbacks() const {
  if (single_) return std::make_shared<const CallbackList>(1, single_);
  return Callback_;
}

void TimeLine::CallbackFun() {
  try {
    if (single_) {
      TimeCallback only = single_;  // kept while it runs, even if it removes itself
      (*only)(*this);
      return;
    }
    std::shared_ptr<const CallbackList> list = Callback_;  // the list as it is now
    if (!list) return;
    for (const TimeCallback& cb : *list) (*cb)(*this);
  } catch (...) {
    engine::Engine::ReportFailure("TimeLine callback", std::current_exception());
  }
}

void TimeLine::Update() {
  if (m_Pause) m_RealTime += FrameDelta();  // elapsed time stands still
  ElapseTime_ = ClockNow() - m_RealTime;
  int64_t cur = CurrentDate();
  if (cur >= EndDate_) {
    if (!m_EndCalled) {
      // Set before the call so that a callback that re-enters Update cannot end the line twice.
      m_EndCalled = true;
      CallbackFun();
    }
    return;
  }
  if (m_CallbackInterval >= 1 && Sub(cur, m_CallbackInterval) >= m_CallbackDate) {
    m_CallbackDate = Add(m_CallbackDate, m_CallbackInterval);
    CallbackFun();
  }
}

}  // namespace hotshell
