#include "display/pixels.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace intro {

namespace {

// The view's edges, inclusive, as the clipping works with them.
struct Edges {
  int left, top, right, bottom;
  explicit Edges(const Rect& v)
      : left(v.x), top(v.y), right(v.right() - 1), bottom(v.bottom() - 1) {}
};

std::uint8_t low_byte(int colour) {
  return static_cast<std::uint8_t>(colour & 0xff);
}

// Cohen-Sutherland outcodes.
constexpr int out_left = 1, out_right = 2, out_top = 4, out_bottom = 8;

int outcode(const Edges& v, Point p) {
  int code = 0;
  if (p.x < v.left) code |= out_left;
  if (p.x > v.right) code |= out_right;
  if (p.y < v.top) code |= out_top;
  if (p.y > v.bottom) code |= out_bottom;
  return code;
}

// num / den rounded to nearest, halves away from zero.
long long divide_rounded(long long num, long long den) {
  if (den < 0) num = -num, den = -den;
  const long long half_up = (2 * std::llabs(num) + den) / (2 * den);
  return num < 0 ? -half_up : half_up;
}

// Moves `p` along the line from `p` to `q` onto the first edge, in the order left, right, top,
// bottom, that its outcode names; the other coordinate is interpolated, then rounded.
Point move_to_edge(const Edges& v, Point p, Point q, int code) {
  const long long dx = q.x - p.x, dy = q.y - p.y;
  if (code & (out_left | out_right)) {
    const int edge = (code & out_left) ? v.left : v.right;
    return {edge, static_cast<int>(divide_rounded(p.y * dx + dy * (edge - p.x), dx))};
  }
  const int edge = (code & out_top) ? v.top : v.bottom;
  return {static_cast<int>(divide_rounded(p.x * dy + dx * (edge - p.y), dy)), edge};
}

std::optional<std::pair<Point, Point>> clip(const Edges& v, Point a, Point b) {
  for (;;) {
    const int code_a = outcode(v, a), code_b = outcode(v, b);
    if ((code_a | code_b) == 0) return std::pair{a, b};
    if (code_a & code_b) return std::nullopt;
    if (code_a != 0)
      a = move_to_edge(v, a, b, code_a);
    else
      b = move_to_edge(v, b, a, code_b);
  }
}

// floor(i * num / den + 3/4) for i, num >= 0 and den > 0.
int step_offset(int i, int num, int den) {
  return (4 * i * num + 3 * den) / (4 * den);
}

void rasterise(GraphicsScreen& screen, Point a, Point b, std::uint8_t colour) {
  if (a.y == b.y) {
    for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) screen.set(x, a.y, colour);
    return;
  }
  if (b.x < a.x) std::swap(a, b);  // step from the left end; from the first point when upright
  const int dx = b.x - a.x;
  const int rise = std::abs(b.y - a.y);
  const int sign = b.y > a.y ? 1 : -1;
  if (rise < dx) {
    for (int j = 0; j <= dx; ++j)
      screen.set(a.x + j, a.y + sign * step_offset(j, rise, dx), colour);
  } else {
    for (int i = 0; i <= rise; ++i)
      screen.set(a.x + step_offset(i, dx, rise), a.y + sign * i, colour);
  }
}

}  // namespace

std::int16_t read_pixel(const Display& display, int x, int y) {
  require_graphics(display);
  if (!display.view.contains({x, y})) return -1;
  return display.graphics().at(x, y);
}

void plot_pixel(Display& display, int x, int y, int colour) {
  require_graphics(display);
  if (display.view.contains({x, y})) display.graphics_to_change().set(x, y, low_byte(colour));
  display.last_point = {x, y};
}

void draw_line(Display& display, int x1, int y1, int x2, int y2, int colour) {
  require_graphics(display);
  if (auto ends = clip(Edges(display.view), {x1, y1}, {x2, y2}))
    rasterise(display.graphics_to_change(), ends->first, ends->second, low_byte(colour));
  display.last_point = {x2, y2};
}

}  // namespace intro
