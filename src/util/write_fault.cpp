#include "util/write_fault.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>

namespace hotshell {

namespace {

std::mutex g_mutex;
std::shared_ptr<const WriteFaults::Hook> g_hook;

}  // namespace

const char* ToString(WriteStep step) {
  switch (step) {
    case WriteStep::kCreate: return "create";
    case WriteStep::kWrite: return "write";
    case WriteStep::kFlush: return "flush";
    case WriteStep::kRename: return "rename";
    case WriteStep::kFlushDirectory: return "flush directory";
  }
  return "";
}

WriteFaultError::WriteFaultError(const std::string& path, WriteFault fault)
    : std::filesystem::filesystem_error(fault == WriteFault::kKill ? "write stopped (injected kill)"
                                                                   : "write failed (injected)",
                                        path, std::error_code(ENOSPC, std::generic_category())),
      kill_(fault == WriteFault::kKill) {}

void WriteFaults::SetHookForTesting(Hook hook) {
  std::lock_guard lock(g_mutex);
  g_hook = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
}

void WriteFaults::Check(WriteStep step, const std::string& path) {
  std::shared_ptr<const Hook> hook;
  {
    std::lock_guard lock(g_mutex);
    hook = g_hook;
  }
  if (!hook) return;
  const WriteFault fault = (*hook)(step, path);
  if (fault != WriteFault::kNone) throw WriteFaultError(path, fault);
}

}  // namespace hotshell
