#include "net/frame_reader.h"

#include <algorithm>
#include <string>

#include "logging/log_utils.h"
#include "net/frame_format.h"
#include "net/protobuf_serilizer.h"

namespace hotshell {

int32_t ReadBigEndianInt(const uint8_t* p) {
  uint32_t v = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  return static_cast<int32_t>(v);
}

FrameReader::FrameReader(Receive receive, int32_t maxBodyLength)
    : receive_(std::move(receive)), maxBodyLength_(maxBodyLength) {}

bool FrameReader::ReceiveExact(std::span<uint8_t> into) {
  size_t done = 0;
  while (done < into.size()) {
    int ask = static_cast<int>(std::min<size_t>(into.size() - done, cPackageMaxLength));
    long got = receive_(into.data() + done, ask);
    if (got <= 0) return false;
    done += static_cast<size_t>(std::min<long>(got, ask));
  }
  return true;
}

std::optional<std::vector<uint8_t>> FrameReader::GetBytesReceive(int length) {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(length, 0)));
  if (!ReceiveExact(out)) return std::nullopt;
  return out;
}

bool FrameReader::Discard(int length) {
  uint8_t scratch[cPackageMaxLength];
  while (length > 0) {
    int piece = std::min(length, cPackageMaxLength);
    if (!ReceiveExact(std::span<uint8_t>(scratch, static_cast<size_t>(piece)))) return false;
    length -= piece;
  }
  return true;
}

bool FrameReader::FlagOk(int32_t flag) {
  if (flag == Global::SOCKET_FLAG) return true;
  LogUtils::LogError("Tcp frame flag mismatch: " + std::to_string(flag));
  return false;
}

bool FrameReader::LengthOk(int32_t id, int32_t length) const {
  if (length >= 0 && length <= maxBodyLength_) return true;
  LogUtils::LogError("Tcp frame of id " + std::to_string(id) + " announces a body of " + std::to_string(length) +
                     " bytes, outside the bound of 0 to " + std::to_string(maxBodyLength_) + " bytes");
  return false;
}

bool FrameReader::Known(int32_t id) {
  auto messageId = static_cast<TcpMessage::MessageId>(id);
  return messageId == TcpMessage::MessageId::SCCOMMONMESSAGE || messageId == TcpMessage::MessageId::PUSH;
}

FrameReader::Result FrameReader::Decode(int32_t id, std::span<const uint8_t> body, size_t bytes) {
  auto messageId = static_cast<TcpMessage::MessageId>(id);
  std::shared_ptr<google::protobuf::Message> decoded;
  if (messageId == TcpMessage::MessageId::SCCOMMONMESSAGE) {
    decoded = bodies_.TakeCommon();
  } else {
    decoded = bodies_.TakePush();
  }
  // A body that does not decode is dropped (it holds whatever the failed parse left).
  if (!ProtobufSerilizer::Parse(*decoded, body)) decoded.reset();
  return {Status::kMessage, TcpMessage(messageId, std::move(decoded)), bytes};
}

FrameReader::Result FrameReader::ReadFrame() {
  uint8_t header[kHeaderLength];
  if (!ReceiveExact(std::span<uint8_t>(header, 4))) return {Status::kClosed, std::nullopt};
  if (!FlagOk(ReadBigEndianInt(header))) return {Status::kLostFraming, std::nullopt};
  if (!ReceiveExact(std::span<uint8_t>(header + 4, 8))) return {Status::kClosed, std::nullopt};
  int32_t id = ReadBigEndianInt(header + 4);
  int32_t length = ReadBigEndianInt(header + 8);
  if (!LengthOk(id, length)) return {Status::kLostFraming, std::nullopt};
  const size_t bytes = static_cast<size_t>(kHeaderLength) + static_cast<size_t>(length);

  if (!Known(id)) {
    if (!Discard(length)) return {Status::kClosed, std::nullopt};
    LogUtils::LogError("Process Tcp Msg Error! Msg id is " + std::to_string(id));
    return {Status::kSkipped, std::nullopt, bytes};
  }
  std::optional<std::vector<uint8_t>> body = GetBytesReceive(length);
  if (!body) return {Status::kClosed, std::nullopt};
  return Decode(id, *body, bytes);
}

FrameReader::Result FrameReader::DecodeBuffered(std::span<const uint8_t> in, size_t& used) {
  used = 0;
  if (in.size() < 4) return {Status::kIncomplete, std::nullopt};
  if (!FlagOk(ReadBigEndianInt(in.data()))) return {Status::kLostFraming, std::nullopt};
  if (in.size() < static_cast<size_t>(kHeaderLength)) return {Status::kIncomplete, std::nullopt};
  int32_t id = ReadBigEndianInt(in.data() + 4);
  int32_t length = ReadBigEndianInt(in.data() + 8);
  if (!LengthOk(id, length)) return {Status::kLostFraming, std::nullopt};
  const size_t bytes = static_cast<size_t>(kHeaderLength) + static_cast<size_t>(length);
  if (in.size() < bytes) return {Status::kIncomplete, std::nullopt};
  used = bytes;
  if (!Known(id)) {
    LogUtils::LogError("Process Tcp Msg Error! Msg id is " + std::to_string(id));
    return {Status::kSkipped, std::nullopt, bytes};
  }
  return Decode(id, in.subspan(kHeaderLength, static_cast<size_t>(length)), bytes);
}

}  // namespace hotshell
