#include "host/recorder/gif_colours.h"

namespace intro {

GifColours gif_colours_of(const std::array<bool, 256>& used) {
  GifColours colours;
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (!used[i]) continue;
    colours.place[i] = static_cast<std::uint8_t>(colours.table.size());
    colours.table.push_back(palette_rgb(static_cast<std::uint8_t>(i)));
  }
  std::size_t size = 2;
  while (size < colours.table.size()) size *= 2;
  colours.table.resize(size, Rgb8{0, 0, 0});
  return colours;
}

}  // namespace intro
