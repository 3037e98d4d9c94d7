#include "platform/engine/ui/image_file.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/ui/sprite.h"

namespace hotshell::engine {
namespace {

// A PNG of w x h pixels of `channels` channels from `pixels` (top row first).
std::vector<std::uint8_t> Png(int w, int h, int channels, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, channels, pixels.data(), w * channels);
  return out;
}

// A 2 x 2 RGBA image: red, green on the top row; blue, half-transparent white below.
std::vector<std::uint8_t> Quadrants() {
  return Png(2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
}

TEST(ImageFileTest, DecodesPixelsTopRowFirstAndConvertsGrey) {
  auto rgba = DecodePng(Quadrants(), "quadrants");
  ASSERT_EQ(rgba->width(), 2);
  ASSERT_EQ(rgba->height(), 2);
  EXPECT_EQ(rgba->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(rgba->GetPixel(1, 0), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(rgba->GetPixel(0, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(rgba->GetPixel(1, 1), (Color32{255, 255, 255, 128}));

  auto grey = DecodePng(Png(3, 1, 1, {0, 100, 255}), "grey");
  ASSERT_EQ(grey->width(), 3);
  EXPECT_EQ(grey->GetPixel(1, 0), (Color32{100, 100, 100, 255}));
}

TEST(ImageFileTest, RefusesWhatIsNoReadablePngNamingIt) {
  std::vector<std::uint8_t> truncated = Quadrants();
  truncated.resize(truncated.size() / 2);
  // The IHDR width (bytes 16..19, big-endian) says 10000 pixels: refused before decoding.
  std::vector<std::uint8_t> huge = Quadrants();
  huge[16] = 0;
  huge[17] = 0;
  huge[18] = 0x27;
  huge[19] = 0x10;
  const std::vector<std::uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "is empty"},
      {"a JPEG", jpeg, "is not a PNG image"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "is not a PNG image"},
      {"cut in half", truncated, "is a damaged PNG image"},
      {"10000 pixels wide", huge, "more than 8192 on a side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodePng(c.bytes, "logo.png");
      ADD_FAILURE() << "decoded";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("\"logo.png\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(ImageFileTest, ReadsAFileAndNamesAMissingOne) {
  const auto dir = std::filesystem::temp_directory_path() / ("image_file_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "q.png").string();
  {
    const auto bytes = Quadrants();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  EXPECT_EQ(ReadPngFile(path)->GetPixel(1, 0), (Color32{0, 255, 0, 255}));
  const std::string missing = (dir / "none.png").string();
  try {
    ReadPngFile(missing);
    ADD_FAILURE() << "read a missing file";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

TEST(SpriteTest, RectBorderAndPivotAreCheckedAgainstTheTexture) {
  auto texture = std::make_shared<Texture2D>(64, 32);
  struct Case {
    const char* what;
    Rect rect;
    SpriteBorder border;
    bool ok;
  } cases[] = {
      {"whole texture", Rect(0, 0, 64, 32), {}, true},
      {"right half with a border", Rect(32, 0, 32, 32), {8, 8, 8, 8}, true},
      {"border as wide as the rect", Rect(0, 0, 16, 16), {8, 0, 8, 0}, true},
      {"empty", Rect(0, 0, 0, 32), {}, false},
      {"leaves the texture", Rect(40, 0, 32, 32), {}, false},
      {"negative origin", Rect(-1, 0, 10, 10), {}, false},
      {"border wider than the rect", Rect(0, 0, 16, 16), {10, 0, 8, 0}, false},
      {"negative border", Rect(0, 0, 16, 16), {-1, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ok) {
      Sprite s(texture, c.rect, "s", {0, 1}, c.border);
      EXPECT_EQ(s.rect(), c.rect);
      EXPECT_EQ(s.border(), c.border);
      EXPECT_EQ(s.pivot(), Vector2(0, 1));
    } else {
      EXPECT_THROW(Sprite(texture, c.rect, "s", {0.5f, 0.5f}, c.border), std::invalid_argument);
    }
  }
}

}  // namespace
}  // namespace hotshell::engine
