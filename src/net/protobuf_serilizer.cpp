#include "net/protobuf_serilizer.h"

#include <limits>

#include "logging/log_utils.h"

namespace hotshell {

std::optional<std::vector<uint8_t>> ProtobufSerilizer::Serialize(const google::protobuf::Message* message) {
  if (message == nullptr) return std::vector<uint8_t>();
  size_t size = message->ByteSizeLong();
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    LogUtils::LogError("Serialize Failed: " + message->GetTypeName() + " encodes to " + std::to_string(size) +
                       " bytes, more than a frame can carry");
    return std::nullopt;
  }
  std::vector<uint8_t> out(size);
  if (!message->SerializeToArray(out.data(), static_cast<int>(size))) {
    LogUtils::LogError("Serialize Failed: " + message->GetTypeName() + " could not be encoded: " +
                       message->InitializationErrorString());
    return std::nullopt;
  }
  return out;
}

bool ProtobufSerilizer::Parse(google::protobuf::Message& into, std::span<const uint8_t> msg) {
  if (msg.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      !into.ParseFromArray(msg.data(), static_cast<int>(msg.size()))) {
    LogUtils::LogError("DeSerialize Failed: " + std::to_string(msg.size()) + " bytes are not a valid " +
                       into.GetTypeName());
    return false;
  }
  return true;
}

}  // namespace hotshell
