#include "host/headless/headless_host.h"

#include <cstdio>

#include "display/exit_status.h"
#include "host/headless/headless_presenter.h"
#include "host/standard_output.h"

namespace intro {

int run_headless(const HostSettings& settings) {
  HeadlessPresenter presenter;
  const Cycles length = run_show(presenter, settings.show);
  char said[80];
  std::snprintf(said, sizeof said, "intro: the show ran headless for %.2f s of show time\n",
                seconds_of(length));
  StandardOutput out("intro");
  return out.write(said) && out.flush() ? exit_success : exit_failure;
}

}  // namespace intro
