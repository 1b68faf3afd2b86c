#include "host/headless/headless_host.h"

#include <cstdio>

#include "display/exit_status.h"
#include "host/headless/headless_presenter.h"

namespace intro {

int run_headless(const HostSettings& settings) {
  HeadlessPresenter presenter;
  const Cycles length = run_show(presenter, settings.show);
  // The run has no output: how it went is a note beside it.
  std::fprintf(stderr, "intro: the show ran headless for %.2f s of show time\n",
               seconds_of(length));
  return exit_success;
}

}  // namespace intro
