#include "logging/log_file_lock.h"

#include <cstdlib>

namespace hotshell {

LogFileLock::LogFileLock() {
  pthread_rwlockattr_t attr;
  pthread_rwlockattr_init(&attr);
  pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
  if (pthread_rwlock_init(&rwlock_, &attr) != 0) std::abort();
  pthread_rwlockattr_destroy(&attr);
}

LogFileLock::~LogFileLock() { pthread_rwlock_destroy(&rwlock_); }

void LogFileLock::lock() {
  if (pthread_rwlock_wrlock(&rwlock_) != 0) std::abort();
}
void LogFileLock::unlock() { pthread_rwlock_unlock(&rwlock_); }
void LogFileLock::lock_shared() {
  if (pthread_rwlock_rdlock(&rwlock_) != 0) std::abort();
}
void LogFileLock::unlock_shared() { pthread_rwlock_unlock(&rwlock_); }

}  // namespace hotshell
