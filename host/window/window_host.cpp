#include "host/window/window_host.h"

#include <cstdlib>

#include "display/exit_status.h"
#include "host/player/play_show.h"
#include "host/window/stop_signals.h"
#include "host/window/window_presenter.h"

namespace intro {

namespace {
bool set_and_not_empty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

int run_window(const HostSettings& settings) {
  // Without a desktop SDL would pick its invisible offscreen driver, and the show would run unseen.
  if (!set_and_not_empty("DISPLAY") && !set_and_not_empty("WAYLAND_DISPLAY"))
    throw HostUnavailable(
        "no desktop to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
  // The benchmark's hook for the time to the first frame.
  const bool report_first_frame = set_and_not_empty("INTRO_REPORT_FIRST_FRAME");
  const TimeLine time_line(settings.show);
  const StopSignals signals;
  WindowPresenter presenter(settings, time_line, signals, report_first_frame);
  try {
    play_show(presenter, presenter.control(), settings.show);
  } catch (const ShowStopped& stopped) {
    return stopped.exit_code;
  }
  return exit_success;
}

}  // namespace intro
