#include <gtest/gtest.h>

#include <vector>

#include "memory_source.h"
#include "net/frame_format.h"
#include "net/frame_reader.h"
#include "net/tcp_message.h"
#include "util/global.h"

namespace hotshell {
namespace {

using testing::AppendHeader;
using testing::MemorySource;
using Id = TcpMessage::MessageId;
using Status = FrameReader::Status;

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> CommonFrame(const std::string& data) {
  auto body = std::make_shared<SCCommonMessage>();
  body->set_code(200);
  body->set_data(data);
  return BuildFrame(TcpMessage(Id::SCCOMMONMESSAGE, body));
}

TEST(FrameTest, HeartbeatIsExactlyTwelveBytes) {
  EXPECT_EQ(BuildFrame(TcpMessage(Id::HEART_BEAT, nullptr)),
            (std::vector<uint8_t>{0x24, 0x82, 0x45, 0x57, 0, 0, 0, 3, 0, 0, 0, 0}));
}

TEST(FrameTest, FrameIsHeaderPlusBody) {
  auto body = std::make_shared<CSCommandMessage>();
  body->set_cmd("abcdefghijk");  // 2 + 11 = 13 body bytes
  std::vector<uint8_t> frame = BuildFrame(TcpMessage(Id::COMMAND, body));
  ASSERT_EQ(frame.size(), 25u);
  EXPECT_EQ(ReadBigEndianInt(frame.data()), Global::SOCKET_FLAG);
  EXPECT_EQ(ReadBigEndianInt(frame.data() + 4), 2);
  EXPECT_EQ(ReadBigEndianInt(frame.data() + 8), 13);
  EXPECT_EQ(frame[12], 0x0a);  // field 1, length-delimited
}

TEST(FrameReaderTest, ReadsConsecutiveFramesAndDecodesByIdThenReportsTheClose) {
  auto push = std::make_shared<SCPushMessage>();
  push->set_jsonstr("{}");
  MemorySource source(Concat({CommonFrame("one"), BuildFrame(TcpMessage(Id::PUSH, push))}));
  FrameReader reader(source.AsReceive());
  FrameReader::Result first = reader.ReadFrame();
  ASSERT_EQ(first.status, Status::kMessage);
  EXPECT_EQ(first.message->messageId, Id::SCCOMMONMESSAGE);
  EXPECT_EQ(dynamic_cast<SCCommonMessage&>(*first.message->message).data(), "one");
  FrameReader::Result second = reader.ReadFrame();
  ASSERT_EQ(second.status, Status::kMessage);
  EXPECT_EQ(dynamic_cast<SCPushMessage&>(*second.message->message).jsonstr(), "{}");
  EXPECT_EQ(reader.ReadFrame().status, Status::kClosed);
}

TEST(FrameReaderTest, LargeBodyArrivesInReceivesOfAtMost1024Bytes) {
  std::string data(3000, 'd');
  std::vector<uint8_t> frame = CommonFrame(data);
  int bodyLength = ReadBigEndianInt(frame.data() + 8);
  ASSERT_GE(bodyLength, 3000);
  MemorySource source(frame);
  FrameReader reader(source.AsReceive());
  FrameReader::Result r = reader.ReadFrame();
  ASSERT_EQ(r.status, Status::kMessage);
  EXPECT_EQ(dynamic_cast<SCCommonMessage&>(*r.message->message).data(), data);
  // Flag, then id and length, then the body in pieces of 1024, 1024 and the rest.
  std::vector<int> expected{4, 8, 1024, 1024, bodyLength - 2048};
  EXPECT_EQ(source.asks, expected);
}

TEST(FrameReaderTest, ShortReceivesAreCompletedByLaterRounds) {
  std::vector<uint8_t> bytes = Concat({CommonFrame("first"), CommonFrame("second")});
  MemorySource source(bytes, 1);
  FrameReader reader(source.AsReceive());
  EXPECT_EQ(dynamic_cast<SCCommonMessage&>(*reader.ReadFrame().message->message).data(), "first");
  EXPECT_EQ(dynamic_cast<SCCommonMessage&>(*reader.ReadFrame().message->message).data(), "second");
  EXPECT_EQ(source.asks.size(), bytes.size() + 0u);  // one receive per byte, none after the end
}

TEST(FrameReaderTest, UnknownIdIsSkippedAndTheNextFrameReadNormally) {
  std::vector<uint8_t> skipped;
  AppendHeader(skipped, Global::SOCKET_FLAG, 3, 5);
  skipped.insert(skipped.end(), {1, 2, 3, 4, 5});
  MemorySource source(Concat({skipped, CommonFrame("after")}));
  FrameReader reader(source.AsReceive());
  EXPECT_EQ(reader.ReadFrame().status, Status::kSkipped);
  FrameReader::Result r = reader.ReadFrame();
  ASSERT_EQ(r.status, Status::kMessage);
  EXPECT_EQ(dynamic_cast<SCCommonMessage&>(*r.message->message).data(), "after");
}

TEST(FrameReaderTest, BrokenHeadersLoseTheFramingBeforeAnyBodyIsRead) {
  struct Case {
    const char* name;
    int32_t flag, id, length;
  } cases[] = {
      {"little-endian flag", 0x57458224, 5, 0},
      {"other flag", 0, 5, 0},
      {"negative length", Global::SOCKET_FLAG, 5, -1},
      {"length above the bound", Global::SOCKET_FLAG, 5, 1025},
      {"huge length, unknown id", Global::SOCKET_FLAG, 9, 2147483647},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    AppendHeader(bytes, c.flag, c.id, c.length);
    bytes.resize(bytes.size() + 64, 0);
    MemorySource source(bytes);
    FrameReader reader(source.AsReceive(), 1024);
    EXPECT_EQ(reader.ReadFrame().status, Status::kLostFraming) << c.name;
    EXPECT_LE(source.at, 12u) << c.name;  // nothing of the body was consumed
  }
}

TEST(FrameReaderTest, BodyThatDoesNotDecodeGivesAnAbsentBody) {
  std::vector<uint8_t> bytes;
  AppendHeader(bytes, Global::SOCKET_FLAG, 5, 3);
  bytes.insert(bytes.end(), {0x12, 0x7f, 'x'});  // field 2 announces 127 bytes, 1 follows
  MemorySource source(bytes);
  FrameReader reader(source.AsReceive());
  FrameReader::Result r = reader.ReadFrame();
  ASSERT_EQ(r.status, Status::kMessage);
  EXPECT_EQ(r.message->messageId, Id::SCCOMMONMESSAGE);
  EXPECT_EQ(r.message->message, nullptr);
}

TEST(FrameReaderTest, SourceEndingInsideAFrameIsAClose) {
  std::vector<uint8_t> frame = CommonFrame("cut");
  for (size_t keep : {size_t{0}, size_t{3}, size_t{11}, frame.size() - 1}) {
    MemorySource source(std::vector<uint8_t>(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(keep)));
    FrameReader reader(source.AsReceive());
    EXPECT_EQ(reader.ReadFrame().status, Status::kClosed) << "kept " << keep;
  }
}

TEST(FrameReaderTest, BufferedBytesDecodeInPlaceOnlyWhenTheFrameIsWhole) {
  std::vector<uint8_t> frame = CommonFrame("in place");
  std::vector<uint8_t> skipped;
  AppendHeader(skipped, Global::SOCKET_FLAG, 3, 2);
  skipped.insert(skipped.end(), {7, 7});
  std::vector<uint8_t> badFlag;
  AppendHeader(badFlag, 0x57458224, 5, 0);
  std::vector<uint8_t> overBound;
  AppendHeader(overBound, Global::SOCKET_FLAG, 5, 1025);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Status status;
    size_t used;
  } cases[] = {
      {"whole frame and more", Concat({frame, {1, 2, 3}}), Status::kMessage, frame.size()},
      {"part of the flag", {frame.begin(), frame.begin() + 3}, Status::kIncomplete, 0},
      {"part of the header", {frame.begin(), frame.begin() + 11}, Status::kIncomplete, 0},
      {"part of the body", {frame.begin(), frame.end() - 1}, Status::kIncomplete, 0},
      {"unknown id", skipped, Status::kSkipped, skipped.size()},
      {"wrong flag", badFlag, Status::kLostFraming, 0},
      {"length above the bound", overBound, Status::kLostFraming, 0},
  };
  for (const Case& c : cases) {
    FrameReader reader([](uint8_t*, int) -> long { return -1; }, 1024);  // never receives
    size_t used = 99;
    FrameReader::Result r = reader.DecodeBuffered(c.bytes, used);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(used, c.used) << c.name;
    if (c.status == Status::kMessage) {
      EXPECT_EQ(dynamic_cast<SCCommonMessage&>(*r.message->message).data(), "in place");
      EXPECT_EQ(r.bytes, frame.size());
    }
  }
}

}  // namespace
}  // namespace hotshell
