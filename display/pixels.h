#pragma once
#include <cstdint>

#include "display/display.h"

namespace intro {

// The colour index at (x, y), or -1 outside the view rectangle.
std::int16_t read_pixel(const Display& display, int x, int y);
// Sets (x, y) to the colour's low byte when inside the view; the graphics cursor moves either way.
void plot_pixel(Display& display, int x, int y, int colour);
// A solid line with both ends, clipped to the view; the graphics cursor moves to (x2, y2).
void draw_line(Display& display, int x1, int y1, int x2, int y2, int colour);

}  // namespace intro
