#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/recorder/gif_colours.h"
#include "host/recorder/gif_writer.h"
#include "host/recorder/lzw_model.h"
#include "output/picture.h"

namespace intro {

// One image of a recording before it is encoded: the picture's rectangle `rect`, which holds every
// pixel that changed, the screen's pixels that it shows now and, but for the first image, those
// it showed before; and how long it stays.
struct PictureChange {
  Rect rect;
  ScreenPart after;
  std::optional<ScreenPart> before;
  int delay_cs = 0;
};

// Encodes the images of a recording of `size` in the table `colours`, each in the fewest bytes of
// the ways it tries. One encoder serves one thread.
class GifImageEncoder {
 public:
  GifImageEncoder(Size size, const GifColours& colours)
      : size_(size), colours_(colours), writer_(size) {}

  // Appends the image of `change` to `out`, as GifImageWriter writes it.
  void encode(const PictureChange& change, std::vector<std::uint8_t>& out);

 private:
  // Into `pixels`: changed pixels as they are; each span of unchanged ones (`free_`) as it is
  // when it shows one colour, else `clear`. Spans end at changed pixels and, when `row_px` is
  // given, at the end of each row.
  void keep_single_runs(std::vector<std::uint8_t>& pixels, std::uint8_t clear,
                        std::size_t row_px) const;

  static constexpr std::size_t small_image_px = 256;

  Size size_;
  const GifColours& colours_;
  GifImageWriter writer_;
  std::array<LzwCount, lzw_ways> counts_;
  // The image's pixels now and before, which of them are unchanged, and the ways of writing it.
  std::vector<std::uint8_t> after_, before_, free_, spans_, row_spans_, chosen_;
};

}  // namespace intro
