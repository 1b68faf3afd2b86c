#include "app/run_host.h"

#include <unistd.h>

#include <cstdio>

#include "host/headless/headless_presenter.h"
#include "host/local_time.h"
#include "host/terminal/run_terminal.h"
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

constexpr int exit_no_host = 1;

int run_in_terminal(const Options& options) {
  if (!isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "intro: standard output is not a terminal, so the terminal host cannot show the show; "
                 "run it in a terminal, or use --headless to run it on the virtual clock\n");
    return exit_no_host;
  }
  return run_terminal(settings_of(options), options.terminal_draw, options.speed);
}

}  // namespace

int run_host(const Options& options) {
  switch (options.host) {
    case HostChoice::headless:
      return run_headless(options);
    case HostChoice::terminal:
    case HostChoice::best:
      // Without a window display the terminal is the best there is.
      return run_in_terminal(options);
  }
  return exit_no_host;
}

}  // namespace intro
