#include "app/run_host.h"

#include <cstdio>

#include "app/show_settings.h"
#include "host/headless/headless_presenter.h"
#include "intro/show.h"

namespace intro {

namespace {

int run_headless(const Options& options) {
  HeadlessPresenter presenter;
  const Cycles length = run_show(presenter, settings_of(options));
  std::printf("intro: the show ran headless for %.2f s of show time\n", seconds_of(length));
  return 0;
}

}  // namespace

int run_host(const Options& options) {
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
