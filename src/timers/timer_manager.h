// TimerManager: the registered time lines, updated once per frame by the root component (before
// the socket client's dispatch).
//
// Owner: SingleManager, for the life of the process; reached through Singleton(). The static
// operations act on that instance and throw std::logic_error when no registry instance exists
// (before SingleManager::Init). The instance members do the same work on any instance.
// Thread: main thread (debug builds check it at Update and at every static operation). Nothing is
// locked.
// Failures: a line's callback that throws is logged by the line; unregistering a line or id that
// is not registered does nothing.
// Cost: registering, finding and unregistering a line are O(1) on average (one open-addressing
// index by id beside the list; a line itself records how often it is listed, so nothing is looked
// up by line), with no allocation beyond the line (and the list's and index's growth); Update walks the list once and removes
// what it drops in one pass. A line's id is indexed when it is registered (Init on a registered
// line with another id is not seen by FindLine). A line is listed by one manager at a time:
// AddLine throws std::invalid_argument for a line that another manager lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "timers/line_id_index.h"
#include "timers/time_line.h"

namespace hotshell {

class TimerManager {
 public:
  // The registry's instance (SingleManager::Init sets it); null before.
  static TimerManager* Singleton();
  static void SetSingleton(TimerManager* instance);

  // Does nothing: the manager needs no set-up.
  void Init() {}
  // One step of every line, last registered first (see UpdateLines).
  void Update();

  // Static operations on the registry's instance.
  static void Clear();
  static void Register(std::shared_ptr<TimeLine> timeLine);
  static std::shared_ptr<TimeLine> Register(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t duration,
                                            bool useRealTime, bool useMillisecond, TimeCallback callback);
  // A countdown of `duration` whole seconds.
  static std::shared_ptr<TimeLine> Register(int64_t duration, TimeCallback callback, bool useRealTime);
  // A countdown of `duration` milliseconds of scaled game time.
  static std::shared_ptr<TimeLine> RegisterMsec(int64_t duration, TimeCallback callback);
  // A line in whole seconds between two dates.
  static std::shared_ptr<TimeLine> Register(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t endDate,
                                            TimeCallback callback, bool useRealTime);
  // A never-ending line of scaled game time that calls `callback` at once and then every
  // `interval` seconds; returns its id.
  static uint64_t RegisterPermanent(int interval, std::function<void()> callback);
  static std::shared_ptr<TimeLine> GetTimerLine(uint64_t lineId);
  static void UnRegister(const std::shared_ptr<TimeLine>& timeLine);
  static void UnRegister(uint64_t lineId);

  // The same operations on this instance.
  // Removes every line. Their callbacks go with them: a removed line that script code still holds
  // then keeps no script delegate, and so no script domain, alive (a module being replaced).
  void ClearLines();
  void AddLine(std::shared_ptr<TimeLine> timeLine);
  // Returns the registered line of `lineId` unchanged when there is one (0 picks a fresh id),
  // otherwise creates, appends and returns a new line.
  std::shared_ptr<TimeLine> RegisterLine(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t duration,
                                         bool useRealTime, bool useMillisecond, TimeCallback callback);
  uint64_t RegisterPermanentLine(int interval, std::function<void()> callback);
  std::shared_ptr<TimeLine> FindLine(uint64_t lineId) const;
  // Marks a registered line destroyed; the next Update removes it without a callback.
  void UnRegisterLine(const std::shared_ptr<TimeLine>& timeLine);
  void UnRegisterLine(uint64_t lineId);
  const std::vector<std::shared_ptr<TimeLine>>& lines() const { return timeLines; }

 private:
  static TimerManager& Instance();
  // Drops one occurrence of line from the index (the list entry is the caller's).
  void Unindex(TimeLine* line);
  // Counts one more listing of line and indexes it under its id at the first.
  void Index(TimeLine* line);
  // The next candidate fresh id: not 0. Cheap (no call to the random source per id).
  uint64_t NextId();
  // A fresh line id, not registered now, with its index entry made (empty, for AddLine to fill).
  uint64_t FreshEntry();

  std::vector<std::shared_ptr<TimeLine>> timeLines;
  // The first listed line of each id it had when registered; further lines of the same id follow
  // it through TimeLine::next_same_id_, in registration order.
  LineIdIndex ids_;
  uint64_t next_id_seed_ = 0;  // state of NextId (0 until the first fresh id)
  int walking_ = 0;  // Update calls in progress (a callback may call Update again)
};

}  // namespace hotshell
