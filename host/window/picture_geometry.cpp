/*
 * Fits 4:3 sizes into an area in whole pixels, rounding down so that the result stays inside it.
 * The letterbox and the first window's last resort share one fit.
 */
#include "host/window/picture_geometry.h"

#include <algorithm>

namespace intro {

namespace {
constexpr int aspect_w = 4;
constexpr int aspect_h = 3;
constexpr Size step{320, 240};
constexpr int least_step_multiple = 3;  // 960 x 720
constexpr int margin_percent = 10;      // what "comfortably" leaves free of the desktop

Size largest_4_3_in(Size area) {
  // Cross-multiplied to compare the ratios without rounding: 1280 x 1024 gives 3840 <= 4096, so
  // the width limits and the height becomes 960.
  if (area.width * aspect_h <= area.height * aspect_w)
    return {area.width, area.width * aspect_h / aspect_w};
  return {area.height * aspect_w / aspect_h, area.height};
}

}  // namespace

Size initial_window_size(Size usable) {
  const Size comfortable{usable.width * (100 - margin_percent) / 100,
                         usable.height * (100 - margin_percent) / 100};
  // The tighter axis decides: a usable 1920 x 1080 leaves 1728 x 972, so 5 and 4 steps, giving
  // 1280 x 960.
  int multiple = std::min(comfortable.width / step.width, comfortable.height / step.height);
  if (multiple < least_step_multiple && usable.width >= least_step_multiple * step.width &&
      usable.height >= least_step_multiple * step.height)
    multiple = least_step_multiple;
  if (multiple >= 1) return {multiple * step.width, multiple * step.height};
  return largest_4_3_in(usable);
}

Rect letterboxed_rect(Size output) {
  const Size size = largest_4_3_in(output);
  return {(output.width - size.width) / 2, (output.height - size.height) / 2, size.width,
          size.height};
}

}  // namespace intro
