// FileStream: a local file opened for reading, closed when the object goes.
// Thread: one thread at a time. Failures: Read throws std::system_error; Write is refused
// with std::logic_error (the stream is read-only).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "util/stream.h"
#include "util/unique_fd.h"

namespace hotshell {

class FileStream final : public Stream {
 public:
  // Null when the file cannot be opened.
  static std::unique_ptr<FileStream> OpenRead(const std::string& path);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  size_t Read(std::uint8_t* buffer, size_t count) override;
  void Write(const std::uint8_t* data, size_t count) override;
  // The file's length when opened.
  int64_t Length() const { return length_; }

 private:
  FileStream(int fd, int64_t length) : fd_(fd), length_(length) {}
  UniqueFd fd_;
  int64_t length_;
};

}  // namespace hotshell
