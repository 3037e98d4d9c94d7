// Test helper: a byte source for FrameReader that serves a fixed byte string in pieces of at most
// `piece` bytes and records every receive call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/frame_reader.h"

namespace hotshell::testing {

struct MemorySource {
  explicit MemorySource(std::vector<uint8_t> bytes, int piece = 1 << 30) : bytes(std::move(bytes)), piece(piece) {}

  FrameReader::Receive AsReceive() {
    return [this](uint8_t* into, int max) -> long {
      asks.push_back(max);
      size_t n = std::min({static_cast<size_t>(max), static_cast<size_t>(piece), bytes.size() - at});
      if (n > 0) std::memcpy(into, bytes.data() + at, n);
      at += n;
      return static_cast<long>(n);  // 0 at the end: the peer has closed
    };
  }

  std::vector<uint8_t> bytes;
  int piece;
  size_t at = 0;
  std::vector<int> asks;  // the size asked by each receive call
};

// Appends a raw frame header.
inline void AppendHeader(std::vector<uint8_t>& out, int32_t flag, int32_t id, int32_t length) {
  for (int32_t v : {flag, id, length}) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
  }
}

}  // namespace hotshell::testing
