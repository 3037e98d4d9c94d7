// ByteBuffer: a growable byte array with separate read and write positions, used to build the
// outgoing frames of the game-server connection (big-endian integers, raw byte runs).
//
// Owner: whoever holds the value; a buffer taken with GetFromPool goes back to the shared pool
// with Dispose (its storage moves into the pool, the object is left empty).
// Thread: one buffer belongs to one thread at a time; the pool is guarded by its own lock.
// Failures: indices outside the source array throw std::out_of_range; nothing is written then.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hotshell {

class ByteBuffer {
 public:
  // The pool never holds more than this many free buffers.
  static constexpr int poolMaxCount = 200;

  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&&) noexcept;
  ByteBuffer& operator=(ByteBuffer&&) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // A new plain buffer (never from the pool): `capacity` zero bytes, both indices 0.
  static ByteBuffer Allocate(int capacity);
  // The last free buffer of the pool (keeping its own size and contents; `capacity` is then
  // ignored), or a new one of `capacity` bytes when the pool is empty. Marked as pooled.
  static ByteBuffer GetFromPool(int capacity);
  // Number of free buffers the pool holds now.
  static int PoolCount();

  // Appends the 4 bytes of `value`, most significant first.
  void WriteInt(int32_t value);
  // Appends all of `bytes`.
  void WriteBytes(std::span<const uint8_t> bytes);
  // Appends bytes[0 .. length).
  void WriteBytes(std::span<const uint8_t> bytes, int length);
  // Appends bytes[startIndex .. length): the third argument is the end index, not a count.
  // Writes nothing when length - startIndex is 0 or less.
  void WriteBytes(std::span<const uint8_t> bytes, int startIndex, int length);

  // Resets the four indices; a pooled buffer's storage returns to the pool (unless the pool is
  // full), a plain buffer drops its storage. Either way this object is left empty.
  void Dispose();

  const std::vector<uint8_t>& buf() const { return buf_; }
  // Hands the storage over (the caller takes the frame); the buffer is left empty.
  std::vector<uint8_t> TakeBuf();
  int readIndex() const { return readIndex_; }
  int writeIndex() const { return writeIndex_; }
  int capacity() const { return capacity_; }
  bool isPool() const { return isPool_; }

  // Growth size rule: 2 below 3, else the smallest power of two at least 8 and at least n.
  static int FixLength(int n);

 private:
  explicit ByteBuffer(int capacity);
  // Makes room for futureLen bytes (see FixLength for the new size).
  void FixSizeAndReset(int currLen, int futureLen);

  std::vector<uint8_t> buf_;
  int readIndex_ = 0;
  int writeIndex_ = 0;
  int markReadIndex_ = 0;
  int markWirteIndex_ = 0;
  int capacity_ = 0;
  bool isPool_ = false;
};

}  // namespace hotshell
