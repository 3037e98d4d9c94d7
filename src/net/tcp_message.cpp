#include "net/tcp_message.h"

namespace hotshell {

std::string TcpMessage::MessageIdName(MessageId id) {
  switch (id) {
    case MessageId::AUTH: return "AUTH";
    case MessageId::COMMAND: return "COMMAND";
    case MessageId::HEART_BEAT: return "HEART_BEAT";
    case MessageId::PUSH: return "PUSH";
    case MessageId::SCCOMMONMESSAGE: return "SCCOMMONMESSAGE";
  }
  return std::to_string(static_cast<int32_t>(id));
}

std::string TcpMessage::BodyText(const google::protobuf::Message* body) {
  if (body == nullptr) return "";
  if (auto* common = dynamic_cast<const SCCommonMessage*>(body)) {
    std::string text = "code:" + std::to_string(common->code()) + "\n";
    text += "msg:" + common->msg() + "\n";
    text += "data" + common->data();  // this label has no colon
    return text;
  }
  if (auto* push = dynamic_cast<const SCPushMessage*>(body)) {
    return "SCPushMessage:\njsonStr:" + push->jsonstr();
  }
  return body->GetDescriptor()->name();
}

std::string TcpMessage::ToString() const {
  return "messageId:" + MessageIdName(messageId) + "\nmessage:\n" + BodyText(message.get());
}

}  // namespace hotshell
