#include "platform/engine/ui/image_file.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace hotshell::engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
  throw std::invalid_argument("the image \"" + name + "\" " + why);
}

}  // namespace

std::shared_ptr<Texture2D> DecodePng(std::span<const std::uint8_t> png, const std::string& name) {
  if (png.size() < sizeof kPngSignature || std::memcmp(png.data(), kPngSignature, sizeof kPngSignature) != 0) {
    Refuse(name, png.empty() ? "is empty" : "is not a PNG image");
  }
  if (png.size() > kMaxImageFileBytes || png.size() > static_cast<std::size_t>(INT32_MAX)) {
    Refuse(name, "is larger than " + std::to_string(kMaxImageFileBytes) + " bytes");
  }
  const int length = static_cast<int>(png.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(png.data(), length, &w, &h, &channels)) {
    Refuse(name, std::string("is a damaged PNG image (") + stbi_failure_reason() + ")");
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    Refuse(name, "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                     std::to_string(kMaxImageSide) + " on a side");
  }
  stbi_uc* pixels = stbi_load_from_memory(png.data(), length, &w, &h, &channels, 4);
  if (pixels == nullptr) Refuse(name, std::string("is a damaged PNG image (") + stbi_failure_reason() + ")");
  auto texture = std::make_shared<Texture2D>(w, h);
  std::memcpy(texture->mutable_data(), pixels, static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  texture->MarkChanged();
  return texture;
}

std::shared_ptr<Texture2D> ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Refuse(path, "cannot be read (no such file, or no permission)");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) Refuse(path, "cannot be read");
  if (static_cast<std::uint64_t>(size) > kMaxImageFileBytes) {
    Refuse(path, "is larger than " + std::to_string(kMaxImageFileBytes) + " bytes");
  }
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) Refuse(path, "cannot be read");
  return DecodePng(bytes, path);
}

}  // namespace hotshell::engine
