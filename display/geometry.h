#pragma once

namespace intro {

// A position: a pixel of a screen or a picture, or a character cell, counted from 0 at the top
// left (the text cursor's 1-based row and column are their own type).
struct Point {
  int x = 0, y = 0;
  friend bool operator==(Point, Point) = default;
};

// A width and a height: of a picture in pixels, or of a terminal in cells.
struct Size {
  int width = 0, height = 0;

  constexpr bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(Size, Size) = default;
};

// A rectangle: columns x to x + width - 1, rows y to y + height - 1.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;

  static constexpr Rect of(Size size) { return {0, 0, size.width, size.height}; }

  constexpr int right() const { return x + width; }    // one past the last column
  constexpr int bottom() const { return y + height; }  // one past the last row
  constexpr Size size() const { return {width, height}; }
  constexpr bool empty() const { return width <= 0 || height <= 0; }
  constexpr bool contains(Point p) const {
    return p.x >= x && p.x < right() && p.y >= y && p.y < bottom();
  }
  friend bool operator==(Rect, Rect) = default;
};

}  // namespace intro
