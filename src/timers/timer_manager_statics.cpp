// The static operations of TimerManager act on the registry's instance (the slot the registry
// sets).
#include <stdexcept>

#include "timers/timer_manager.h"
#include "platform/engine/main_thread.h"
#include "util/instance_slot.h"

namespace hotshell {
namespace {

InstanceSlot<TimerManager> g_instance;

}  // namespace

[[gnu::hot]] TimerManager* TimerManager::Singleton() { return g_instance.Get(); }
void TimerManager::SetSingleton(TimerManager* instance) { g_instance.Set(instance); }

TimerManager& TimerManager::Instance() {
  engine::MainThread::Check("TimerManager");
  TimerManager* manager = Singleton();
  if (manager == nullptr) throw std::logic_error("TimerManager is used before SingleManager::Init");
  return *manager;
}

void TimerManager::Clear() { Instance().ClearLines(); }

void TimerManager::Register(std::shared_ptr<TimeLine> timeLine) { Instance().AddLine(std::move(timeLine)); }

std::shared_ptr<TimeLine> TimerManager::Register(uint64_t lineId, int64_t currentDate, int64_t beginDate,
                                                 int64_t duration, bool useRealTime, bool useMillisecond,
                                                 TimeCallback callback) {
  return Instance().RegisterLine(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond,
                                 std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::Register(int64_t duration, TimeCallback callback, bool useRealTime) {
  return Register(0, 0, 0, duration, useRealTime, false, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::RegisterMsec(int64_t duration, TimeCallback callback) {
  return Register(0, 0, 0, duration, false, true, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::Register(uint64_t lineId, int64_t currentDate, int64_t beginDate,
                                                 int64_t endDate, TimeCallback callback, bool useRealTime) {
  int64_t duration = static_cast<int64_t>(static_cast<uint64_t>(endDate) - static_cast<uint64_t>(beginDate));
  return Register(lineId, currentDate, beginDate, duration, useRealTime, false, std::move(callback));
}

uint64_t TimerManager::RegisterPermanent(int interval, std::function<void()> callback) {
  return Instance().RegisterPermanentLine(interval, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::GetTimerLine(uint64_t lineId) { return Instance().FindLine(lineId); }

void TimerManager::UnRegister(const std::shared_ptr<TimeLine>& timeLine) { Instance().UnRegisterLine(timeLine); }

void TimerManager::UnRegister(uint64_t lineId) { Instance().UnRegisterLine(lineId); }

}  // namespace hotshell
