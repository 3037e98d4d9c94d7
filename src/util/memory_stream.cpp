#include "util/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace hotshell {

size_t MemoryStream::Read(std::uint8_t* buffer, size_t count) {
  size_t n = std::min(count, bytes_.size() - position_);
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void MemoryStream::Write(const std::uint8_t* data, size_t count) {
  if (count == 0) return;
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  std::memcpy(bytes_.data() + position_, data, count);
  position_ += count;
}

}  // namespace hotshell
