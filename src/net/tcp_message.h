// TcpMessage: the envelope that script code and the socket client pass around — a message id
// (the frame's id field) and at most one protobuf body.
//
// Owner: value type; the body is shared so that script handles and queues can hold it.
// Thread: a message belongs to one thread at a time (built on the main thread, or by the receive
// thread and handed over through the socket client's locked queue).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/tcp_messages.pb.h"

namespace hotshell {

class TcpMessage {
 public:
  enum class MessageId : int32_t {
    AUTH = 1,             // client to server, CSAuthMessage
    COMMAND = 2,          // client to server, CSCommandMessage
    HEART_BEAT = 3,       // client to server, no body
    PUSH = 4,             // server to client, SCPushMessage
    SCCOMMONMESSAGE = 5,  // server to client, SCCommonMessage
  };

  TcpMessage(MessageId messageId, std::shared_ptr<google::protobuf::Message> message)
      : messageId(messageId), message(std::move(message)) {}

  // "messageId:<name>\nmessage:\n" followed by the body's text form (nothing when absent).
  std::string ToString() const;

  // The enumerator's name ("AUTH" ...), or the number in decimal for a value outside the enum.
  static std::string MessageIdName(MessageId id);
  // A body's text form: SCCommonMessage and SCPushMessage have their own, other messages give
  // their type name; an absent body gives "".
  static std::string BodyText(const google::protobuf::Message* body);

  MessageId messageId;
  std::shared_ptr<google::protobuf::Message> message;
};

}  // namespace hotshell
