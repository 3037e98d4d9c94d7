#include "hotfix/bindings/timer_bindings.h"

#include <cstdint>
#include <utility>
#include <memory>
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
#include "platform/runtime/script_object_table.h"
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

// What the bindings keep per domain: one table that holds every script line object and timer
// callback the shell keeps for script code of that domain (no GC handle per line), and the
// TimeLine class's table of the domain and its handle field (looked up once).
struct DomainLines {
  std::shared_ptr<runtime::ScriptObjectTable> table;
  MonoVTable* vtable = nullptr;
  MonoClassField* handle = nullptr;
};

// The entry of domain, made at its first line; entries of domains that are gone are dropped.
const DomainLines& LinesOf(runtime::ScriptDomain& domain) {
  static auto* all = new std::vector<DomainLines>();  // main thread only; a few domains at most
  for (size_t i = 0; i < all->size();) {
    DomainLines& entry = (*all)[i];
    if (!entry.table->Alive()) {
      all->erase(all->begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (entry.table->RawDomain() == domain.Raw()) return entry;
    ++i;
  }
  MonoClass* klass = RequireClass(domain, "TimeLine");
  all->push_back({domain.ObjectTable(), RequireTable(domain, klass), RequireField(klass, "m_Handle")});
  return all->back();
}

// The script objects of a listed line, one per domain, held by the domain's table: a line that
// reaches script code again while it is listed is the same object. The manager drops this when
// the line leaves its list; an object that script code still holds then lives on as script code
// decides (its finalizer releases its share of the line).
class ScriptLineObjects : public TimeLine::Attachment {
 public:
  ~ScriptLineObjects() override {
    if (first_.table) first_.table->Remove(first_.slot);
    for (const Entry& e : others_) e.table->Remove(e.slot);
  }
  // The object of the table's domain, or null.
  MonoObject* Find(const runtime::ScriptObjectTable* table) const {
    if (first_.table.get() == table) return table->Get(first_.slot);
    for (const Entry& e : others_) {
      if (e.table.get() == table) return table->Get(e.slot);
    }
    return nullptr;
  }
  void Add(const std::shared_ptr<runtime::ScriptObjectTable>& table, MonoObject* obj) {
    Entry e{table, table->Add(obj)};
    if (!first_.table) {
      first_ = std::move(e);
    } else {
      others_.push_back(std::move(e));
    }
  }

 private:
  struct Entry {
    std::shared_ptr<runtime::ScriptObjectTable> table;
    uint32_t slot = 0;
  };
  Entry first_;  // nearly always the only one
  std::vector<Entry> others_;
};

// The script object that a TimeLine member call runs on, while it runs: a callback that the call
// makes (CallbackInterval set, Reset) gets that very object, also for a line that is not listed.
struct RunningCall {
  const TimeLine* line = nullptr;
  MonoObject* self = nullptr;
};
RunningCall g_running;  // main thread only

class RunningCallScope {
 public:
  RunningCallScope(const TimeLine& line, MonoObject* self) : saved_(g_running) { g_running = {&line, self}; }
  ~RunningCallScope() { g_running = saved_; }
  RunningCallScope(const RunningCallScope&) = delete;
  RunningCallScope& operator=(const RunningCallScope&) = delete;

 private:
  RunningCall saved_;
};

// The line's script object in domain: the one its table holds, else the one a running member
// call runs on, else a new one (kept by the table while the line is listed).
MonoObject* ScriptLineOf(runtime::ScriptDomain& domain, const std::shared_ptr<TimeLine>& line) {
  const DomainLines& lines = LinesOf(domain);
  auto* objects = static_cast<ScriptLineObjects*>(line->GetAttachment());
  if (objects != nullptr) {
    if (MonoObject* obj = objects->Find(lines.table.get())) return obj;
  }
  if (g_running.line == line.get() && g_running.self != nullptr &&
      mono_object_get_domain(g_running.self) == domain.Raw()) {
    return g_running.self;
  }
  runtime::DomainScope scope(domain.Raw());
  MonoObject* obj = CheckedNew(mono_object_new_specific(lines.vtable));
  auto box = std::make_unique<LineBox>(LineBox{line});
  auto identity = static_cast<int64_t>(reinterpret_cast<intptr_t>(box.get()));
  if (line->Listed()) {
    if (objects == nullptr) {
      auto made = std::make_unique<ScriptLineObjects>();
      objects = made.get();
      line->SetAttachment(std::move(made));
    }
    objects->Add(lines.table, obj);
  }
  // From here the object's finalizer releases the box.
  mono_field_set_value(obj, lines.handle, &identity);
  box.release();
  return obj;
}

// A script function added to a line as its callback, held in its domain's table. It hands script
// code the line's script object.
class ScriptTimeCallback {
 public:
  explicit ScriptTimeCallback(runtime::ScriptDelegate script) : script_(std::move(script)) {}

  const runtime::ScriptDelegate& script() const { return script_; }
  void Fire(TimeLine& line) const {
    MonoObject* obj = nullptr;
    if (auto* objects = static_cast<const ScriptLineObjects*>(line.GetAttachment())) {
      obj = objects->Find(script_.Table());
    }
    if (obj == nullptr) {
      if (std::shared_ptr<TimeLine> shared = line.weak_from_this().lock()) obj = ScriptLineOf(*script_.Domain(), shared);
    }
    script_.InvokeNative<void>(obj);
  }

 private:
  runtime::ScriptDelegate script_;
};

// The shell callback that calls a script callback; RemoveCallback recognises script callbacks
// among a line's callbacks by this type.
struct FireScript {
  const ScriptTimeCallback* script;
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
    runtime::ScriptDelegate d = runtime::ScriptDelegate::FromManaged(domain, callback, LinesOf(*domain).table);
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

void SetCallbackInterval(int64_t handle, MonoObject* self, int32_t value) {
  TimeLine& line = LineOf(handle);
  RunningCallScope running(line, self);
  line.SetCallbackInterval(value);
}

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
void Reset(int64_t h, MonoObject* self) {
  TimeLine& line = LineOf(h);
  RunningCallScope running(line, self);
  line.Reset();
}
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
    auto domain = RequireDomain();
    runtime::ScriptDelegate d = runtime::ScriptDelegate::FromManaged(domain, callback, LinesOf(*domain).table);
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
