// ProtobufSerilizer: encodes message bodies to bytes and decodes bytes to a message type.
//
// String fields travel as length-delimited bytes (the schema declares them `bytes`, which is the
// same wire form): a received string that is not valid UTF-8 no longer makes the whole body fail.
// DeSerialize keeps the message and its other fields, puts U+FFFD in place of each bad sequence
// and logs a warning naming the field; what was on the wire is not changed.
//
// Thread: any; stateless (libprotobuf's own messages are caught per thread while it works).
// Failures: logged as errors ("Serialize Failed: ..." / "DeSerialize Failed: ...", followed by
// libprotobuf's reason where it gives one) and reported as an absent result; nothing throws.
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
  // Encodes `message` into exactly `out.size()` bytes (its ByteSizeLong); false on failure
  // ("Serialize Failed: " logged).
  static bool SerializeInto(const google::protobuf::Message& message, std::span<uint8_t> out);

  // Decodes all of `msg` as one T; absent when the bytes are not a valid T.
  template <typename T>
  static std::shared_ptr<T> DeSerialize(std::span<const uint8_t> msg) {
    auto out = std::make_shared<T>();
    if (!Parse(*out, msg)) return nullptr;
    return out;
  }

  // Replaces each ill-formed UTF-8 sequence of `text` by U+FFFD (one per maximal ill-formed
  // part); false when `text` was valid and is unchanged.
  static bool RepairUtf8(std::string& text);

  // Decodes into `into` and repairs its strings; logs "DeSerialize Failed: " and returns false
  // on failure.
  static bool Parse(google::protobuf::Message& into, std::span<const uint8_t> msg);
};

}  // namespace hotshell
