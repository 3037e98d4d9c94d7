// ScriptRuntime: the process-wide script runtime (Mono 6.8, embedded).
//
// Initialised once per process, before any ScriptDomain exists, and never shut down (the runtime
// cannot be started again in the same process). Init sets MONO_THREADS_SUSPEND=preemptive in
// the process environment unless the caller set it already: in the default suspend mode some
// embedding calls abort the process when script code makes internal calls, and calls cost 2-5x
// more.
//
// Modes: JIT (default) or interpreter (no generated code, as platforms that forbid JIT need).
// The interpreter needs a corlib compiled for that mode (the build makes one when asked, see
// managed/CMakeLists.txt); pass its directory as interpreter_lib_dir.
//
// Debugger service: off unless debugger_port is set; then it listens on 127.0.0.1:<port> only.
// It is process-wide and must be chosen before Init.
//
// Thread: Init and everything that runs script code on the main thread. Init throws ScriptError on
// a second call with different options or when the runtime fails to start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/image.h>

namespace hotshell::runtime {

enum class ExecutionMode { kJit, kInterpreter };

struct RuntimeOptions {
  ExecutionMode mode = ExecutionMode::kJit;
  // Interpreter only: a "lib" directory that holds mono/4.5/ with a corlib compiled for it.
  std::string interpreter_lib_dir;
  // Start the debugger service on 127.0.0.1:<port>.
  std::optional<uint16_t> debugger_port;
};

class ScriptRuntime {
 public:
  // Starts the runtime with options; later calls with the same options return the same runtime.
  static ScriptRuntime& Init(const RuntimeOptions& options = {});
  // The runtime, or null before Init.
  static ScriptRuntime* Get();
  // The runtime; throws ScriptError before Init.
  static ScriptRuntime& Require();

  const RuntimeOptions& Options() const { return options_; }
  ExecutionMode Mode() const { return options_.mode; }
  MonoDomain* RootDomain() const { return root_; }
  MonoImage* Corlib() const;
  // Port of the debugger service when it listens.
  std::optional<uint16_t> DebuggerPort() const { return options_.debugger_port; }

  // A full collection of every generation.
  void CollectGarbage();

  // Bytes of managed memory this thread has allocated so far: the runtime's exact per-thread
  // count, read through a direct entry point, so reading it allocates nothing. The difference of
  // two readings is what the code between them allocated. Main thread.
  int64_t AllocatedBytesForCurrentThread();

  ScriptRuntime(const ScriptRuntime&) = delete;
  ScriptRuntime& operator=(const ScriptRuntime&) = delete;

 private:
  explicit ScriptRuntime(const RuntimeOptions& options);
  RuntimeOptions options_;
  MonoDomain* root_ = nullptr;
  void* allocated_bytes_ = nullptr;  // entry point of GC.GetAllocatedBytesForCurrentThread
};

}  // namespace hotshell::runtime
