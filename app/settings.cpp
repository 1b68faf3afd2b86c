#include "app/settings.h"

#include "host/local_time.h"

namespace intro {

HostSettings settings_of(const Options& options) {
  HostSettings settings;
  settings.show.start_of_day = options.clock_start ? *options.clock_start : local_time_of_day();
  settings.show.pixel_read_cost = cycles_of_microseconds(options.pace_us);
  settings.live.speed = options.speed;
  settings.window.fullscreen = options.fullscreen;
  settings.terminal.draw = options.terminal_draw;
  settings.output.path =
      options.record_path ? *options.record_path : options.screenshot_path.value_or("");
  settings.output.scale = options.raw_size ? 0 : options.scale;
  settings.output.moment = cycles_of_seconds(options.at_s.value_or(0.0));
  return settings;
}

}  // namespace intro
