#include "util/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace hotshell {

std::unique_ptr<FileStream> FileStream::OpenRead(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return nullptr;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return std::unique_ptr<FileStream>(new FileStream(fd.Release(), st.st_size));
}

FileStream::~FileStream() = default;

size_t FileStream::Read(std::uint8_t* buffer, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd_.get(), buffer, count);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "read");
  }
}

void FileStream::Write(const std::uint8_t*, size_t) {
  throw std::logic_error("FileStream is opened for reading only");
}

}  // namespace hotshell
