#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "logging/log_utils.h"
#include "net/protobuf_serilizer.h"
#include "net/tcp_message.h"

namespace hotshell {
namespace {

using Id = TcpMessage::MessageId;
using Bytes = std::vector<uint8_t>;

Bytes Encode(const google::protobuf::Message& m) { return *ProtobufSerilizer::Serialize(&m); }

TEST(TcpMessageTest, InitialValuesEncodeToNothing) {
  EXPECT_TRUE(Encode(CSAuthMessage()).empty());
  EXPECT_TRUE(Encode(CSCommandMessage()).empty());
  EXPECT_TRUE(Encode(SCCommonMessage()).empty());
  EXPECT_EQ(ProtobufSerilizer::Serialize(nullptr), Bytes());
}

TEST(TcpMessageTest, EmptyStringIsWrittenAbsentStringIsNot) {
  Param p;
  p.set_val("");
  EXPECT_EQ(Encode(p), (Bytes{0x12, 0x00}));
  EXPECT_FALSE(p.has_key());
}

TEST(TcpMessageTest, NegativeInt32IsATenByteVarint) {
  CSAuthMessage m;
  m.set_origin(-1);
  EXPECT_EQ(Encode(m), (Bytes{0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
}

TEST(TcpMessageTest, CommandEncodesCmdThenOneNestedFieldPerParamInOrder) {
  CSCommandMessage m;
  m.set_cmd("a");
  Param* first = m.add_param();
  first->set_key("k");
  first->set_val("v");
  m.add_param()->set_key("z");
  EXPECT_EQ(Encode(m), (Bytes{0x0a, 0x01, 'a',                                   // cmd
                              0x12, 0x06, 0x0a, 0x01, 'k', 0x12, 0x01, 'v',      // param[0]
                              0x12, 0x03, 0x0a, 0x01, 'z'}));                    // param[1]
}

TEST(TcpMessageTest, AuthFieldsInAscendingNumberOrder) {
  CSAuthMessage m;
  m.set_deviceid("d");
  m.set_version(7);
  m.set_token("t");
  m.set_origin(1);
  EXPECT_EQ(Encode(m), (Bytes{0x08, 0x01, 0x12, 0x01, 't', 0x28, 0x07, 0x32, 0x01, 'd'}));
}

TEST(TcpMessageTest, UnknownFieldIsKeptAndWrittenBack) {
  const Bytes received{0x08, 0xc8, 0x01,          // code 200
                       0x4a, 0x02, 'h', 'i'};     // field 9, not in the schema
  auto m = ProtobufSerilizer::DeSerialize<SCCommonMessage>(received);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->code(), 200u);
  EXPECT_EQ(Encode(*m), received);
}

TEST(TcpMessageTest, EmptyBodyDecodesToInitialValuesAndGarbageToNothing) {
  auto empty = ProtobufSerilizer::DeSerialize<SCPushMessage>(Bytes{});
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->has_jsonstr());
  EXPECT_EQ(ProtobufSerilizer::DeSerialize<SCPushMessage>(Bytes{0x0a, 0x05, 'a'}), nullptr);
}

TEST(TcpMessageTest, TextForms) {
  auto common = std::make_shared<SCCommonMessage>();
  common->set_code(200);
  common->set_msg("ok");
  auto push = std::make_shared<SCPushMessage>();
  push->set_jsonstr("{\"a\":1}");
  struct Case {
    TcpMessage message;
    std::string text;
  } cases[] = {
      {TcpMessage(Id::HEART_BEAT, nullptr), "messageId:HEART_BEAT\nmessage:\n"},
      {TcpMessage(Id::SCCOMMONMESSAGE, common), "messageId:SCCOMMONMESSAGE\nmessage:\ncode:200\nmsg:ok\ndata"},
      {TcpMessage(Id::PUSH, push), "messageId:PUSH\nmessage:\nSCPushMessage:\njsonStr:{\"a\":1}"},
      {TcpMessage(Id::AUTH, std::make_shared<CSAuthMessage>()), "messageId:AUTH\nmessage:\nCSAuthMessage"},
      {TcpMessage(static_cast<Id>(9), nullptr), "messageId:9\nmessage:\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.message.ToString(), c.text);
}

// An independent decoder (protoc --decode against the schema) reads our encodings.
std::string DecodeWithProtoc(const std::string& type, const Bytes& bytes) {
  std::string input = ::testing::TempDir() + "/protoc_input.bin";
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  std::string command = std::string("\"") + HOTSHELL_PROTOC + "\" --proto_path=\"" + HOTSHELL_PROTO_ROOT +
                        "\" --decode=hotshell." + type + " net/tcp_messages.proto < \"" + input + "\"";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[256];
    while (size_t n = fread(chunk, 1, sizeof(chunk), pipe)) out.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  return out;
}

TEST(TcpMessageTest, ProtocDecodesOurEncodings) {
  CSCommandMessage command;
  command.set_cmd("move");
  Param* p = command.add_param();
  p->set_key("x");
  p->set_val("");
  command.add_param()->set_key("y");
  EXPECT_EQ(DecodeWithProtoc("CSCommandMessage", Encode(command)),
            "cmd: \"move\"\nparam {\n  key: \"x\"\n  val: \"\"\n}\nparam {\n  key: \"y\"\n}\n");

  CSAuthMessage auth;
  auth.set_origin(-5);
  auth.set_version(4000000000u);
  auth.set_deviceid("\xe6\x89\x8b");  // UTF-8
  EXPECT_EQ(DecodeWithProtoc("CSAuthMessage", Encode(auth)),
            "origin: -5\nversion: 4000000000\ndeviceId: \"\\346\\211\\213\"\n");
}

TEST(TcpMessageTest, IllFormedUtf8IsRepairedWithOneReplacementPerMaximalPart) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xE6\x89\x8B \xF0\x9F\x98\x80", "\xE6\x89\x8B \xF0\x9F\x98\x80"},  // valid 3- and 4-byte forms stay
      {"a\xFF" "b", "a" + R + "b"},                      // a byte that never starts a character
      {"\xC3(", R + "("},                            // a cut two-byte sequence
      {"\xE6\x89", R},                               // cut at the end: one replacement
      {"\xC0\xAF", R + R},                           // overlong form: both bytes are bad
      {"\xED\xA0\x80", R + R + R},                   // a surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},           // above U+10FFFF
      {"\x80\x80", R + R},                           // lone continuation bytes
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(ProtobufSerilizer::RepairUtf8(text), c.in != c.out) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(TcpMessageTest, BadStringKeepsTheMessageAndItsOtherFields) {
  SCCommonMessage sent;
  sent.set_code(200);
  sent.set_msg("ok\xFF");
  sent.set_data("payload");
  auto got = ProtobufSerilizer::DeSerialize<SCCommonMessage>(Encode(sent));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->code(), 200u);
  EXPECT_EQ(got->msg(), "ok\xEF\xBF\xBD");
  EXPECT_EQ(got->data(), "payload");
  // Nested messages too.
  CSCommandMessage command;
  command.set_cmd("c");
  command.add_param()->set_val("\xC3");
  auto decoded = ProtobufSerilizer::DeSerialize<CSCommandMessage>(Encode(command));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->param(0).val(), "\xEF\xBF\xBD");
}

TEST(TcpMessageTest, DecodeFailureIsAnErrorWithItsReason) {
  std::vector<std::string> errors;
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) {
    if (d.type == engine::LogType::Error) errors.push_back(d.log);
  });
  const Bytes cut{0x12, 0x7f, 'x'};  // field 2 announces 127 bytes, 1 follows
  EXPECT_EQ(ProtobufSerilizer::DeSerialize<SCCommonMessage>(cut), nullptr);
  LogUtils::SetAddLogInConsoleDelegate(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("DeSerialize Failed: hotshell.SCCommonMessage: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("3 bytes"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace hotshell
