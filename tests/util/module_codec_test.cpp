// Module codec: a patch rebuilds the module only from the exact reference it was made from, and
// decoding refuses damaged frames, frames without a content size and frames larger than allowed.
#include "util/module_codec.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <random>

namespace hotshell {
namespace {

using Bytes = module_codec::Bytes;

Bytes Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng() % 16);  // compressible, not trivially
  return out;
}

TEST(ModuleCodecTest, PatchAndCompressedRoundTripAndRefuseWhatTheyCannotTrust) {
  const Bytes v1 = Random(300'000, 1);
  Bytes v2 = v1;
  for (size_t i = 150'000; i < 150'200; ++i) v2[i] ^= 0x5a;  // one changed method body
  const Bytes patch = module_codec::MakePatch(v1, v2);
  const Bytes compressed = module_codec::Compress(v2);
  EXPECT_LT(patch.size(), v2.size() / 100);
  EXPECT_LT(compressed.size(), v2.size() * 6 / 10);

  Bytes otherReference = v1;
  otherReference[10] ^= 1;
  Bytes damaged = compressed;
  damaged[damaged.size() / 2] ^= 0x40;
  // A frame whose header states no content size.
  Bytes sizeless(ZSTD_compressBound(v2.size()));
  {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 0);
    sizeless.resize(ZSTD_compress2(cctx, sizeless.data(), sizeless.size(), v2.data(), v2.size()));
    ZSTD_freeCCtx(cctx);
  }

  struct Case {
    const char* name;
    const Bytes* reference;  // null: decompress
    const Bytes* frame;
    uint64_t maxBytes;
    bool decodes;
  } cases[] = {
      {"patch on its reference", &v1, &patch, v2.size(), true},
      {"compressed module", nullptr, &compressed, v2.size(), true},
      {"patch on another reference", &otherReference, &patch, v2.size(), false},
      {"patch without reference", nullptr, &patch, v2.size(), false},
      {"damaged frame", nullptr, &damaged, v2.size(), false},
      {"larger than allowed", nullptr, &compressed, v2.size() - 1, false},
      {"no content size", nullptr, &sizeless, v2.size(), false},
      {"not a frame", nullptr, &v1, v2.size(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto out = c.reference ? module_codec::ApplyPatch(*c.reference, *c.frame, c.maxBytes, error)
                                 : module_codec::Decompress(*c.frame, c.maxBytes, error);
    EXPECT_EQ(out.has_value(), c.decodes) << error;
    if (out) {
      EXPECT_EQ(*out, v2);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// Decoding writes straight into the output buffer: the codec holds no window of its own, neither
// for a frame that asks for the largest window the decoder accepts nor for a patch whose window
// spans its reference, so its memory stays a small constant beside the module.
TEST(ModuleCodecTest, DecodingHoldsNoWindowBesideTheOutput) {
  const Bytes v1 = Random(300'000, 3);
  Bytes v2 = v1;
  for (size_t i = 1000; i < 1100; ++i) v2[i] ^= 0x33;
  Bytes wide(ZSTD_compressBound(v2.size()));
  {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, 27);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
    wide.resize(ZSTD_compress2(cctx, wide.data(), wide.size(), v2.data(), v2.size()));
    ZSTD_freeCCtx(cctx);
  }
  const Bytes patch = module_codec::MakePatch(v1, v2);
  for (const bool isPatch : {false, true}) {
    SCOPED_TRACE(isPatch ? "patch" : "frame with a 128 MiB window");
    std::string error;
    module_codec::DecodeMemory memory;
    const auto out = isPatch ? module_codec::ApplyPatch(v1, patch, v2.size(), error, &memory)
                             : module_codec::Decompress(wide, v2.size(), error, &memory);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(*out, v2);
    EXPECT_EQ(memory.outputBytes, v2.size());
    EXPECT_GT(memory.codecPeakBytes, 0u);
    EXPECT_LT(memory.codecPeakBytes, v1.size()) << memory.codecPeakBytes;
  }
}

}  // namespace
}  // namespace hotshell
