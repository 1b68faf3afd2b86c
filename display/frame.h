#pragma once
#include <cstdint>
#include <vector>

#include "display/display.h"

namespace intro {

// What the viewer sees, as palette indices: the graphics screen pixel for pixel (320 x 200), or
// the text screen in 8 x 16 cells (320 x 400) using the 16 text colours, which are the palette's
// first 16 entries. Both are meant to be shown at 4:3. The display found at start-up shows black.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;

  std::uint8_t at(int x, int y) const {
    return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
  // Compares the pixels as one block of memory: element by element, as a defaulted comparison
  // does, the WebAssembly build takes many times longer, and the time line compares every refresh.
  friend bool operator==(const Frame& a, const Frame& b);
};

inline constexpr int text_cell_width_px = 8;
inline constexpr int text_cell_height_px = 16;

Frame render_frame(const Display& display);
// Renders into `frame`, reusing its storage.
void render_frame(const Display& display, Frame& frame);

}  // namespace intro
