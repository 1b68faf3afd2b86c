#include "app/run_host.h"

#include <cstdio>
#include <string>

#include "host/headless/headless_presenter.h"
#include "host/local_time.h"
#include "host/window/window_host.h"
#include "intro/show.h"

namespace intro {

namespace {

ShowSettings settings_of(const Options& options) {
  ShowSettings settings;
  settings.start_of_day = options.clock_start ? *options.clock_start : local_time_of_day();
  settings.pixel_read_cost = cycles_of_microseconds(options.pace_us);
  return settings;
}

int run_headless(const Options& options) {
  HeadlessPresenter presenter;
  const Cycles length = run_show(presenter, settings_of(options));
  std::printf("intro: the show ran headless for %.2f s of show time\n", seconds_of(length));
  return 0;
}

int cannot_show(const std::string& reason) {
  std::fprintf(stderr,
               "intro: cannot show the show here: %s.\n"
               "Options that work without a desktop: --headless (runs the whole show on a virtual "
               "clock), --host terminal (shows it in a terminal).\n",
               reason.c_str());
  return 1;
}

// The window where a desktop takes one; otherwise says what would work.
int run_window(const Options& options) {
  try {
    return run_in_window(settings_of(options), WindowSettings{options.speed, options.fullscreen});
  } catch (const WindowUnavailable& error) {
    return cannot_show(error.what());
  }
}

}  // namespace

int run_host(const Options& options) {
  switch (options.host) {
    case HostChoice::headless:
      return run_headless(options);
    case HostChoice::window:
    case HostChoice::best:  // the window, where a desktop takes one
      break;
  }
  return run_window(options);
}

}  // namespace intro
