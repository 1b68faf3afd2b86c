#pragma once
// What a window of the window host should show: the core's screens, fitted at 4:3 between black
// bars, compared with a screenshot at the centre of each screen pixel's place.
#include <optional>

#include "display/frame.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "test_support.h"
#include "x_server.h"

namespace intro::testing {

inline constexpr const char* window_clock_start = "12:00:00";

// The core's screens at chosen show times, from the same show on the virtual host.
struct ExpectedScreens {
  Frame title, credits, farewell;
};

inline ExpectedScreens expected_screens() {
  std::optional<Display> farewell;
  const ShownDisplays shown = displays_at(show_starting_at(window_clock_start),
                                          {cycles_of_seconds(3.0), cycles_of_seconds(9.0)},
                                          [&](const Display& display, Cycles, Cycles) {
                                            if (display.kind() == ScreenKind::text)
                                              farewell = display;
                                          });
  return {render_frame(shown.displays.at(0)), render_frame(shown.displays.at(1)),
          render_frame(farewell.value())};
}

// Where the 4:3 picture lies in a window: all of a 4:3 window, or centred between black bars.
struct Area {
  int x, y, width, height;
  bool holds(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

inline Area picture_area(int width, int height) {
  if (width * 3 > height * 4) return {(width - height * 4 / 3) / 2, 0, height * 4 / 3, height};
  return {0, (height - width * 3 / 4) / 2, width, width * 3 / 4};
}

// How many of the frame's pixels the window, at `window` in the screenshot, shows in another
// colour than the palette gives, looking at the centre of each pixel's place in the picture, and
// how many letterbox pixels are not black. Pixels inside `hidden` (a pointer drawn over the
// window) are not looked at.
inline int mismatches(const Screenshot& shot, Area window, const Frame& frame,
                      Area hidden = {0, 0, 0, 0}) {
  const Area picture = picture_area(window.width, window.height);
  const auto wrong_at = [&](int x, int y, Rgb8 want) {
    return !hidden.holds(window.x + x, window.y + y) &&
           !(shot.at(window.x + x, window.y + y) == want);
  };
  int wrong = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const int sx = picture.x + static_cast<int>((x + 0.5) * picture.width / frame.width);
      const int sy = picture.y + static_cast<int>((y + 0.5) * picture.height / frame.height);
      wrong += wrong_at(sx, sy, palette_rgb(frame.at(x, y)));
    }
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x)
      if (!picture.holds(x, y)) wrong += wrong_at(x, y, Rgb8{0, 0, 0});
  return wrong;
}

inline int mismatches(const Screenshot& shot, const Frame& frame) {
  return mismatches(shot, {0, 0, shot.width, shot.height}, frame);
}

}  // namespace intro::testing
