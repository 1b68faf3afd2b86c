#include "app/run_host.h"

#include <unistd.h>

#include <cstdio>

#include "app/show_settings.h"
#include "host/headless/headless_presenter.h"
#include "host/recorder/recorder.h"
#include "host/terminal/run_terminal.h"
#include "intro/show.h"

namespace intro {

namespace {

int run_headless(const Options& options) {
  HeadlessPresenter presenter;
  const Cycles length = run_show(presenter, settings_of(options));
  std::printf("intro: the show ran headless for %.2f s of show time\n", seconds_of(length));
  return 0;
}

PictureSize picture_size_of(const Options& options) {
  return options.raw_size ? raw_picture_size() : scaled_picture_size(options.scale);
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
  if (options.record_path) {
    record_show(settings_of(options), picture_size_of(options), *options.record_path);
    return 0;
  }
  if (options.screenshot_path) {
    take_screenshot(settings_of(options), picture_size_of(options), cycles_of_seconds(*options.at_s),
                    *options.screenshot_path);
    return 0;
  }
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
