// LogFileLock: the lock of one log file. Appends take it shared: each record is one write to a
// file opened for appending, which the kernel places whole at the end, so appends of several
// threads never interleave and need not wait for each other. A rename takes it exclusive, so no
// append runs while the file moves. Writers are preferred: a waiting rename is not starved by a
// stream of appends. Usable with std::shared_lock and std::unique_lock.
// Thread: any. Never fails (a lock error aborts, as with std::mutex misuse).
#pragma once

#include <pthread.h>

namespace hotshell {

class LogFileLock {
 public:
  LogFileLock();
  ~LogFileLock();
  LogFileLock(const LogFileLock&) = delete;
  LogFileLock& operator=(const LogFileLock&) = delete;

  void lock();
  void unlock();
  void lock_shared();
  void unlock_shared();

 private:
  pthread_rwlock_t rwlock_;
};

}  // namespace hotshell
