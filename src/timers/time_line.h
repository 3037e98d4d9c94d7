// TimeLine: one frame-driven timer. It runs from a begin date to an end date, tracks a current
// date that advances with an engine clock (real time since start, or scaled game time), calls its
// callback every interval and once at the end, and can be paused.
//
// Dates, durations and intervals are signed 64-bit counts of whole seconds, or of milliseconds in
// millisecond mode; a line only adds elapsed time to the caller's dates.
// Owner: shared — TimerManager holds registered lines, script handles may hold them too. A line is
// listed by at most one manager at a time.
// Thread: main thread. Callback additions and removals replace the whole list, so a list being
// invoked is never changed under it.
// Failures: a callback that throws is logged as an exception and the line goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hotshell {

class TimeLine;
class TimerManager;

// One callback of a line. Callbacks are identified by this pointer, so RemoveCallback removes
// exactly the one that was added.
using TimeCallback = std::shared_ptr<const std::function<void(TimeLine&)>>;
TimeCallback MakeTimeCallback(std::function<void(TimeLine&)> fn);

class TimeLine : public std::enable_shared_from_this<TimeLine> {
 public:
  TimeLine(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t duration, bool useRealTime,
           bool useMillisecond, TimeCallback callback);
  TimeLine(const TimeLine&) = delete;
  TimeLine& operator=(const TimeLine&) = delete;

  // Stores id, dates and modes, adds `callback`, sets EndDate = beginDate + duration, anchors the
  // elapsed time at the clock's reading now and clears the end, pause and destroyed flags.
  // Interval and tick date are left as they are.
  void Init(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t duration, bool useRealTime,
            bool useMillisecond, TimeCallback callback);

  uint64_t LineId() const { return LineId_; }
  int64_t BeginDate() const { return BeginDate_; }
  int64_t Duration() const { return Duration_; }
  int64_t EndDate() const { return EndDate_; }
  float ElapseTime() const { return ElapseTime_; }
  bool Destroyed() const { return Destroyed_; }

  // The anchored date plus the elapsed time of the last update, truncated to the line's unit.
  int64_t CurrentDate() const;
  // Re-anchors the line at `value`, now.
  void SetCurrentDate(int64_t value);
  int CallbackInterval() const { return m_CallbackInterval; }
  // Stores the interval (0 for 0 or less), calls the callback once at once, and starts the ticks
  // from the current date.
  void SetCallbackInterval(int value);
  int64_t Countdown() const;
  int64_t Clockwise() const;
  bool IsEnd() const { return CurrentDate() >= EndDate_; }

  void Pause() { m_Pause = true; }
  void Resume() { m_Pause = false; }
  bool IsPaused() const { return m_Pause; }
  // Restarts the elapsed time and the ticks from the anchored date, unpauses, calls the callback.
  void Reset();
  void AddCallback(TimeCallback callback);
  void RemoveCallback(const TimeCallback& callback);
  size_t CallbackCount() const;
  // The callbacks as they are now, in the order they were added (null: none).
  std::shared_ptr<const std::vector<TimeCallback>> Callbacks() const;
  void ClearCallbacks();
  void Destroy() { Destroyed_ = true; }

  // One step: elapsed time, then at most one tick, or the end callback once.
  void Update();

  // What the script bindings keep with a listed line (its script objects, so that a line found
  // again is the same object). The line owns it, and the manager that lists the line drops it when
  // the line leaves its list, so what it holds lives no longer than the registration.
  class Attachment {
   public:
    virtual ~Attachment() = default;
  };
  Attachment* GetAttachment() const { return attachment_.get(); }
  void SetAttachment(std::unique_ptr<Attachment> attachment) { attachment_ = std::move(attachment); }
  // Whether a TimerManager lists the line now.
  bool Listed() const { return listed_ > 0; }

 private:
  friend class TimerManager;
  using CallbackList = std::vector<TimeCallback>;
  // Reading of the line's clock now, in seconds.
  float ClockNow() const;
  float FrameDelta() const;
  void CallbackFun();

  uint64_t LineId_ = 0;
  int64_t m_CurrentDate = 0;
  int64_t BeginDate_ = 0;
  int64_t Duration_ = 0;
  // A line's only callback sits in single_ (no list is made for it); two or more are in
  // Callback_, which is replaced as a whole. At most one of the two is set.
  TimeCallback single_;
  std::shared_ptr<const CallbackList> Callback_;
  int64_t EndDate_ = 0;
  float m_RealTime = 0;
  float ElapseTime_ = 0;
  int m_CallbackInterval = 0;
  int64_t m_CallbackDate = 0;
  bool m_EndCalled = false;
  bool m_UseRealTime = false;
  bool m_UseMillisecond = false;
  bool m_Pause = false;
  bool Destroyed_ = false;

  // Kept by the TimerManager that lists the line: how many times it is in the list, the id it was
  // indexed under, and the next line indexed under the same id (registration order).
  const TimerManager* manager_ = nullptr;
  uint32_t listed_ = 0;
  uint64_t indexed_id_ = 0;
  TimeLine* next_same_id_ = nullptr;
  std::unique_ptr<Attachment> attachment_;
};

}  // namespace hotshell
