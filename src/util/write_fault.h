// WriteFaults: the one place where tests make the shell's own file writes fail, as a full disk or
// a process killed at a chosen step would.
//
// Every store of the shell (FileUtils' atomic replace, the downloader's temporary file) calls
// Check() before each step. Without a hook Check() does nothing. With a hook, the hook decides per
// step:
// - kNone: the step runs;
// - kNoSpace: the step fails as with ENOSPC (std::filesystem::filesystem_error); the writer cleans
//   up what it had begun, as it does for a real error;
// - kKill: the step fails the same way but the writer leaves everything as it is, which is the
//   state a process killed just before that step leaves behind. A test that models a kill keeps
//   answering kKill for every later step (a dead process writes nothing more) and then starts a
//   fresh shell on the same directory.
// Thread: the hook is set and cleared by a test while no store runs; Check() may run on any
// thread. Failures: Check() throws WriteFaultError (a std::filesystem::filesystem_error).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace hotshell {

enum class WriteStep {
  kCreate,          // create the temporary (or the appended) file
  kWrite,           // write the bytes
  kFlush,           // flush the file to storage
  kRename,          // rename the temporary file over the final name
  kFlushDirectory,  // flush the directory that holds the final name
};

enum class WriteFault { kNone, kNoSpace, kKill };

const char* ToString(WriteStep step);

class WriteFaultError : public std::filesystem::filesystem_error {
 public:
  WriteFaultError(const std::string& path, WriteFault fault);
  // A kill: the writer must not clean up.
  bool IsKill() const { return kill_; }

 private:
  bool kill_;
};

class WriteFaults {
 public:
  using Hook = std::function<WriteFault(WriteStep step, const std::string& path)>;
  // Tests only; null removes the hook.
  static void SetHookForTesting(Hook hook);
  // Throws WriteFaultError when the hook fails `step` of writing `path`.
  static void Check(WriteStep step, const std::string& path);
};

}  // namespace hotshell
