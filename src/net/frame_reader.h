// FrameReader: reads the frames of the game-server connection from a byte source and decodes
// their bodies. A frame is a 12-byte header — flag 612517207, message id, body length, each a
// big-endian signed 32-bit integer — followed by body-length bytes of protobuf body.
//
// Owner: the socket client's receive thread (one reader per connection); tests and the fuzz
// target feed it from memory.
// Thread: the thread that owns it; not thread-safe.
// Failures: a wrong flag, or a body length below 0 or above the bound, is a lost framing (the
// stream is not resynchronised; nothing is allocated for the body; a length beyond the bound is
// logged with the frame's id). A source that yields no
// bytes, or fails, ends reading as a closed connection. A body that does not decode gives the
// message with an absent body ("DeSerialize Failed: " logged). An unknown id has its body read
// and discarded, and "Process Tcp Msg Error! Msg id is <id>" logged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "net/message_recycler.h"
#include "net/tcp_message.h"

namespace hotshell {

class FrameReader {
 public:
  // Most bytes asked of one receive.
  static constexpr int cPackageMaxLength = 1024;
  // Bytes of a frame header.
  static constexpr int kHeaderLength = 12;
  // Default upper bound of an announced body length: 16 MiB.
  static constexpr int32_t kDefaultMaxBodyLength = 16 * 1024 * 1024;

  // Receives at most `max` bytes into `into`; returns the count (> 0), 0 when the peer has
  // closed, or a negative value on failure. Blocks until at least one byte or an end.
  using Receive = std::function<long(uint8_t* into, int max)>;

  enum class Status {
    kMessage,      // `message` holds a decoded frame of id PUSH or SCCOMMONMESSAGE
    kSkipped,      // a frame of another id was read and discarded
    kLostFraming,  // wrong flag or impossible body length; the stream must be given up
    kClosed,       // the source ended or failed
    kIncomplete,   // DecodeBuffered: the bytes hold less than a whole frame; nothing was used
  };
  struct Result {
    Status status;
    std::optional<TcpMessage> message;
    size_t bytes = 0;  // header and body bytes of a frame read whole (kMessage, kSkipped)
  };

  FrameReader(Receive receive, int32_t maxBodyLength = kDefaultMaxBodyLength);

  // Exactly `length` bytes, received in pieces of at most cPackageMaxLength; absent when the
  // source ends first.
  std::optional<std::vector<uint8_t>> GetBytesReceive(int length);

  // Reads one whole frame.
  Result ReadFrame();
  // The frame at the start of `bytes`, decoded in place when all of it is there (no receive, no
  // copy of the body); `used` is then its length. kIncomplete, with `used` 0, otherwise.
  Result DecodeBuffered(std::span<const uint8_t> bytes, size_t& used);

 private:
  // Header checks; each logs what it rejects.
  static bool FlagOk(int32_t flag);
  bool LengthOk(int32_t id, int32_t length) const;
  // The result of a whole frame of `id` whose body is `body`.
  // Decodes into a recycled body object when there is one.
  Result Decode(int32_t id, std::span<const uint8_t> body, size_t bytes);
  static bool Known(int32_t id);

  // Fills all of `into`; false when the source ends first.
  bool ReceiveExact(std::span<uint8_t> into);
  // Reads and drops `length` bytes; false when the source ends first.
  bool Discard(int length);

  Receive receive_;
  int32_t maxBodyLength_;
  MessageRecycler::Cache bodies_;

 public:
  // The receive thread's supply of recycled envelopes (the same as its bodies come from).
  MessageRecycler::Cache& recycled() { return bodies_; }
};

// Big-endian signed 32-bit integer at `p`.
int32_t ReadBigEndianInt(const uint8_t* p);

}  // namespace hotshell
