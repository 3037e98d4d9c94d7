#include "game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "net/frame_format.h"
#include "net/frame_reader.h"
#include "net/protobuf_serilizer.h"
#include "net/tcp_message.h"

namespace hotshell {

namespace {

using Clock = std::chrono::steady_clock;
using Fault = GameServerOptions::Fault;

bool WriteAll(int fd, const uint8_t* data, size_t size, bool split) {
  size_t done = 0;
  while (done < size) {
    size_t piece = split ? 1 : size - done;
    ssize_t n = ::send(fd, data + done, piece, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void PutInt(std::vector<uint8_t>& out, size_t at, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  out[at] = static_cast<uint8_t>(u >> 24);
  out[at + 1] = static_cast<uint8_t>(u >> 16);
  out[at + 2] = static_cast<uint8_t>(u >> 8);
  out[at + 3] = static_cast<uint8_t>(u);
}

// The frame of `message` with the configured fault applied.
std::vector<uint8_t> FaultyFrame(const TcpMessage& message, Fault fault) {
  std::vector<uint8_t> frame = BuildFrame(message);
  switch (fault) {
    case Fault::kBadFlag: std::reverse(frame.begin(), frame.begin() + 4); break;
    case Fault::kNegativeLength: PutInt(frame, 8, -1); break;
    case Fault::kHugeLength: PutInt(frame, 8, 2147483647); break;
    case Fault::kBadBody: {
      // A length-delimited field whose length runs past the end of the body.
      frame.resize(12);
      const uint8_t bad[] = {0x12, 0x7f, 'x'};
      frame.insert(frame.end(), std::begin(bad), std::end(bad));
      PutInt(frame, 8, static_cast<int32_t>(sizeof(bad)));
      break;
    }
    case Fault::kUnknownId: {
      std::vector<uint8_t> skipped(12 + 5, 'z');
      PutInt(skipped, 0, Global::SOCKET_FLAG);
      PutInt(skipped, 4, static_cast<int32_t>(TcpMessage::MessageId::HEART_BEAT));
      PutInt(skipped, 8, 5);
      frame.insert(frame.begin(), skipped.begin(), skipped.end());
      break;
    }
    case Fault::kOverBound: PutInt(frame, 8, FrameReader::kDefaultMaxBodyLength + 1); break;
    case Fault::kGarbage: {
      // Text where a frame should be: no flag, no header.
      static const char kText[] = "HTTP/1.1 503 Service Unavailable\r\n\r\n";
      frame.assign(kText, kText + sizeof(kText) - 1);
      break;
    }
    case Fault::kMidFrame: frame.resize(frame.size() / 2); break;
    case Fault::kBadUtf8: {
      if (message.messageId != TcpMessage::MessageId::SCCOMMONMESSAGE) break;
      auto body = std::make_shared<SCCommonMessage>(dynamic_cast<const SCCommonMessage&>(*message.message));
      body->set_msg(body->msg() + "\xff\xc3(");  // a byte that never starts a character, a cut sequence
      frame = BuildFrame(TcpMessage(message.messageId, body));
      break;
    }
    case Fault::kNone:
    case Fault::kSplit:
    case Fault::kAcceptClose:
    case Fault::kSilent: break;
  }
  return frame;
}

// The leading digits of a "big" command's size, at most 1 MiB; a value too long for any integer
// type is capped like any other, instead of failing the connection's thread.
size_t BigSize(const std::string& text) {
  constexpr size_t kMax = size_t{1} << 20;
  size_t size = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    size = std::min(size * 10 + static_cast<size_t>(c - '0'), kMax);
  }
  return size;
}

TcpMessage Common(uint32_t code, const std::string& msg, const std::string& data) {
  auto body = std::make_shared<SCCommonMessage>();
  body->set_code(code);
  body->set_msg(msg);
  body->set_data(data);
  return TcpMessage(TcpMessage::MessageId::SCCOMMONMESSAGE, body);
}

TcpMessage Push(const std::string& json) {
  auto body = std::make_shared<SCPushMessage>();
  body->set_jsonstr(json);
  return TcpMessage(TcpMessage::MessageId::PUSH, body);
}

}  // namespace

bool GameServer::Flood(int fd, int count) {
  // Many frames per write, as a busy server sends them.
  std::vector<uint8_t> batch;
  for (int i = 1; i <= count; ++i) {
    std::vector<uint8_t> frame = FaultyFrame(Push("{\"n\":" + std::to_string(i) + "}"), options_.fault);
    batch.insert(batch.end(), frame.begin(), frame.end());
    if (batch.size() >= 64 * 1024 || i == count) {
      if (!WriteAll(fd, batch.data(), batch.size(), false)) return false;
      batch.clear();
    }
  }
  Print("flooded " + std::to_string(count));
  return true;
}

GameServer::GameServer(GameServerOptions options, std::ostream& out) : options_(options), out_(out) {}

GameServer::~GameServer() {
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool GameServer::ParseFault(const std::string& name, Fault& out) {
  static const std::pair<const char*, Fault> kNames[] = {
      {"bad-flag", Fault::kBadFlag},   {"unknown-id", Fault::kUnknownId}, {"negative-length", Fault::kNegativeLength},
      {"huge-length", Fault::kHugeLength}, {"bad-body", Fault::kBadBody},   {"split", Fault::kSplit},
      {"accept-close", Fault::kAcceptClose}, {"garbage", Fault::kGarbage},  {"mid-frame", Fault::kMidFrame},
      {"silent", Fault::kSilent},          {"over-bound", Fault::kOverBound}, {"bad-utf8", Fault::kBadUtf8},
  };
  for (const auto& [text, fault] : kNames) {
    if (name == text) {
      out = fault;
      return true;
    }
  }
  return false;
}

void GameServer::Print(const std::string& line) {
  std::lock_guard<std::mutex> guard(outLock_);
  out_ << line << std::endl;
}

bool GameServer::Listen() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(options_.port));
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listenFd_, 16) != 0) {
    return false;
  }
  socklen_t len = sizeof(addr);
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  Print("listening on 127.0.0.1:" + std::to_string(port_));
  return true;
}

