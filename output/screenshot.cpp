/*
 * Scales the frame to a 640 x 480 picture, encodes it as a PNG and stores it under the first free
 * name built from the show time.
 */
#include "output/screenshot.h"

#include <cstdio>
#include <vector>

#include "output/output_file.h"
#include "output/picture.h"
#include "output/png_writer.h"

namespace intro {

std::string write_player_screenshot(const Frame& frame, Cycles position,
                                    const std::string& folder) {
  constexpr int default_scale = 2;
  char stem[48];
  // Zero-padded to five characters: 7.5 seconds gives "intro-07.50", then "intro-07.50-2.png" for
  // n = 2.
  std::snprintf(stem, sizeof stem, "intro-%05.2f", seconds_of(position));
  const Size size = scaled_picture_size(default_scale);
  std::vector<std::uint8_t> pixels;
  scale_into(frame, size, Rect::of(size), pixels);
  const auto name = [stem = std::string(stem)](int n) {
    return n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png";
  };
  return OutputFile::write_new(folder, name, png_of(size, pixels));
}

}  // namespace intro
