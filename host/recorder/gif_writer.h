#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "host/recorder/picture.h"

struct GifFileType;

namespace intro {

// An animated GIF built in memory: the VGA palette as its global colour table, each image a
// rectangle drawn over the ones before, shown for its delay. Played once, or with `loop` forever.
class GifWriter {
 public:
  GifWriter(Size size, bool loop);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Draws `pixels` (palette indices, row by row) into `rect` and shows the result for `delay_cs`.
  void add_image(Rect rect, std::span<const std::uint8_t> pixels, int delay_cs);
  // Ends the file and gives its bytes.
  std::vector<std::uint8_t> finish();

 private:
  static int append(GifFileType* gif, const std::uint8_t* data, int length);

  GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace intro
