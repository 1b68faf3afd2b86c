#include "app/run_host.h"

#include <cstdio>

#include "app/show_settings.h"
#include "host/headless/headless_presenter.h"
#include "host/recorder/recorder.h"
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
    case HostChoice::best:
      break;
  }
  std::fprintf(stderr,
               "intro: no live host (window or terminal) is built into this program yet; "
               "use --headless to run the show on the virtual clock\n");
  return 1;
}

}  // namespace intro
