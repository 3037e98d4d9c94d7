#include "net/frame_format.h"

#include <stdexcept>

#include "net/byte_buffer.h"
#include "net/protobuf_serilizer.h"

namespace hotshell {

std::vector<uint8_t> BuildFrame(const TcpMessage& message) {
  std::optional<std::vector<uint8_t>> body = ProtobufSerilizer::Serialize(message.message.get());
  if (!body) throw std::runtime_error("Serialize Failed: the body of a " + TcpMessage::MessageIdName(message.messageId) + " message does not encode");
  int length = static_cast<int>(body->size());
  // Allocated to the exact frame size, so building never grows the buffer.
  ByteBuffer buffer = ByteBuffer::Allocate(length + 12);
  buffer.WriteInt(Global::SOCKET_FLAG);
  buffer.WriteInt(static_cast<int32_t>(message.messageId));
  buffer.WriteInt(length);
  buffer.WriteBytes(*body);
  return buffer.TakeBuf();
}

}  // namespace hotshell
