/*
 * Turns the parsed options into the one HostSettings that is handed to whichever host runs, with
 * times converted to Cycles. The moments are checked last, because the show's length is worked out
 * from the clock start and pace set first.
 */
#include "app/settings.h"

#include <cstdio>

#include "host/headless/displays_at.h"
#include "host/local_time.h"

namespace intro {

namespace {

std::optional<Cycles> cycles_of(const std::optional<double>& seconds) {
  if (!seconds) return std::nullopt;
  return cycles_of_seconds(*seconds);
}

// A moment after the show's end names nothing; the end itself is the last picture.
void check_within_show(const char* option, const std::optional<double>& seconds, Cycles length) {
  // The comparison is in cycles, so a moment that rounds to the length itself passes, as does one
  // that was not given.
  if (!seconds || cycles_of_seconds(*seconds) <= length) return;
  char message[160];
  std::snprintf(message, sizeof message, "%s %.2f lies after the end of the show, at %.2f s",
                option, *seconds, seconds_of(length));
  throw UsageError(message);
}

}  // namespace

HostSettings settings_of(const Options& options) {
  HostSettings settings;
  settings.show.start_of_day = options.clock_start ? *options.clock_start : local_time_of_day();
  settings.show.pixel_read_cost = cycles_of_microseconds(options.pace_us);
  settings.live.speed = options.speed;
  settings.live.start_at = cycles_of(options.start_at_s).value_or(0);
  settings.live.paused = options.paused;
  settings.live.loop = options.loop;
  settings.window.fullscreen = options.fullscreen;
  settings.terminal.draw = options.terminal_draw;
  // A recording's path wins when both are given; with neither, the path is empty.
  settings.output.path =
      options.record_path ? *options.record_path : options.screenshot_path.value_or("");
  settings.output.format = options.record_format.value_or(RecordFormat::gif);
  // A video is watched at full screen size: larger blocks cost it little.
  const bool video = options.record_path && settings.output.format != RecordFormat::gif;
  // An explicit scale holds for videos too; GIFs and screenshots use options.scale either way.
  const int scale = video && !options.scale_given ? Options::video_scale : options.scale;
  // Scale 0 stands for the raw size and overrides any scale chosen above.
  settings.output.scale = options.raw_size ? 0 : scale;
  settings.output.fps = options.fps;
  settings.output.loop = options.loop && options.record_path;
  settings.output.moment = cycles_of(options.at_s).value_or(0);
  settings.output.from = settings.live.start_at;
  // Stays empty when not given, unlike the start and the moment, which fall back to 0.
  settings.output.to = cycles_of(options.to_s);
  // The length is worked out only when there is a moment to check against it.
  if (options.at_s || options.start_at_s || options.to_s) {
    const Cycles length = displays_at(settings.show, {}).length;
    check_within_show("--at", options.at_s, length);
    check_within_show("--start-at", options.start_at_s, length);
    check_within_show("--to", options.to_s, length);
  }
  return settings;
}

}  // namespace intro
