#include "net/byte_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace hotshell {
namespace {

TEST(ByteBufferTest, AllocateIsZeroFilledAndExact) {
  ByteBuffer b = ByteBuffer::Allocate(5);
  EXPECT_EQ(b.buf(), std::vector<uint8_t>(5, 0));
  EXPECT_EQ(b.capacity(), 5);
  EXPECT_EQ(b.writeIndex(), 0);
  EXPECT_EQ(b.readIndex(), 0);
  EXPECT_FALSE(b.isPool());
}

TEST(ByteBufferTest, WriteIntIsBigEndian) {
  ByteBuffer b = ByteBuffer::Allocate(8);
  b.WriteInt(612517207);
  b.WriteInt(-2);
  EXPECT_EQ(b.buf(), (std::vector<uint8_t>{0x24, 0x82, 0x45, 0x57, 0xff, 0xff, 0xff, 0xfe}));
}

TEST(ByteBufferTest, FixLengthTable) {
  struct Case {
    int n, expected;
  } cases[] = {{0, 2}, {2, 2}, {3, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {100, 128}};
  for (const Case& c : cases) EXPECT_EQ(ByteBuffer::FixLength(c.n), c.expected) << "n=" << c.n;
}

TEST(ByteBufferTest, GrowthTable) {
  struct Case {
    int capacity;
    std::vector<int> writes;     // byte counts appended in turn
    std::vector<int> capacities; // capacity after each write
  } cases[] = {
      {2, {4, 4}, {4, 16}},   // twice FixLength(2), then twice FixLength(4)
      {12, {20}, {32}},       // twice FixLength(12)
      {12, {100}, {256}},     // twice FixLength(12) is too small: twice FixLength(100)
      {25, {25}, {25}},       // fits exactly: no growth
  };
  for (const Case& c : cases) {
    ByteBuffer b = ByteBuffer::Allocate(c.capacity);
    int written = 0;
    for (size_t i = 0; i < c.writes.size(); ++i) {
      std::vector<uint8_t> bytes(static_cast<size_t>(c.writes[i]), static_cast<uint8_t>(i + 1));
      b.WriteBytes(bytes);
      written += c.writes[i];
      EXPECT_EQ(b.capacity(), c.capacities[i]) << "capacity " << c.capacity << ", write " << i;
      EXPECT_EQ(b.buf().size(), static_cast<size_t>(c.capacities[i]));
      EXPECT_EQ(b.writeIndex(), written);
    }
    // Earlier bytes survive growth; the grown tail is zero.
    EXPECT_EQ(b.buf()[0], 1);
    EXPECT_EQ(b.buf()[static_cast<size_t>(written - 1)], static_cast<uint8_t>(c.writes.size()));
    for (size_t i = static_cast<size_t>(written); i < b.buf().size(); ++i) ASSERT_EQ(b.buf()[i], 0);
  }
}

TEST(ByteBufferTest, ThirdArgumentIsAnEndIndex) {
  const std::vector<uint8_t> src{10, 11, 12, 13, 14};
  ByteBuffer b = ByteBuffer::Allocate(8);
  b.WriteBytes(src, 1, 4);   // elements 1..3
  b.WriteBytes(src, 2);      // elements 0..1
  b.WriteBytes(src, 3, 3);   // empty range: nothing
  b.WriteBytes(src, 4, 2);   // end before start: nothing
  EXPECT_EQ(b.writeIndex(), 5);
  EXPECT_EQ(std::vector<uint8_t>(b.buf().begin(), b.buf().begin() + 5), (std::vector<uint8_t>{11, 12, 13, 10, 11}));
  EXPECT_EQ(b.capacity(), 8);
}

TEST(ByteBufferTest, RangeOutsideTheSourceThrowsAndWritesNothing) {
  const std::vector<uint8_t> src{1, 2, 3};
  ByteBuffer b = ByteBuffer::Allocate(4);
  EXPECT_THROW(b.WriteBytes(src, 0, 4), std::out_of_range);
  EXPECT_THROW(b.WriteBytes(src, -1, 2), std::out_of_range);
  EXPECT_EQ(b.writeIndex(), 0);
  EXPECT_EQ(b.capacity(), 4);
}

TEST(ByteBufferTest, PoolReturnsTheLastFreeBufferAsItWas) {
  ByteBuffer first = ByteBuffer::GetFromPool(3);
  EXPECT_TRUE(first.isPool());
  first.WriteBytes(std::vector<uint8_t>{7, 7, 7, 7, 7, 7, 7, 7, 7});  // grows to 16
  int before = ByteBuffer::PoolCount();
  first.Dispose();
  EXPECT_EQ(first.capacity(), 0);
  ASSERT_EQ(ByteBuffer::PoolCount(), before + 1);
  ByteBuffer again = ByteBuffer::GetFromPool(100);  // the requested size is ignored
  EXPECT_TRUE(again.isPool());
  EXPECT_EQ(again.capacity(), 16);
  EXPECT_EQ(again.writeIndex(), 0);  // indices were reset, contents kept
  EXPECT_EQ(again.buf()[0], 7);
  again.Dispose();
}

TEST(ByteBufferTest, PoolNeverHoldsMoreThan200) {
  std::vector<ByteBuffer> taken;
  // Whatever the pool holds now, taking 201 leaves it empty and yields 201 pooled buffers.
  for (int i = 0; i < ByteBuffer::poolMaxCount + 1; ++i) taken.push_back(ByteBuffer::GetFromPool(4));
  ASSERT_EQ(ByteBuffer::PoolCount(), 0);
  for (ByteBuffer& b : taken) b.Dispose();
  EXPECT_EQ(ByteBuffer::PoolCount(), ByteBuffer::poolMaxCount);
  EXPECT_EQ(taken.back().capacity(), 0);  // the 201st was dropped
}

TEST(ByteBufferTest, DisposeOfAPlainBufferDropsItsStorage) {
  int before = ByteBuffer::PoolCount();
  ByteBuffer b = ByteBuffer::Allocate(10);
  b.WriteInt(1);
  b.Dispose();
  EXPECT_TRUE(b.buf().empty());
  EXPECT_EQ(b.capacity(), 0);
  EXPECT_EQ(b.writeIndex(), 0);
  EXPECT_EQ(ByteBuffer::PoolCount(), before);
}

}  // namespace
}  // namespace hotshell
