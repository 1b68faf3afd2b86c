#include "host/window/window_host.h"

#include <cstdlib>

#include "host/window/stop_signals.h"
#include "host/window/window_presenter.h"

namespace intro {

namespace {
bool set_and_not_empty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

int run_in_window(const ShowSettings& show, const WindowSettings& window) {
  // Without a desktop SDL would pick its invisible offscreen driver, and the show would run unseen.
  if (!set_and_not_empty("DISPLAY") && !set_and_not_empty("WAYLAND_DISPLAY"))
    throw WindowUnavailable("no desktop to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
  WindowSettings settings = window;
  // The benchmark's hook for the time to the first frame.
  settings.report_first_frame = settings.report_first_frame || set_and_not_empty("INTRO_REPORT_FIRST_FRAME");
  const StopSignals signals;
  WindowPresenter presenter(settings, signals);
  try {
    run_show(presenter, show);
  } catch (const ShowStopped& stopped) {
    return stopped.exit_code;
  }
  return 0;
}

}  // namespace intro
