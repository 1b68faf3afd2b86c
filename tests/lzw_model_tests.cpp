#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/recorder/gif_writer.h"
#include "host/recorder/lzw_model.h"

namespace intro {
namespace {

// What an image's compressed pixels take in the file: all that GifImageWriter writes but the
// graphic control extension (8 bytes) and the image descriptor (10).
std::size_t giflib_bytes(const std::vector<std::uint8_t>& pixels, int width, int index_bits,
                         std::optional<std::uint8_t> transparent = std::nullopt) {
  constexpr std::size_t extension_and_descriptor = 8 + 10;
  GifImageWriter writer({width, 1000});
  const int height = static_cast<int>(pixels.size()) / width;
  std::vector<std::uint8_t> out;
  writer.encode({{0, 0, width, height}, pixels, 2, transparent, index_bits}, out);
  return out.size() - extension_and_descriptor;
}

struct Picture {
  const char* what;
  int width, height, index_bits;
  std::function<std::uint8_t(int x, int y, std::mt19937& random)> pixel;
};

// Pictures that take the coder through its cases: codes widening, the table full and started
// again (random pixels of 8 bits make thousands of codes), sub-blocks filled exactly or not, the
// fewest bits, and a single pixel.
const std::vector<Picture>& pictures() {
  static const std::vector<Picture> all = {
      {"one pixel", 1, 1, 1, [](int, int, std::mt19937&) { return std::uint8_t{1}; }},
      {"one colour", 300, 200, 1, [](int, int, std::mt19937&) { return std::uint8_t{0}; }},
      {"two colours in stripes", 97, 31, 1,
       [](int x, int, std::mt19937&) { return static_cast<std::uint8_t>(x / 5 % 2); }},
      {"4 colours at random", 64, 64, 2,
       [](int, int, std::mt19937& r) { return static_cast<std::uint8_t>(r() % 4); }},
      {"32 colours at random, the table full many times", 320, 200, 5,
       [](int, int, std::mt19937& r) { return static_cast<std::uint8_t>(r() % 32); }},
      {"256 colours at random", 200, 150, 8,
       [](int, int, std::mt19937& r) { return static_cast<std::uint8_t>(r()); }},
      {"runs of random length and colour", 640, 48, 3,
       [run = 0, colour = std::uint8_t{0}](int, int, std::mt19937& r) mutable {
         if (run-- == 0) {
           run = static_cast<int>(r() % 40);
           colour = static_cast<std::uint8_t>(r() % 8);
         }
         return colour;
       }},
      {"digits: a glyph repeated over rows", 92, 17, 1,
       [](int x, int y, std::mt19937&) { return static_cast<std::uint8_t>((x * 7 + y) % 11 < 3); }},
  };
  return all;
}

std::vector<std::uint8_t> pixels_of(const Picture& picture, unsigned seed) {
  std::mt19937 random(seed);
  auto pixel = picture.pixel;
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) pixels.push_back(pixel(x, y, random));
  return pixels;
}

TEST(LzwCount, gives_the_bytes_giflib_writes_for_each_way) {
  std::array<LzwCount, lzw_ways> counts;
  for (const Picture& picture : pictures()) {
    // Three different images of one size side by side, the last at more bits than it needs.
    const auto a = pixels_of(picture, 1), b = pixels_of(picture, 2), c = pixels_of(picture, 3);
    const int more_bits = std::min(picture.index_bits + 1, 8);
    const auto sizes =
        lzw_sizes(counts, {a, b, c}, {picture.index_bits, picture.index_bits, more_bits});
    EXPECT_EQ(sizes[0], giflib_bytes(a, picture.width, picture.index_bits)) << picture.what;
    EXPECT_EQ(sizes[1], giflib_bytes(b, picture.width, picture.index_bits)) << picture.what;
    EXPECT_EQ(sizes[2], giflib_bytes(c, picture.width, more_bits)) << picture.what;
  }
}

// Each free pixel keeps its own index or takes the other one; every other pixel stays as it is;
// and the size given is what giflib writes for the pixels chosen.
TEST(LzwCount, choosing_free_pixels_keeps_the_picture_and_gives_giflibs_size) {
  LzwCount count;
  for (const Picture& picture : pictures()) {
    if (picture.index_bits == 8) continue;  // no index left to be the other one
    const auto pixels = pixels_of(picture, 4);
    const auto alternative = static_cast<std::uint8_t>((1 << picture.index_bits) - 1);
    for (const int free_percent : {0, 50, 90, 100}) {
      std::mt19937 random(5);
      std::vector<std::uint8_t> free;
      for (std::size_t i = 0; i < pixels.size(); ++i)
        free.push_back(static_cast<int>(random() % 100) < free_percent);
      std::vector<std::uint8_t> chosen;
      const std::size_t size =
          lzw_choose(count, pixels, free, alternative, picture.index_bits, chosen);
      const std::string what =
          std::string(picture.what) + ", " + std::to_string(free_percent) + "% free";
      ASSERT_EQ(chosen.size(), pixels.size()) << what;
      for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_TRUE(chosen[i] == pixels[i] || (free[i] && chosen[i] == alternative))
            << what << ", pixel " << i;
      EXPECT_EQ(size, giflib_bytes(chosen, picture.width, picture.index_bits, alternative)) << what;
    }
  }
}

}  // namespace
}  // namespace intro
