#include "util/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace hotshell {
namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFdTest, ClosesOnceWhateverPathTheDescriptorTakes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    UniqueFd a(fds[0]);
    UniqueFd b(std::move(a));  // a moved-from owner closes nothing
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(b.get(), fds[0]);
    UniqueFd c;
    c = std::move(b);
    EXPECT_TRUE(IsOpen(fds[0]));
  }
  EXPECT_FALSE(IsOpen(fds[0])) << "closed when its last owner went";

  UniqueFd kept(fds[1]);
  const int released = kept.Release();
  EXPECT_EQ(released, fds[1]);
  kept.Reset();
  EXPECT_TRUE(IsOpen(released)) << "a released descriptor is the caller's";
  kept.Reset(released);
  EXPECT_EQ(kept.Close(), 0);
  EXPECT_FALSE(IsOpen(released));
  EXPECT_EQ(kept.Close(), 0) << "nothing held";
}

TEST(UniqueFdTest, CloseReportsAFailedClose) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[1]);
  ::close(fds[0]);
  UniqueFd stale(fds[0]);  // already closed behind the owner's back
  EXPECT_EQ(stale.Close(), EBADF);
  EXPECT_FALSE(stale.valid());
}

}  // namespace
}  // namespace hotshell
