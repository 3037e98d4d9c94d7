#include "net/frame_format.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "logging/log_utils.h"
#include "net/byte_buffer.h"
#include "net/protobuf_serilizer.h"

namespace hotshell {

std::vector<uint8_t> BuildFrame(const TcpMessage& message) {
  const google::protobuf::Message* body = message.message.get();
  const size_t length = body == nullptr ? 0 : body->ByteSizeLong();
  const std::string failure =
      "Serialize Failed: the body of a " + TcpMessage::MessageIdName(message.messageId) + " message does not encode";
  if (length > static_cast<size_t>(INT32_MAX - 12)) {
    LogUtils::LogError("Serialize Failed: " + body->GetTypeName() + " encodes to " + std::to_string(length) +
                       " bytes, more than a frame can carry");
    throw std::runtime_error(failure);
  }
  // Allocated to the exact frame size, so building never grows the buffer; the body is encoded
  // straight into its place after the header.
  ByteBuffer buffer = ByteBuffer::Allocate(static_cast<int>(length) + 12);
  buffer.WriteInt(Global::SOCKET_FLAG);
  buffer.WriteInt(static_cast<int32_t>(message.messageId));
  buffer.WriteInt(static_cast<int32_t>(length));
  std::vector<uint8_t> frame = buffer.TakeBuf();
  if (body != nullptr && !ProtobufSerilizer::SerializeInto(*body, std::span<uint8_t>(frame).subspan(12, length))) {
    throw std::runtime_error(failure);
  }
  return frame;
}

}  // namespace hotshell
