// Constants and the builder of the frame format of the game-server connection: a 12-byte header
// (flag, message id, body length; big-endian signed 32-bit each) and the protobuf body.
//
// Thread: any; stateless.
// Failures: BuildFrame throws std::runtime_error when the body does not encode
// ("Serialize Failed: " is logged by the serializer first).
#pragma once

#include <cstdint>
#include <vector>

#include "net/tcp_message.h"
#include "util/global.h"

namespace hotshell {

// The complete frame of `message`: header and encoded body, exactly 12 + body bytes.
std::vector<uint8_t> BuildFrame(const TcpMessage& message);

}  // namespace hotshell
