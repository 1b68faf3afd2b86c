/*
 * Converts the pace to cycles, and reads the local clock only when no start is given.
 */
#include "app/show_settings.h"

#include "host/local_time.h"

namespace intro {

ShowSettings settings_of(const Options& options) {
  ShowSettings settings;
  settings.start_of_day = options.clock_start ? *options.clock_start : local_time_of_day();
  settings.pixel_read_cost = cycles_of_microseconds(options.pace_us);
  return settings;
}

}  // namespace intro
