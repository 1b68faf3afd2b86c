#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "display/palette.h"
#include "host/recorder/picture.h"

struct GifFileType;

namespace intro {

// An animated GIF built in memory: `colours` (2, 4, ... or 256 of them) as its global colour
// table, each image a rectangle drawn over the ones before, shown for its delay. Played once, or
// with `loop` forever.
class GifWriter {
 public:
  GifWriter(Size size, std::span<const Rgb8> colours, bool loop);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Draws `pixels` (indices into the colour table, row by row) into `rect` and shows the result
  // for `delay_cs`; pixels of index `transparent`, when given, leave the picture as it was.
  void add_image(Rect rect, std::span<const std::uint8_t> pixels, int delay_cs,
                 std::optional<std::uint8_t> transparent = std::nullopt);
  // Ends the file and gives its bytes.
  std::vector<std::uint8_t> finish();

 private:
  static int append(GifFileType* gif, const std::uint8_t* data, int length);

  GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace intro
