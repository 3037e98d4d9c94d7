#include "platform/runtime/script_runtime.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>

#include "platform/runtime/main_thread_stack.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_error.h"

namespace hotshell::runtime {
namespace {

ScriptRuntime* g_runtime = nullptr;
std::thread::id g_runtime_thread;

bool SameOptions(const RuntimeOptions& a, const RuntimeOptions& b) {
  return a.mode == b.mode && a.interpreter_lib_dir == b.interpreter_lib_dir && a.debugger_port == b.debugger_port;
}

}  // namespace

ScriptRuntime& ScriptRuntime::Init(const RuntimeOptions& options) {
  if (g_runtime != nullptr) {
    if (!SameOptions(g_runtime->options_, options)) {
      throw ScriptError(ScriptErrorKind::kInvalidOperation,
                        "script runtime already started with other options (it starts once per process)");
    }
    return *g_runtime;
  }
  g_runtime = new ScriptRuntime(options);  // lives for the process: the runtime cannot restart
  return *g_runtime;
}

ScriptRuntime* ScriptRuntime::Get() { return g_runtime; }

ScriptRuntime& ScriptRuntime::Require() {
  if (g_runtime == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "script runtime not started");
  return *g_runtime;
}

ScriptRuntime::ScriptRuntime(const RuntimeOptions& options) : options_(options) {
  // Preemptive suspension: see the class comment. The caller's choice wins.
  setenv("MONO_THREADS_SUSPEND", "preemptive", /*overwrite=*/0);
  // A crash must not attach a debugger to the process or write dumps into the working directory.
  setenv("MONO_DEBUG", "no-gdb-backtrace", 0);

  if (options_.mode == ExecutionMode::kInterpreter) {
    if (options_.interpreter_lib_dir.empty()) {
      throw ScriptError(ScriptErrorKind::kInvalidOperation, "interpreter mode needs the interpreter corlib directory");
    }
    // The runtime's own profile, before the private directory replaces its root.
    const char* root = mono_assembly_getrootdir();
    const std::string installed = std::string(root != nullptr && *root != '\0' ? root : "/usr/lib") + "/mono/4.5";
    mono_set_dirs(options_.interpreter_lib_dir.c_str(), nullptr);
    // The framework assemblies beside the private corlib (System, System.Core ...) are strong-named
    // and looked up in a GAC that the private directory lacks: name the private profile first (so
    // its corlib wins) and the installed one after it.
    mono_set_assemblies_path((options_.interpreter_lib_dir + "/mono/4.5:" + installed).c_str());
    mono_jit_set_aot_mode(MONO_AOT_MODE_INTERP);
  } else {
    mono_set_dirs(nullptr, nullptr);
  }
  mono_config_parse(nullptr);

  if (options_.debugger_port) {
    // Loopback only: the service must never be reachable from another machine.
    std::string agent = "--debugger-agent=transport=dt_socket,address=127.0.0.1:" +
                        std::to_string(*options_.debugger_port) + ",server=y,suspend=n";
    char* argv[] = {agent.data()};
    mono_jit_parse_options(1, argv);
  }
  // Symbol support is always on: a module loaded with its symbols shows file:line in its stacks.
  // It must come before the JIT starts, and costs nothing measurable while no symbols are loaded.
  mono_debug_init(MONO_DEBUG_FORMAT_MONO);

  root_ = mono_jit_init_version("hotshell", "v4.0.30319");
  if (root_ == nullptr) throw ScriptError(ScriptErrorKind::kGeneric, "script runtime failed to start");
  SetCurrentDomain(root_);
  g_runtime_thread = std::this_thread::get_id();
  // After the runtime took its own signals: the watchdog can then read this thread's script stack.
  MainThreadStack::Install();
}


bool OnRuntimeThread() { return g_runtime == nullptr || std::this_thread::get_id() == g_runtime_thread; }

MonoImage* ScriptRuntime::Corlib() const { return mono_get_corlib(); }

void ScriptRuntime::CollectGarbage() { mono_gc_collect(mono_gc_max_generation()); }

int64_t ScriptRuntime::AllocatedBytesForCurrentThread() {
  // Made and called in the root domain, which lives as long as the process.
  if (allocated_bytes_ == nullptr) {
    DomainScope scope(root_);
    MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
    MonoMethod* method = gc ? mono_class_get_method_from_name(gc, "GetAllocatedBytesForCurrentThread", 0) : nullptr;
    if (method == nullptr) {
      throw ScriptError(ScriptErrorKind::kMissingMember, "the runtime has no GC.GetAllocatedBytesForCurrentThread");
    }
    allocated_bytes_ = mono_method_get_unmanaged_thunk(method);
  }
  return CallEntry<int64_t>(root_, reinterpret_cast<int64_t (*)(MonoException**)>(allocated_bytes_));
}

}  // namespace hotshell::runtime
