/*
 * Builds new lettering from printed text: a shared scan reads source pixels at a fixed column
 * offset and hands each position that holds ink to the effect's own drawing step. Text must
 * already be on the display in the ink colour. The loop counters live in Intro, so one scan must
 * finish before another starts.
 */
#include "intro/effects.h"

#include <cmath>

#include "display/pixels.h"

namespace intro {

namespace {

constexpr double double_amplitude = 10.0;
constexpr double double_centre = 16.0;
constexpr double recolour_centre = 36.0;

// Reads one source pixel; every read takes its slice of show time.
bool is_ink(Intro& intro, int x, int y) {
  const bool found = read_pixel(intro.display, x, y) == ink;
  // Charged whether or not ink was found, so an effect's reading time depends on its window, not
  // its text.
  intro.clock.charge_pixel_read();
  return found;
}

// Runs `draw` for every ink pixel of the window, scan_x outside, scan_y inside, bounds included.
template <typename Source, typename Draw>
void scan(Intro& intro, int x_low, int x_high, int y_low, int y_high, Source source, Draw draw) {
  for (intro.scan_x = static_cast<std::int16_t>(x_low); intro.scan_x <= x_high; ++intro.scan_x)
    for (intro.scan_y = static_cast<std::int16_t>(y_low); intro.scan_y <= y_high; ++intro.scan_y) {
      const auto [sx, sy] = source(intro.scan_x, intro.scan_y);
      if (is_ink(intro, sx, sy)) draw(intro.scan_x, intro.scan_y);
    }
}

struct Source {
  int dx = 0;
  Point operator()(int x, int y) const { return {x + dx, y}; }
};

}  // namespace

std::int16_t round_to_int(double v) {
  return static_cast<std::int16_t>(std::nearbyint(v));
}

void effect_double(Intro& intro) {
  scan(intro, 0, 63, 0, 7, Source{0}, [&](int x, int y) {
    // Sine times 10 plus 16 keeps the colour within 6 to 26; x = 0 gives 16.
    const int colour =
        round_to_int(std::sin(static_cast<double>(x)) * double_amplitude + double_centre);
    draw_line(intro.display, 2 * x + 100, 2 * y + 40, 2 * x + 101, 2 * y + 41, colour);
  });
}

void effect_mirror(Intro& intro) {
  // Position 0 reads column 63 and plots at 193; position 63 reads 126 and plots at 130, which
  // reverses the text.
  scan(intro, 0, 63, 0, 7, Source{63},
       [&](int x, int y) { plot_pixel(intro.display, 193 - x, y + 70, white); });
}

void effect_stretch(Intro& intro) {
  scan(intro, 0, 111, 0, 7, Source{127}, [&](int x, int y) {
    draw_line(intro.display, 2 * x + 50, y + 120, 2 * x + 51, y + 120, white);
  });
}

void effect_recolour(Intro& intro) {
  scan(intro, 56, 247, 0, 39, Source{0}, [&](int x, int y) {
    // Gives only 35, 36 or 37.
    const int colour = round_to_int(std::sin(static_cast<double>(x) / 2.0) + recolour_centre);
    plot_pixel(intro.display, x, y, colour);
  });
}

}  // namespace intro
