#include "app/run_host.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/show_settings.h"
#include "host/headless/headless_presenter.h"
#include "host/recorder/recorder.h"
#include "host/terminal/run_terminal.h"
#include "host/window/window_host.h"
#include "intro/show.h"

namespace intro {

namespace {

constexpr int exit_no_host = 1;

int run_headless(const Options& options) {
  HeadlessPresenter presenter;
  const Cycles length = run_show(presenter, settings_of(options));
  std::printf("intro: the show ran headless for %.2f s of show time\n", seconds_of(length));
  return 0;
}

PictureSize picture_size_of(const Options& options) {
  return options.raw_size ? raw_picture_size() : scaled_picture_size(options.scale);
}

// Says why the show cannot be seen here and what would work instead.
int cannot_show(const std::string& reason) {
  std::fprintf(stderr,
               "intro: cannot show the show here: %s.\n"
               "Options that work anyway: --headless (runs the whole show on a virtual clock), "
               "--record FILE.gif (records it), --host terminal (shows it in a terminal, run from one), "
               "--host window (shows it in a window, on a desktop).\n",
               reason.c_str());
  return exit_no_host;
}

bool terminal_available() { return isatty(STDOUT_FILENO) == 1; }

int run_in_terminal(const Options& options) {
  if (!terminal_available()) return cannot_show("standard output is not a terminal");
  return run_terminal(settings_of(options), options.terminal_draw, options.speed);
}

WindowSettings window_settings_of(const Options& options) {
  WindowSettings settings;
  settings.speed = options.speed;
  settings.fullscreen = options.fullscreen;
  return settings;
}

// A window where a desktop takes one; else, when `or_terminal`, the terminal we were started from.
int run_window(const Options& options, bool or_terminal) {
  try {
    return run_in_window(settings_of(options), window_settings_of(options));
  } catch (const WindowUnavailable& error) {
    if (or_terminal && terminal_available()) return run_in_terminal(options);
    return cannot_show(std::string(error.what()) + (or_terminal ? ", and standard output is not a terminal" : ""));
  }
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
    case HostChoice::window:
      return run_window(options, false);
    case HostChoice::terminal:
      return run_in_terminal(options);
    case HostChoice::best:
      break;
  }
  return run_window(options, true);
}

}  // namespace intro
