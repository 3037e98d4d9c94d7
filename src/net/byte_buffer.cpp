#include "net/byte_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace hotshell {

namespace {

// The shared pool of free buffers and its lock.
struct Pool {
  std::mutex lock;
  std::vector<ByteBuffer> free;
};

Pool& SharedPool() {
  static Pool* pool = new Pool();  // never destroyed: buffers may be disposed during exit
  return *pool;
}

}  // namespace

ByteBuffer::ByteBuffer(int capacity) : buf_(static_cast<size_t>(capacity), 0), capacity_(capacity) {}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept { *this = std::move(other); }

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    buf_ = std::move(other.buf_);
    readIndex_ = std::exchange(other.readIndex_, 0);
    writeIndex_ = std::exchange(other.writeIndex_, 0);
    markReadIndex_ = std::exchange(other.markReadIndex_, 0);
    markWirteIndex_ = std::exchange(other.markWirteIndex_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    isPool_ = std::exchange(other.isPool_, false);
    other.buf_.clear();
  }
  return *this;
}

ByteBuffer ByteBuffer::Allocate(int capacity) {
  if (capacity < 0) throw std::out_of_range("ByteBuffer capacity " + std::to_string(capacity));
  return ByteBuffer(capacity);
}

ByteBuffer ByteBuffer::GetFromPool(int capacity) {
  Pool& pool = SharedPool();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (!pool.free.empty()) {
      ByteBuffer b = std::move(pool.free.back());
      pool.free.pop_back();
      b.isPool_ = true;
      return b;
    }
  }
  ByteBuffer b = Allocate(capacity);
  b.isPool_ = true;
  return b;
}

int ByteBuffer::PoolCount() {
  Pool& pool = SharedPool();
  std::lock_guard<std::mutex> guard(pool.lock);
  return static_cast<int>(pool.free.size());
}

int ByteBuffer::FixLength(int n) {
  if (n < 3) return 2;
  unsigned v = std::bit_ceil(static_cast<unsigned>(std::max(n, 8)));
  if (v > static_cast<unsigned>(std::numeric_limits<int>::max())) throw std::length_error("ByteBuffer too large");
  return static_cast<int>(v);
}

void ByteBuffer::FixSizeAndReset(int currLen, int futureLen) {
  if (futureLen <= currLen) return;
  int64_t size = 2 * static_cast<int64_t>(FixLength(currLen));
  if (size < futureLen) size = 2 * static_cast<int64_t>(FixLength(futureLen));
  if (size > std::numeric_limits<int>::max()) throw std::length_error("ByteBuffer too large");
  buf_.resize(static_cast<size_t>(size), 0);  // keeps the first currLen bytes, zero-fills the rest
  capacity_ = static_cast<int>(size);
}

void ByteBuffer::WriteInt(int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  if constexpr (std::endian::native == std::endian::little) std::reverse(bytes, bytes + 4);  // flip
  WriteBytes(bytes);
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) throw std::length_error("ByteBuffer too large");
  WriteBytes(bytes, 0, static_cast<int>(bytes.size()));
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> bytes, int length) { WriteBytes(bytes, 0, length); }

void ByteBuffer::WriteBytes(std::span<const uint8_t> bytes, int startIndex, int length) {
  int count = length - startIndex;
  if (count <= 0) return;
  if (startIndex < 0 || static_cast<size_t>(length) > bytes.size()) {
    throw std::out_of_range("ByteBuffer::WriteBytes range [" + std::to_string(startIndex) + ", " +
                            std::to_string(length) + ") outside " + std::to_string(bytes.size()) + " bytes");
  }
  if (writeIndex_ > std::numeric_limits<int>::max() - count) throw std::length_error("ByteBuffer too large");
  FixSizeAndReset(static_cast<int>(buf_.size()), writeIndex_ + count);
  std::memcpy(buf_.data() + writeIndex_, bytes.data() + startIndex, static_cast<size_t>(count));
  writeIndex_ += count;
}

std::vector<uint8_t> ByteBuffer::TakeBuf() {
  std::vector<uint8_t> out = std::move(buf_);
  buf_.clear();
  readIndex_ = writeIndex_ = markReadIndex_ = markWirteIndex_ = 0;
  capacity_ = 0;
  return out;
}

void ByteBuffer::Dispose() {
  readIndex_ = writeIndex_ = markReadIndex_ = markWirteIndex_ = 0;
  if (isPool_) {
    Pool& pool = SharedPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (static_cast<int>(pool.free.size()) < poolMaxCount) {
      pool.free.push_back(std::move(*this));
      return;
    }
  }
  buf_ = std::vector<uint8_t>();
  capacity_ = 0;
  isPool_ = false;
}

}  // namespace hotshell
