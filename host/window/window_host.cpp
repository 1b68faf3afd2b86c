#include "host/window/window_host.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "host/player/live_player.h"
#include "host/window/stop_signals.h"
#include "host/window/window_screen.h"
#include "output/screenshot.h"

namespace intro {

namespace {
bool set_and_not_empty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

std::string window_libraries() {
  SDL_version loaded{};
  SDL_GetVersion(&loaded);
  return "SDL " + std::to_string(loaded.major) + "." + std::to_string(loaded.minor) + "." +
         std::to_string(loaded.patch);
}

int run_window(const HostSettings& settings) {
  // Without a desktop SDL would pick its invisible offscreen driver, and the show would run unseen.
  if (!set_and_not_empty("DISPLAY") && !set_and_not_empty("WAYLAND_DISPLAY"))
    throw HostUnavailable(
        "no desktop to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
  // The benchmarks' hooks: the time to the first frame, or of every present.
  const auto reports =
      set_and_not_empty("INTRO_REPORT_PRESENTS")      ? WindowScreen::PresentReports::every
      : set_and_not_empty("INTRO_REPORT_FIRST_FRAME") ? WindowScreen::PresentReports::first
                                                      : WindowScreen::PresentReports::none;
  const TimeLine time_line(settings.show);
  const StopSignals signals;
  WindowScreen screen(settings.window, signals, reports);
  LivePlayer player(screen, settings.live, time_line, [](const Frame& frame, Cycles at) {
    return write_player_screenshot(frame, at);
  });
  return player.play(settings.show);
}

}  // namespace intro
