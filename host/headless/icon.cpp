#include "host/headless/icon.h"

#include <optional>
#include <stdexcept>

#include "display/palette.h"
#include "display/pixels.h"
#include "host/headless/displays_at.h"

namespace intro {

namespace {

constexpr Cycles noon = Cycles{43200} * timer_hz;  // any start gives the same pictures
constexpr double title_pause_s = 3.0;
// The title's three lines, its 1.2-tall pixels made square.
constexpr Rect title_crop{40, 0, 240, 200};
static_assert(title_crop.right() <= GraphicsScreen::width &&
              title_crop.bottom() <= GraphicsScreen::height);

// The logo is its text doubled: each pixel of a letter a 2 x 2 block from (100, 40), the block's
// top left always in the letter's colour.
constexpr Point logo_origin{100, 40};
constexpr int logo_block = 2;
// The countdown's first two digits: 8 x 8 cells on text row 13 from column 17 (column 16 holds
// the sign's place).
constexpr Rect countdown_digits{128, 96, 16, 8};
// The small icons' picture: two letters above two digits.
constexpr int small_side = 16;
static_assert(countdown_digits.width == small_side && 2 * countdown_digits.height == small_side);

bool shows_ink(const Display& display, Rect r) {
  for (int y = r.y; y < r.bottom(); ++y)
    for (int x = r.x; x < r.right(); ++x)
      if (read_pixel(display, x, y) > 0) return true;
  return false;
}

std::vector<std::uint8_t> small_picture(const Frame& countdown) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(small_side * small_side);
  for (int y = 0; y < countdown_digits.height; ++y)
    for (int x = 0; x < small_side; ++x)
      pixels.push_back(
          countdown.at(logo_origin.x + logo_block * x, logo_origin.y + logo_block * y));
  for (int y = 0; y < countdown_digits.height; ++y)
    for (int x = 0; x < small_side; ++x)
      pixels.push_back(countdown.at(countdown_digits.x + x, countdown_digits.y + y));
  return pixels;
}

}  // namespace

Icons::Icons() {
  ShowSettings settings;
  settings.start_of_day = noon;
  std::optional<Frame> countdown;
  const ShownDisplays shown = displays_at(
      settings, {cycles_of_seconds(title_pause_s)}, [&](const Display& display, Cycles, Cycles) {
        if (!countdown && display.kind() == ScreenKind::graphics &&
            shows_ink(display, countdown_digits))
          countdown = render_frame(display);
      });
  if (shown.displays.empty() || !countdown)
    throw std::runtime_error("the show did not reach its countdown");
  title_ = render_frame(shown.displays.front());
  small_ = small_picture(*countdown);
}

std::vector<std::uint8_t> Icons::pixels(int size) const {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size * size));
  // Each icon pixel takes the pixel at its centre: crisp blocks, no blending of the palette.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (size >= smallest_large)
        pixels.push_back(title_.at(title_crop.x + (2 * x + 1) * title_crop.width / (2 * size),
                                   title_crop.y + (2 * y + 1) * title_crop.height / (2 * size)));
      else
        pixels.push_back(small_[(y * small_side / size) * small_side + x * small_side / size]);
    }
  return pixels;
}

std::vector<std::uint32_t> icon_argb(int size) {
  std::vector<std::uint32_t> words;
  for (const std::uint8_t index : Icons().pixels(size))
    words.push_back(argb_of(palette_rgb(index)));
  return words;
}

}  // namespace intro
