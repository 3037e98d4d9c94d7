// Feeds arbitrary bytes to the frame reader (as a stream cut into receives of varying size) and to
// every body decoder. Checks: no crash, no allocation beyond the announced-length bound (run with
// -malloc_limit_mb=64), decoded bodies re-encode and decode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "net/frame_reader.h"
#include "net/protobuf_serilizer.h"
#include "net/tcp_message.h"

namespace {

using namespace hotshell;

template <typename T>
void RoundTrip(std::span<const uint8_t> bytes) {
  std::shared_ptr<T> decoded = ProtobufSerilizer::DeSerialize<T>(bytes);
  if (!decoded) return;
  std::optional<std::vector<uint8_t>> once = ProtobufSerilizer::Serialize(decoded.get());
  if (!once) std::abort();
  std::shared_ptr<T> again = ProtobufSerilizer::DeSerialize<T>(*once);
  if (!again) std::abort();
  if (ProtobufSerilizer::Serialize(again.get()) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the receive size, so short receives are exercised too.
  const int piece = 1 + data[0] % 64;
  std::span<const uint8_t> stream(data + 1, size - 1);
  size_t at = 0;
  FrameReader reader(
      [&](uint8_t* into, int max) -> long {
        size_t n = std::min({static_cast<size_t>(max), static_cast<size_t>(piece), stream.size() - at});
        if (n > 0) std::memcpy(into, stream.data() + at, n);
        at += n;
        return static_cast<long>(n);
      });
  for (int frames = 0; frames < 1000; ++frames) {
    FrameReader::Result r = reader.ReadFrame();
    if (r.status == FrameReader::Status::kClosed || r.status == FrameReader::Status::kLostFraming) break;
    if (r.message) (void)r.message->ToString();
  }

  RoundTrip<SCCommonMessage>(stream);
  RoundTrip<SCPushMessage>(stream);
  RoundTrip<CSCommandMessage>(stream);
  RoundTrip<CSAuthMessage>(stream);
  return 0;
}
