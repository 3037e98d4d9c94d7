// Stream: a byte source and sink with a read position, the common face of MemoryStream and
// FileStream for FileUtils::InternalCopyTo.
// Thread: a stream belongs to one thread at a time. Failures: I/O errors throw std::system_error.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hotshell {

class Stream {
 public:
  virtual ~Stream() = default;
  // Reads up to `count` bytes at the position and moves it; 0 at the end.
  virtual size_t Read(std::uint8_t* buffer, size_t count) = 0;
  // Writes `count` bytes at the position and moves it.
  virtual void Write(const std::uint8_t* data, size_t count) = 0;
};

}  // namespace hotshell
