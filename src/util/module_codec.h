// ModuleCodec: the two space-saving forms in which the content server may serve a module.
//
// - Compressed module: one zstd frame of the whole module, with its content size in the header.
// - Patch from an earlier version: one zstd frame of the new module compressed with the earlier
//   module as its reference prefix (patch-from: the window covers the whole reference, and
//   long-distance matching finds the unchanged runs), content size in the header. Applying it
//   needs exactly the reference bytes it was made from.
//
// Decoding is bounded: a frame must state its content size, which must not exceed `maxBytes`;
// the window a frame may ask for is bounded by the reference and output size, so a hostile frame
// cannot make the decoder allocate more than the output plus the reference. The output is
// decoded into one buffer of the stated size (no second window buffer).
//
// Stateless functions; any thread. Encoding throws std::runtime_error on a codec error. Decoding
// never throws for bad input: it returns nothing and sets `error`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hotshell::module_codec {

using Bytes = std::vector<std::uint8_t>;

// Encoders (hotshell-pack, benchmarks). `level` is a zstd level; 19 by default.
Bytes Compress(std::span<const std::uint8_t> module, int level = 19);
Bytes MakePatch(std::span<const std::uint8_t> reference, std::span<const std::uint8_t> module, int level = 19);

// What one decode allocated: the codec's state (contexts, tables, any window) through a counting
// allocator, and the output buffer. Inputs (frame, reference) are the caller's and not counted.
struct DecodeMemory {
  std::uint64_t codecPeakBytes = 0;  // the most the codec held at once
  std::uint64_t outputBytes = 0;     // the decoded module's buffer
};

// Decoders (the update flow). Nothing and `error` set when the frame is damaged, states no
// content size, states more than `maxBytes`, or (patch) was made from other reference bytes.
// `memory`, when given, receives what the decode allocated.
std::optional<Bytes> Decompress(std::span<const std::uint8_t> frame, std::uint64_t maxBytes, std::string& error,
                                DecodeMemory* memory = nullptr);
std::optional<Bytes> ApplyPatch(std::span<const std::uint8_t> reference, std::span<const std::uint8_t> patch,
                                std::uint64_t maxBytes, std::string& error, DecodeMemory* memory = nullptr);

}  // namespace hotshell::module_codec
