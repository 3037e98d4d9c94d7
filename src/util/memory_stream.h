// MemoryStream: bytes in memory with a read/write position (a whole file read by FileUtils).
// Writing past the end grows it. Thread: one thread at a time. Never fails except on memory.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "util/stream.h"

namespace hotshell {

class MemoryStream final : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  size_t Read(std::uint8_t* buffer, size_t count) override;
  void Write(const std::uint8_t* data, size_t count) override;

  size_t Position() const { return position_; }
  // Positions beyond the end are clamped to the end.
  void SetPosition(size_t position) { position_ = position < bytes_.size() ? position : bytes_.size(); }
  size_t Length() const { return bytes_.size(); }
  void Reserve(size_t capacity) { bytes_.reserve(capacity); }

  // All bytes, whatever the position.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::vector<std::uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace hotshell
