/*
 * Adds up the image counts of equal-coloured palette entries at the first of them, sorts those by
 * count into a table, and maps each palette index to its place through that first entry.
 */
#include "host/recorder/gif_colours.h"

#include <algorithm>
#include <numeric>

namespace intro {

GifColours gif_colours_of(const std::array<int, 256>& images_showing) {
  // Each colour counted once, at the first palette entry that has it.
  std::array<int, 256> first_of{};
  std::array<int, 256> images{};
  for (int i = 0; i < 256; ++i) {
    const Rgb8 rgb = palette_rgb(static_cast<std::uint8_t>(i));
    int first = 0;
    while (palette_rgb(static_cast<std::uint8_t>(first)) != rgb) ++first;
    first_of[static_cast<std::size_t>(i)] = first;
    images[static_cast<std::size_t>(first)] += images_showing[static_cast<std::size_t>(i)];
  }
  std::array<int, 256> order{};
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return images[static_cast<std::size_t>(a)] > images[static_cast<std::size_t>(b)];
  });
  GifColours colours;
  std::array<std::uint8_t, 256> entry_of{};
  for (const int first : order) {
    // Counts fall from here on, so the first 0 ends the shown colours; the rest keep entry 0 in
    // entry_of.
    if (images[static_cast<std::size_t>(first)] == 0) break;
    entry_of[static_cast<std::size_t>(first)] = static_cast<std::uint8_t>(colours.table.size());
    colours.table.push_back(palette_rgb(static_cast<std::uint8_t>(first)));
  }
  for (int i = 0; i < 256; ++i)
    colours.place[static_cast<std::size_t>(i)] =
        entry_of[static_cast<std::size_t>(first_of[static_cast<std::size_t>(i)])];
  // Five colours give 8 entries, the last three filled with black; one colour, or none, still
  // gives 2.
  std::size_t size = 2;
  while (size < colours.table.size()) size *= 2;
  colours.table.resize(size, Rgb8{0, 0, 0});
  return colours;
}

}  // namespace intro