void GameServer::Run() {
  int accepted = 0;
  while (true) {
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    ++accepted;
    Print("accepted " + std::to_string(accepted));
    std::thread([this, fd, accepted] { Serve(fd, accepted); }).detach();
    if (options_.acceptLimit > 0 && accepted >= options_.acceptLimit) {
      // Later connects are refused: nothing listens on the port any more.
      ::close(listenFd_);
      listenFd_ = -1;
      Print("stopped accepting");
      // Keep the process (and its connections) alive until it is stopped.
      while (true) std::this_thread::sleep_for(std::chrono::hours(1));
    }
  }
}

void GameServer::Serve(int fd, int connection) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  if (options_.fault == Fault::kAcceptClose) {
    ::close(fd);
    Print("closed " + std::to_string(connection));
    return;
  }
  if (options_.fault == Fault::kSilent) {
    // Held open and never read: the peer's data fills the buffers, nothing ever comes back.
    while (true) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  const bool split = options_.fault == Fault::kSplit;
  const bool closeAfterAnswer = options_.fault == Fault::kMidFrame;
  auto send = [&](const std::vector<uint8_t>& bytes) {
    return WriteAll(fd, bytes.data(), bytes.size(), split) && !closeAfterAnswer;
  };

  std::vector<uint8_t> in;
  int frames = 0;
  int pushes = 0;
  auto nextPush = Clock::now() + std::chrono::milliseconds(options_.pushIntervalMs);
  bool open = true;
  while (open) {
    int timeout = -1;
    if (options_.pushIntervalMs > 0) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextPush - Clock::now()).count();
      timeout = static_cast<int>(std::max<long long>(0, wait));
    }
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      ++pushes;
      open = send(FaultyFrame(Push("{\"push\":" + std::to_string(pushes) + "}"), options_.fault));
      nextPush += std::chrono::milliseconds(options_.pushIntervalMs);
      continue;
    }
    uint8_t chunk[4096];
    ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
    if (n <= 0) break;
    in.insert(in.end(), chunk, chunk + n);

    // Handle every complete frame received so far.
    size_t at = 0;
    while (open && in.size() - at >= static_cast<size_t>(FrameReader::kHeaderLength)) {
      int32_t flag = ReadBigEndianInt(in.data() + at);
      int32_t id = ReadBigEndianInt(in.data() + at + 4);
      int32_t length = ReadBigEndianInt(in.data() + at + 8);
      if (flag != Global::SOCKET_FLAG || length < 0 || length > FrameReader::kDefaultMaxBodyLength) {
        Print("bad frame");
        open = false;
        break;
      }
      if (in.size() - at < static_cast<size_t>(FrameReader::kHeaderLength) + static_cast<size_t>(length)) break;
      std::span<const uint8_t> body(in.data() + at + FrameReader::kHeaderLength, static_cast<size_t>(length));
      at += FrameReader::kHeaderLength + static_cast<size_t>(length);
      ++frames;
      // Only the id and the length are printed: an AUTH body carries the login token.
      if (!options_.quiet) Print("recv " + std::to_string(id) + " " + std::to_string(length));
      if (frames == 1 && options_.flood > 0) open = Flood(fd, options_.flood);

      auto messageId = static_cast<TcpMessage::MessageId>(id);
      if (messageId == TcpMessage::MessageId::AUTH) {
        open = send(FaultyFrame(Common(200, "ok", "auth"), options_.fault));
      } else if (messageId == TcpMessage::MessageId::COMMAND) {
        auto command = ProtobufSerilizer::DeSerialize<CSCommandMessage>(body);
        if (!command) {
          open = send(FaultyFrame(Common(400, "bad command", ""), options_.fault));
        } else if (command->cmd() == "close") {
          open = false;
        } else if (command->cmd() == "sink") {
          // no answer
        } else if (command->cmd() == "count") {
          open = send(FaultyFrame(Common(200, "ok", std::to_string(frames)), options_.fault));
        } else if (command->cmd() == "echo") {
          std::string data;
          for (const Param& p : command->param()) data += (data.empty() ? "" : ",") + p.val();
          open = send(FaultyFrame(Common(200, "ok", data), options_.fault));
        } else if (command->cmd() == "big") {
          size_t size = 0;
          for (const Param& p : command->param()) {
            if (p.key() == "size") size = BigSize(p.val());
          }
          open = send(FaultyFrame(Common(200, "ok", std::string(size, 'x')), options_.fault));
        } else if (command->cmd() == "push") {
          ++pushes;
          std::vector<uint8_t> both = FaultyFrame(Push("{\"push\":" + std::to_string(pushes) + "}"), options_.fault);
          std::vector<uint8_t> answer = FaultyFrame(Common(200, "ok", "push"), options_.fault);
          both.insert(both.end(), answer.begin(), answer.end());
          open = send(both);
        } else {
          open = send(FaultyFrame(Common(200, "ok", command->cmd()), options_.fault));
        }
      }
      if (options_.closeAfterFrames > 0 && frames >= options_.closeAfterFrames) open = false;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
  }
  ::close(fd);
  Print("closed " + std::to_string(connection));
}

}  // namespace hotshell
