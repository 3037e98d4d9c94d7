// UniqueFd: owns one file descriptor and closes it when it goes. The one descriptor owner of the
// shell: files (downloads, logs, streams) and sockets hold their descriptor in one.
//
// Move-only. Reset and the destructor close without reporting (for error paths and clean-up);
// Close reports a failed close, which for a written file can mean lost data. The descriptor is
// released either way. Thread: like the object that holds it (no lock).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace hotshell {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it; -1 afterwards.
  int Release() { return std::exchange(fd_, -1); }
  // Closes the held descriptor (its result ignored) and holds `fd` instead.
  void Reset(int fd = -1) {
    const int old = std::exchange(fd_, fd);
    if (old >= 0) ::close(old);
  }
  // Closes the held descriptor now: 0, or the errno of a failed close. Nothing held: 0.
  int Close() {
    const int old = std::exchange(fd_, -1);
    if (old < 0 || ::close(old) == 0) return 0;
    return errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace hotshell
