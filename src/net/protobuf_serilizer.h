// ProtobufSerilizer: encodes message bodies to bytes and decodes bytes to a message type.
//
// Thread: any; stateless.
// Failures: logged as errors ("Serialize Failed: ..." / "DeSerialize Failed: ...") and reported
// as an absent result; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

namespace hotshell {

class ProtobufSerilizer {
 public:
  // The message's encoding; an absent message gives an empty array; absent on failure.
  static std::optional<std::vector<uint8_t>> Serialize(const google::protobuf::Message* message);

  // Decodes all of `msg` as one T; absent when the bytes are not a valid T.
  template <typename T>
  static std::shared_ptr<T> DeSerialize(std::span<const uint8_t> msg) {
    auto out = std::make_shared<T>();
    if (!Parse(*out, msg)) return nullptr;
    return out;
  }

  // Decodes into `into`; logs "DeSerialize Failed: " and returns false on failure.
  static bool Parse(google::protobuf::Message& into, std::span<const uint8_t> msg);
};

}  // namespace hotshell
