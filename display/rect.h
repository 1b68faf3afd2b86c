#pragma once

namespace intro {

// A rectangle of pixels: columns x to x + width - 1, rows y to y + height - 1.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;

  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(Rect, Rect) = default;
};

}  // namespace intro
