#include "hotfix/bindings/timer_bindings.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "hotfix/script_value_marshal.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"
#include "platform/runtime/script_type.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

using runtime::ScriptError;
using runtime::ScriptErrorKind;

// What a script TimeLine's m_Handle points at.
struct LineBox {
  std::shared_ptr<TimeLine> line;
};

TimeLine& LineOf(int64_t handle) {
  if (handle == 0) throw std::invalid_argument("the TimeLine object has been released");
  return *reinterpret_cast<LineBox*>(static_cast<intptr_t>(handle))->line;
}

// A script function added to a line as its callback. It hands script code the line's script
// object, whose address it keeps in a weak handle of its own: a fire costs no lookup while script
// code keeps the object alive (and one lookup after the object was collected).
class ScriptTimeCallback {
 public:
  explicit ScriptTimeCallback(runtime::ScriptDelegate script) : script_(std::move(script)) {}
  ~ScriptTimeCallback() {
    if (line_object_ != 0) mono_gchandle_free(line_object_);
  }
  ScriptTimeCallback(const ScriptTimeCallback&) = delete;
  ScriptTimeCallback& operator=(const ScriptTimeCallback&) = delete;

  const runtime::ScriptDelegate& script() const { return script_; }
  void Fire(TimeLine& line);

 private:
  runtime::ScriptDelegate script_;
  uint32_t line_object_ = 0;  // weak handle of the script object of the one line this serves
};

// The script object of each line per domain, held weakly so script code decides its life. A
// live object keeps its line alive, so a line's address is not reused while its entry is valid.
struct ScriptLines {
  struct KeyHash {
    size_t operator()(const std::pair<MonoDomain*, const TimeLine*>& k) const {
      return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second);
    }
  };
  std::unordered_map<std::pair<MonoDomain*, const TimeLine*>, uint32_t, KeyHash> weak;  // GC weak handles
  size_t sweepAt = 64;  // map size at which entries of collected objects are dropped
};

ScriptLines& Lines() {
  static ScriptLines* lines = new ScriptLines();  // main thread only
  return *lines;
}

MonoObject* ScriptLineOf(runtime::ScriptDomain& domain, const std::shared_ptr<TimeLine>& line) {
  ScriptLines& lines = Lines();
  auto key = std::make_pair(domain.Raw(), static_cast<const TimeLine*>(line.get()));
  auto it = lines.weak.find(key);
  if (it != lines.weak.end()) {
    if (MonoObject* alive = mono_gchandle_get_target(it->second)) return alive;
    mono_gchandle_free(it->second);
    lines.weak.erase(it);
  }
  if (lines.weak.size() >= lines.sweepAt) {
    std::erase_if(lines.weak, [](const auto& entry) {
      if (mono_gchandle_get_target(entry.second) != nullptr) return false;
      mono_gchandle_free(entry.second);
      return true;
    });
    lines.sweepAt = std::max<size_t>(64, 2 * lines.weak.size());
  }
  auto* box = new LineBox{line};
  MonoObject* obj = NewShellHandle(domain, "TimeLine", static_cast<int64_t>(reinterpret_cast<intptr_t>(box)));
  lines.weak[key] = mono_gchandle_new_weakref(obj, false);
  return obj;
}

void ScriptTimeCallback::Fire(TimeLine& line) {
  MonoObject* obj = line_object_ != 0 ? mono_gchandle_get_target(line_object_) : nullptr;
  if (obj == nullptr) {
    if (std::shared_ptr<TimeLine> shared = line.weak_from_this().lock()) {
      obj = ScriptLineOf(*script_.Domain(), shared);
      if (line_object_ != 0) mono_gchandle_free(line_object_);
      line_object_ = mono_gchandle_new_weakref(obj, false);
    }
  }
  script_.InvokeNative<void>(obj);
}

// The shell callback that calls a script callback; RemoveCallback recognises script callbacks
// among a line's callbacks by this type.
struct FireScript {
  ScriptTimeCallback* script;
  void operator()(TimeLine& line) const { script->Fire(line); }
};

