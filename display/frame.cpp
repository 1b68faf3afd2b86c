/*
 * Turns the display's current screen into palette indices. The text screen is drawn cell by cell
 * through the 8 x 16 font, the graphics screen is copied, and the remaining kind becomes zeros at
 * the graphics size. The overload that returns a frame wraps the one that fills the caller's.
 */
#include "display/frame.h"

#include <algorithm>
#include <cstring>

#include "display/font.h"

namespace intro {

namespace {

void render_text(const TextScreen& text, Frame& frame) {
  frame.width = TextScreen::columns * text_cell_width_px;
  frame.height = TextScreen::rows * text_cell_height_px;
  frame.indices.resize(static_cast<std::size_t>(frame.width) *
                       static_cast<std::size_t>(frame.height));
  for (int row = 1; row <= TextScreen::rows; ++row) {
    for (int column = 1; column <= TextScreen::columns; ++column) {
      const Cell cell = text.at(column, row);
      const auto ink = static_cast<std::uint8_t>(cell.attribute & 0x0f);
      // The mask drops the blink bit, so blinking cells show steadily: attribute 0x9e gives ink 14
      // on paper 1.
      const auto paper = static_cast<std::uint8_t>((cell.attribute >> 4) & 0x07);
      const auto glyph = glyph_8x16(cell.code);
      for (int y = 0; y < text_cell_height_px; ++y) {
        // Cells count from 1 and pixels from 0: column 2 of row 1 starts at index 8, its second
        // line at 328.
        auto* out = &frame.indices[static_cast<std::size_t>(((row - 1) * text_cell_height_px + y) *
                                                                frame.width +
                                                            (column - 1) * text_cell_width_px)];
        for (int x = 0; x < text_cell_width_px; ++x) out[x] = glyph_bit(glyph[y], x) ? ink : paper;
      }
    }
  }
}

}  // namespace

void render_frame(const Display& display, Frame& frame) {
  if (display.kind() == ScreenKind::text) {
    render_text(display.text(), frame);
    return;
  }
  frame.width = GraphicsScreen::width;
  frame.height = GraphicsScreen::height;
  const auto pixels = display.graphics().pixels();
  if (display.kind() == ScreenKind::graphics)
    frame.indices.assign(pixels.begin(), pixels.end());
  else
    frame.indices.assign(pixels.size(), 0);
}

bool operator==(const Frame& a, const Frame& b) {
  // Sizes are compared first so that memcmp stays within both buffers.
  return a.width == b.width && a.height == b.height && a.indices.size() == b.indices.size() &&
         (a.indices.empty() ||
          std::memcmp(a.indices.data(), b.indices.data(), a.indices.size()) == 0);
}

Frame render_frame(const Display& display) {
  Frame frame;
  render_frame(display, frame);
  return frame;
}

}  // namespace intro
