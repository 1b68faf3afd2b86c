/*
 * Keeps the screen in one flat buffer, reached by coordinates or as a whole span, with offset() as
 * the mapping between the two.
 */
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "display/geometry.h"

namespace intro {

// The 320 x 200 screen: one colour index a pixel, stored row by row.
class GraphicsScreen {
 public:
  static constexpr int width = 320;
  static constexpr int height = 200;
  static constexpr Size size{width, height};

  GraphicsScreen() : pixels_(width * height, 0) {}

  std::uint8_t at(int x, int y) const { return pixels_[offset(x, y)]; }
  void set(int x, int y, std::uint8_t colour) { pixels_[offset(x, y)] = colour; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  std::span<std::uint8_t> pixels() { return pixels_; }

  // Nothing is range-checked, so callers must clip: (5, 2) gives 645, but x = 320 lands on the
  // next row.
  static constexpr std::size_t offset(int x, int y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
  }

  friend bool operator==(const GraphicsScreen&, const GraphicsScreen&) = default;

 private:
  std::vector<std::uint8_t> pixels_;
};

}  // namespace intro
