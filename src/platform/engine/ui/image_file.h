// Decoding PNG images into textures, for sprites that modules load from their content.
//
// DecodePng reads a PNG held in memory into a Texture2D (RGBA8, top row first; grey, palette and
// 16-bit images are converted). ReadPngFile does the same for a file. `name` only names the
// image in errors. Both are bounded: an image over kMaxImageSide pixels on a side, or a file
// over kMaxImageFileBytes, is refused before anything large is allocated.
//
// Thread: any thread (no shared state). Failures: std::invalid_argument naming the image and the
// reason: not a PNG, damaged data, too large; for a file also missing or unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/ui/texture2d.h"

namespace hotshell::engine {

inline constexpr int kMaxImageSide = 8192;
inline constexpr std::size_t kMaxImageFileBytes = 64u << 20;

std::shared_ptr<Texture2D> DecodePng(std::span<const std::uint8_t> png, const std::string& name);
std::shared_ptr<Texture2D> ReadPngFile(const std::string& path);

}  // namespace hotshell::engine
