#include "runtime_test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_delegate.h"

namespace hotshell::runtime::testing {
namespace {

int g_destroyed_guards = 0;
std::atomic<bool> g_released{false};
std::atomic<int64_t> g_released_calls{0};
std::chrono::steady_clock::time_point g_release_deadline;

struct Guard {
  ~Guard() { ++g_destroyed_guards; }
};

int32_t Add(int32_t a, int32_t b) { return a + b; }

// The message picks the kind of C++ failure, so one binding covers the whole table of cases.
void Fail(MonoString* message) {
  Guard guard;
  std::string m = ToUtf8(message);
  if (m.starts_with("arg")) throw std::invalid_argument(m);
  if (m.starts_with("cast")) throw ScriptError(ScriptErrorKind::kInvalidCast, m);
  if (m.starts_with("int")) throw 42;
  throw std::runtime_error(m);
}

void CallBack(MonoObject* callback) {
  ScriptDelegate d = ScriptDelegate::FromManaged(ScriptDomain::Current()->shared_from_this(), callback);
  d.Call<void, std::string>(std::string("from native:"));
}

MonoString* Stack() { return NewString(ScriptDomain::CurrentStackTrace()); }

void DropDomain() { DroppableDomain().reset(); }

MonoBoolean Released() {
  g_released_calls.fetch_add(1);
  return g_released.load() || std::chrono::steady_clock::now() > g_release_deadline;
}

}  // namespace

void EnsureRuntime() {
  static bool started = false;
  if (started) return;
  ScriptRuntime::Init(TestRuntimeOptions());
  RegisterInternalCalls({
      Bind<&Add>("Fixture.Native::Add"),
      Bind<&Fail>("Fixture.Native::Fail"),
      Bind<&CallBack>("Fixture.Native::CallBack"),
      Bind<&Stack>("Fixture.Native::Stack"),
      Bind<&DropDomain>("Fixture.Native::DropDomain"),
      Bind<&Released>("Fixture.Native::Released"),
  });
  started = true;
}

std::shared_ptr<ScriptDomain> NewFixtureDomain(int version) {
  EnsureRuntime();
  auto domain = ScriptDomain::Create("fixture");
  domain->LoadAssemblyFile(std::string(HOTSHELL_TEST_FIXTURE_DIR) + "/v" + std::to_string(version) +
                               "/RuntimeFixture.dll",
                           AssemblyRole::kScript);
  return domain;
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int DestroyedGuards() { return g_destroyed_guards; }

void ArmRelease(std::chrono::seconds bound) {
  g_released.store(false);
  g_released_calls.store(0);
  g_release_deadline = std::chrono::steady_clock::now() + bound;
}
void Release() { g_released.store(true); }
int64_t ReleasedCalls() { return g_released_calls.load(); }

std::shared_ptr<ScriptDomain>& DroppableDomain() {
  static std::shared_ptr<ScriptDomain> domain;
  return domain;
}

}  // namespace hotshell::runtime::testing