// A script callback and the shell callback that calls it, made in one allocation: the line's
// callback list holds the shell callback, which shares the ownership of the pair.
struct ScriptTimeEntry {
  explicit ScriptTimeEntry(runtime::ScriptDelegate d) : script(std::move(d)), call(FireScript{&script}) {}
  ScriptTimeCallback script;
  const std::function<void(TimeLine&)> call;
};

std::shared_ptr<runtime::ScriptDomain> RequireDomain() {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no script domain");
  return domain->shared_from_this();
}

TimerManager& Manager() {
  TimerManager* manager = TimerManager::Singleton();
  if (manager == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no TimerManager");
  return *manager;
}

// TimerManager

MonoBoolean HasInstance() { return TimerManager::Singleton() != nullptr; }

MonoObject* RegisterLine(uint64_t lineId, int64_t currentDate, int64_t beginDate, int64_t duration,
                         MonoBoolean useRealTime, MonoBoolean useMillisecond, MonoObject* callback) {
  TimerManager& manager = Manager();
  auto domain = RequireDomain();
  TimeCallback native;
  if (callback != nullptr) {
    static const runtime::DelegateKind kTimeCallback{{"TimeLine"}, ""};
    runtime::ScriptDelegate d = runtime::ScriptDelegate::FromManaged(domain, callback);
    d.CheckKind(kTimeCallback, runtime::ScriptDelegate::KindLifetime::kLasting);
    auto entry = std::make_shared<ScriptTimeEntry>(std::move(d));
    native = TimeCallback(entry, &entry->call);
  }
  // An id that is registered already returns that line without adding the callback.
  std::shared_ptr<TimeLine> line =
      manager.RegisterLine(lineId, currentDate, beginDate, duration, useRealTime != 0, useMillisecond != 0, native);
  return ScriptLineOf(*domain, line);
}

void UnRegisterLine(int64_t handle) {
  if (handle == 0) return;
  Manager().UnRegisterLine(reinterpret_cast<LineBox*>(static_cast<intptr_t>(handle))->line);
}

void UnRegisterId(uint64_t lineId) { Manager().UnRegisterLine(lineId); }

void Clear() { Manager().ClearLines(); }

// TimeLine

// Runs on the script finalizer thread. The box may hold the last reference to its line, whose
// callbacks hold script delegates that must be released on the main thread, and the main thread
// may still be inside a call on this box: the box is deleted on the main loop.
void Release(int64_t handle) {
  auto* box = reinterpret_cast<LineBox*>(static_cast<intptr_t>(handle));
  if (!engine::MainThreadDispatcher::PostToCurrent([box] { delete box; })) {
    delete box;  // no frame loop any more
  }
}

void SetCallbackInterval(int64_t handle, int32_t value) { LineOf(handle).SetCallbackInterval(value); }

int64_t GetCountdown(int64_t handle) { return LineOf(handle).Countdown(); }

MonoBoolean IsEnd(int64_t handle) { return LineOf(handle).IsEnd(); }

void RemoveCallback(int64_t handle, MonoObject* callback) {
  TimeLine& line = LineOf(handle);
  if (callback == nullptr) return;
  auto domain = RequireDomain();
  // Object.Equals, dispatched to the delegate's own override.
  runtime::ScriptMethod equals(mono_class_get_method_from_name(mono_get_object_class(), "Equals", 1));
  std::shared_ptr<const std::vector<TimeCallback>> list = line.Callbacks();
  if (!list) return;
  // The last one added with an equal delegate goes, as a multicast removal takes it.
  for (auto it = list->rbegin(); it != list->rend(); ++it) {
    const FireScript* fire = (*it)->target<FireScript>();
    if (fire == nullptr) continue;  // a shell callback
    void* args[1] = {callback};
    MonoObject* same = domain->Invoke(equals, fire->script->script().Object(), args);
    if (same != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(same))) {
      line.RemoveCallback(*it);
      return;
    }
  }
}

