#include "host/window/overlay.h"

#include <algorithm>
#include <utility>

#include "display/font.h"

namespace intro {

namespace {

constexpr int glyph_w = 8, glyph_h = 16;
constexpr std::uint32_t text_colour = 0xffffffffu;
// Glyphs twice their size on a window of 960 pixels or more across, else as they are.
constexpr int large_picture_px = 960;

int text_scale(Rect picture) {
  return picture.width >= large_picture_px ? 2 : 1;
}

constexpr std::uint32_t shadow_colour = 0xff000000u;

// A quarter of the picture's brightness: the picture stays visible behind the text, and white
// text reads even over the title's white letters.
std::uint32_t darkened(std::uint32_t argb) {
  return 0xff000000u | ((argb >> 2) & 0x003f3f3fu);
}

}  // namespace

Rect Overlay::box_for(const std::vector<std::string>& lines, Rect picture) {
  const int scale = text_scale(picture);
  const int margin = 4 * scale;
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  const int width =
      std::min(picture.width, static_cast<int>(longest) * glyph_w * scale + 2 * margin);
  const int height =
      std::min(picture.height, static_cast<int>(lines.size()) * glyph_h * scale + 2 * margin);
  return {picture.x, picture.bottom() - height, width, height};
}

Rect Overlay::draw(const std::vector<std::string>& lines, Rect picture, std::uint32_t* pixels,
                   int pitch_px) {
  const Rect box = box_for(lines, picture);
  const int scale = text_scale(picture);
  const int margin = 4 * scale;
  const auto at = [&](int x, int y) -> std::uint32_t& {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_px) +
                  static_cast<std::size_t>(x)];
  };
  for (int y = box.y; y < box.bottom(); ++y)
    for (int x = box.x; x < box.right(); ++x) at(x, y) = darkened(at(x, y));
  // A shadow one glyph pixel down and right first, then the text over it.
  for (const auto& [offset, colour] : {std::pair{scale, shadow_colour}, std::pair{0, text_colour}})
    for (std::size_t row = 0; row < lines.size(); ++row) {
      const int top = box.y + margin + static_cast<int>(row) * glyph_h * scale + offset;
      for (std::size_t column = 0; column < lines[row].size(); ++column) {
        const auto glyph = glyph_8x16(static_cast<std::uint8_t>(lines[row][column]));
        const int left = box.x + margin + static_cast<int>(column) * glyph_w * scale + offset;
        for (int gy = 0; gy < glyph_h * scale; ++gy)
          for (int gx = 0; gx < glyph_w * scale; ++gx) {
            const Point p{left + gx, top + gy};
            if (box.contains(p) &&
                glyph_bit(glyph[static_cast<std::size_t>(gy / scale)], gx / scale))
              at(p.x, p.y) = colour;
          }
      }
    }
  return box;
}

}  // namespace intro
