#include "util/module_codec.h"

// The custom allocation API (ZSTD_customMem, ZSTD_createDCtx_advanced) is in the part of the
// header that the shared library exports only to callers that ask for it.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace hotshell::module_codec {
namespace {

struct CCtxFree {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxFree {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// The smallest window log whose window covers `bytes`, within what the codec accepts.
int WindowLogFor(std::uint64_t bytes) {
  const ZSTD_bounds bounds = ZSTD_cParam_getBounds(ZSTD_c_windowLog);
  int log = bounds.lowerBound;
  while (log < bounds.upperBound && (std::uint64_t{1} << log) < bytes) ++log;
  return log;
}

// The decoder's own default bound on a frame's window (128 MiB), kept for ordinary frames.
constexpr int kDefaultWindowLogMax = 27;

// Counts what the decoder allocates: each block carries its size in a header, so a free can
// subtract it. One counter per decode; the decoder calls it on the decoding thread only.
struct AllocationCounter {
  std::uint64_t now = 0;
  std::uint64_t peak = 0;
};
constexpr size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(void* opaque, size_t size) {
  auto* counter = static_cast<AllocationCounter*>(opaque);
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  counter->now += size;
  counter->peak = std::max(counter->peak, counter->now);
  return block + kHeader;
}

void CountedFree(void* opaque, void* address) {
  if (address == nullptr) return;
  auto* block = static_cast<unsigned char*>(address) - kHeader;
  static_cast<AllocationCounter*>(opaque)->now -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

void Check(size_t rc, const char* what) {
  if (ZSTD_isError(rc)) throw std::runtime_error(std::string(what) + ": " + ZSTD_getErrorName(rc));
}

Bytes Encode(std::span<const std::uint8_t> reference, std::span<const std::uint8_t> module, int level) {
  std::unique_ptr<ZSTD_CCtx, CCtxFree> cctx(ZSTD_createCCtx());
  if (!cctx) throw std::runtime_error("zstd: out of memory");
  Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level), "zstd level");
  Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_contentSizeFlag, 1), "zstd content size");
  Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1), "zstd checksum");
  if (!reference.empty()) {
    // The window must reach back over the whole reference from the end of the new module.
    Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog,
                                 WindowLogFor(reference.size() + module.size())),
          "zstd window");
    Check(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_enableLongDistanceMatching, 1), "zstd long matching");
    Check(ZSTD_CCtx_refPrefix(cctx.get(), reference.data(), reference.size()), "zstd reference");
  }
  Bytes out(ZSTD_compressBound(module.size()));
  const size_t n = ZSTD_compress2(cctx.get(), out.data(), out.size(), module.data(), module.size());
  Check(n, "zstd compress");
  out.resize(n);
  return out;
}

std::optional<Bytes> Decode(std::span<const std::uint8_t> reference, std::span<const std::uint8_t> frame,
                            std::uint64_t maxBytes, std::string& error, DecodeMemory* memory) {
  const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (size == ZSTD_CONTENTSIZE_ERROR) {
    error = "not a zstd frame";
    return std::nullopt;
  }
  if (size == ZSTD_CONTENTSIZE_UNKNOWN) {
    error = "the frame states no content size";
    return std::nullopt;
  }
  if (size > maxBytes) {
    error = "the frame states " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
            " allowed";
    return std::nullopt;
  }
  AllocationCounter counter;
  // Freed before `counter` goes: the context is declared after it.
  std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx(
      ZSTD_createDCtx_advanced(ZSTD_customMem{&CountedAlloc, &CountedFree, &counter}));
  if (!dctx) {
    error = "zstd: out of memory";
    return std::nullopt;
  }
  // A patch's window spans reference and output; no frame of ours needs a larger one.
  const size_t rc = ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax,
                                           std::max(WindowLogFor(reference.size() + size), kDefaultWindowLogMax));
  if (!ZSTD_isError(rc) && !reference.empty()) {
    const size_t ref = ZSTD_DCtx_refPrefix(dctx.get(), reference.data(), reference.size());
    if (ZSTD_isError(ref)) {
      error = std::string("zstd reference: ") + ZSTD_getErrorName(ref);
      return std::nullopt;
    }
  }
  Bytes out(static_cast<size_t>(size));
  const size_t n = ZSTD_decompressDCtx(dctx.get(), out.data(), out.size(), frame.data(), frame.size());
  if (ZSTD_isError(n)) {
    error = std::string("zstd: ") + ZSTD_getErrorName(n);
    return std::nullopt;
  }
  if (n != out.size()) {
    error = "the frame decoded to " + std::to_string(n) + " bytes, not the " + std::to_string(size) + " it states";
    return std::nullopt;
  }
  if (memory) *memory = DecodeMemory{counter.peak, out.size()};
  return out;
}

}  // namespace

Bytes Compress(std::span<const std::uint8_t> module, int level) { return Encode({}, module, level); }

Bytes MakePatch(std::span<const std::uint8_t> reference, std::span<const std::uint8_t> module, int level) {
  if (reference.empty()) throw std::runtime_error("a patch needs a non-empty reference");
  return Encode(reference, module, level);
}

std::optional<Bytes> Decompress(std::span<const std::uint8_t> frame, std::uint64_t maxBytes, std::string& error,
                                DecodeMemory* memory) {
  return Decode({}, frame, maxBytes, error, memory);
}

std::optional<Bytes> ApplyPatch(std::span<const std::uint8_t> reference, std::span<const std::uint8_t> patch,
                                std::uint64_t maxBytes, std::string& error, DecodeMemory* memory) {
  if (reference.empty()) {
    error = "no reference module";
    return std::nullopt;
  }
  return Decode(reference, patch, maxBytes, error, memory);
}

}  // namespace hotshell::module_codec