// The members script code reads and drives a line by (the line's own semantics, timers/).
uint64_t GetLineId(int64_t h) { return LineOf(h).LineId(); }
int64_t GetBeginDate(int64_t h) { return LineOf(h).BeginDate(); }
int64_t GetDuration(int64_t h) { return LineOf(h).Duration(); }
int64_t GetEndDate(int64_t h) { return LineOf(h).EndDate(); }
float GetElapseTime(int64_t h) { return LineOf(h).ElapseTime(); }
MonoBoolean GetDestroyed(int64_t h) { return LineOf(h).Destroyed(); }
int64_t GetCurrentDate(int64_t h) { return LineOf(h).CurrentDate(); }
void SetCurrentDate(int64_t h, int64_t value) { LineOf(h).SetCurrentDate(value); }
int32_t GetCallbackInterval(int64_t h) { return LineOf(h).CallbackInterval(); }
int64_t GetClockwise(int64_t h) { return LineOf(h).Clockwise(); }
void Pause(int64_t h) { LineOf(h).Pause(); }
void Resume(int64_t h) { LineOf(h).Resume(); }
void Reset(int64_t h) { LineOf(h).Reset(); }
void Destroy(int64_t h) { LineOf(h).Destroy(); }

MonoObject* GetTimerLine(uint64_t lineId) {
  std::shared_ptr<TimeLine> line = Manager().FindLine(lineId);
  return line ? ScriptLineOf(*RequireDomain(), line) : nullptr;
}

// A never-ending line that calls `callback` at once and then every `interval` seconds.
uint64_t RegisterPermanent(int32_t interval, MonoObject* callback) {
  TimerManager& manager = Manager();
  std::function<void()> native;
  if (callback != nullptr) {
    runtime::ScriptDelegate d = runtime::ScriptDelegate::FromManaged(RequireDomain(), callback);
    native = d.AsFunction<void()>();
  }
  return manager.RegisterPermanentLine(interval, std::move(native));
}

}  // namespace

void BindTimerManager() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&HasInstance>("TimerManager::HasInstance"),
      runtime::Bind<&RegisterLine>("TimerManager::RegisterLine"),
      runtime::Bind<&UnRegisterLine>("TimerManager::UnRegisterLine"),
      runtime::Bind<&UnRegisterId>("TimerManager::UnRegisterId"),
      runtime::Bind<&Clear>("TimerManager::Clear"),
      runtime::Bind<&GetTimerLine>("TimerManager::GetTimerLine"),
      runtime::Bind<&RegisterPermanent>("TimerManager::RegisterPermanent"),
  });
}

void BindTimeLine() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&Release>("TimeLine::Release"),
      runtime::Bind<&SetCallbackInterval>("TimeLine::SetCallbackInterval"),
      runtime::Bind<&GetCountdown>("TimeLine::GetCountdown"),
      runtime::Bind<&IsEnd>("TimeLine::IsEnd"),
      runtime::Bind<&RemoveCallback>("TimeLine::RemoveCallback"),
      runtime::Bind<&GetLineId>("TimeLine::GetLineId"),
      runtime::Bind<&GetBeginDate>("TimeLine::GetBeginDate"),
      runtime::Bind<&GetDuration>("TimeLine::GetDuration"),
      runtime::Bind<&GetEndDate>("TimeLine::GetEndDate"),
      runtime::Bind<&GetElapseTime>("TimeLine::GetElapseTime"),
      runtime::Bind<&GetDestroyed>("TimeLine::GetDestroyed"),
      runtime::Bind<&GetCurrentDate>("TimeLine::GetCurrentDate"),
      runtime::Bind<&SetCurrentDate>("TimeLine::SetCurrentDate"),
      runtime::Bind<&GetCallbackInterval>("TimeLine::GetCallbackInterval"),
      runtime::Bind<&GetClockwise>("TimeLine::GetClockwise"),
      runtime::Bind<&Pause>("TimeLine::PauseLine"),
      runtime::Bind<&Resume>("TimeLine::ResumeLine"),
      runtime::Bind<&Reset>("TimeLine::ResetLine"),
      runtime::Bind<&Destroy>("TimeLine::DestroyLine"),
  });
}

}  // namespace hotshell
