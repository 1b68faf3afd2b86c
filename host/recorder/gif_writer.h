#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "display/palette.h"
#include "output/picture.h"

struct GifFileType;

namespace intro {

// One image of an animated GIF: `pixels` (row by row) drawn into `rect` over the images before,
// then shown for `delay_cs`. Pixels of index `transparent`, when given, leave the picture as it
// was. All indices lie below 2^index_bits (1 to 8): the fewer bits, the shorter the codes.
struct GifImage {
  Rect rect;
  std::span<const std::uint8_t> pixels;
  int delay_cs = 0;
  std::optional<std::uint8_t> transparent;
  int index_bits = 8;
};

// Encodes images one by one as a GIF holds them after its screen descriptor: each one's graphic
// control extension, descriptor and compressed pixels. Such images can be encoded apart, on any
// thread, and put one after another. One writer serves one thread.
class GifImageWriter {
 public:
  explicit GifImageWriter(Size screen);
  ~GifImageWriter();
  GifImageWriter(const GifImageWriter&) = delete;
  GifImageWriter& operator=(const GifImageWriter&) = delete;

  // Appends `image` to `out`.
  void encode(const GifImage& image, std::vector<std::uint8_t>& out);

 private:
  struct Coder;

  Size screen_;
  std::array<std::unique_ptr<Coder>, 9> coders_;  // by index bits, opened when first needed
};

// An animated GIF built in memory: `colours` (2, 4, ... or 256 of them) as its global colour
// table and the images GifImageWriter gives, in order. Played once, or with `loop` forever; its
// pixels `pixel_aspect` as wide as tall, as near as the GIF's pixel-aspect byte comes.
class GifWriter {
 public:
  GifWriter(Size size, std::span<const Rgb8> colours, bool loop, double pixel_aspect = 1);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Appends an image as GifImageWriter encoded it.
  void add_encoded_image(std::span<const std::uint8_t> image);
  // Ends the file and gives its bytes.
  std::vector<std::uint8_t> finish();

 private:
  static int append(GifFileType* gif, const std::uint8_t* data, int length);

  GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace intro
